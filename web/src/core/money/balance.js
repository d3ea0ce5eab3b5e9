// Balances in lessons: payments add, charged lessons take away. Every student's balance comes
// out of one pass over the payments and the lessons per state of the journal (derived.js), since
// screens, counters and every bot payload read them all.
//
// Siblings may share one account (`fam`): the account is kept in roubles, each member's own
// balance at the member's price, and every member sees it in his own lessons. A member whose
// price is 0 stays out of the account: his lessons have no price in roubles, so the account could
// neither hold his payments nor his debt. He keeps his own balance, and sums count him on his own.

import { active } from '../document/lookups.js';
import { charged, units } from './charge.js';
import { derive, touch } from '../document/derived.js';
import { famKey } from '../document/ids.js';
import { round2 } from './round.js';
import { firstName } from '../text/words.js';

const inFamily = (s) => typeof s.fam === 'string' && s.fam !== '';

// fam key → non-archived members with a price, in list order: the accounts of two or more.
function accounts(db) {
  const byKey = new Map();
  for (const s of db.students) {
    if (!inFamily(s) || s.archived || !(s.rate > 0)) continue;
    if (!byKey.has(s.fam)) byKey.set(s.fam, []);
    byKey.get(s.fam).push(s);
  }
  for (const [k, members] of byKey) if (members.length < 2) byKey.delete(k);
  return byKey;
}

function computeTable(db) {
  // Sums stay unrounded until the end: a balance is rounded once, not each lesson.
  const at = new Map();
  const sum = new Float64Array(db.students.length);
  db.students.forEach((s, i) => {
    at.set(s.id, i);
    sum[i] = Number(s.start) || 0;
  });
  for (const p of db.payments) {
    const i = at.get(p.studentId);
    if (i !== undefined) sum[i] += Number(p.lessons) || 0;
  }
  for (const l of db.lessons) {
    if (!charged(l)) continue;
    const i = at.get(l.studentId);
    if (i !== undefined) sum[i] -= units(l);
  }
  const fams = accounts(db);
  const rub = new Map();
  for (const [k, members] of fams) {
    let total = 0;
    for (const m of members) total += sum[at.get(m.id)] * m.rate;
    rub.set(k, total);
  }
  const own = new Map();
  const shown = new Map();
  db.students.forEach((s, i) => {
    const mine = round2(sum[i]);
    own.set(s.id, mine);
    shown.set(s.id, inFamily(s) && s.rate > 0 && rub.has(s.fam) ? round2(rub.get(s.fam) / s.rate) : mine);
  });
  return { own, shown, fams };
}

const table = (db) => derive(db, 'balance', computeTable);

// The student's own balance, ignoring the family.
export function balanceOwn(db, s) {
  const v = table(db).own.get(s.id);
  return v === undefined ? 0 : v;
}

// The balance to show and use everywhere.
export function balance(db, s) {
  const v = table(db).shown.get(s.id);
  return v === undefined ? 0 : v;
}

// The non-archived members of the student's family, with or without the student.
export function famOf(db, s) {
  if (!inFamily(s)) return [];
  return db.students.filter((x) => x.fam === s.fam && !x.archived);
}

export function famOthers(db, s) {
  return famOf(db, s).filter((x) => x.id !== s.id);
}

// After a name in lists: " (семья: Маша, Артём)", or "".
export function famNote(db, s) {
  const others = famOthers(db, s);
  return others.length ? ` (семья: ${others.map((x) => firstName(x.name)).join(', ')})` : '';
}

// The choices of "Семья — общий счёт с" on the student card: {id, label}; id "" is "не в семье".
export function famChoices(db, s) {
  const out = [{ id: '', label: 'не в семье' }];
  for (const x of db.students) {
    if (x.id !== s.id && !x.archived) out.push({ id: x.id, label: x.name + (inFamily(x) ? ' (уже в семье)' : '') });
  }
  return out;
}

// Active students with each shared account counted once (by its first member), for sums over
// students; tutor as for active().
export function activeU(db, tutor) {
  const { fams } = table(db);
  const seen = new Set();
  return active(db, tutor).filter((s) => {
    if (!inFamily(s) || !(s.rate > 0) || !fams.has(s.fam)) return true;
    if (seen.has(s.fam)) return false;
    seen.add(s.fam);
    return true;
  });
}

// Active students whose balance is 0 or less (the students section's counter adds new requests).
export function owingCount(db, tutor) {
  return active(db, tutor).filter((s) => balance(db, s) <= 0).length;
}

// A family left with a single non-archived member is no family.
function dissolveIfAlone(db, key) {
  const left = db.students.filter((x) => x.fam === key && !x.archived);
  if (left.length === 1) delete left[0].fam;
}

// Joins s to the family of the student otherId names, or, when it names none ("не в семье"),
// takes s out of its family. env = {now, random} for a new family key.
export function famSet(db, s, otherId, env) {
  if (otherId === s.id) return;
  const other = db.students.find((x) => x.id === otherId);
  const old = inFamily(s) ? s.fam : '';
  if (!other) {
    if (!old) return;
    delete s.fam;
    dissolveIfAlone(db, old);
    touch(db);
    return;
  }
  if (old && other.fam === old) return;
  const key = (inFamily(other) && other.fam) || old || famKey(env.now, env.random);
  if (!inFamily(other)) other.fam = key;
  s.fam = key;
  if (old && old !== key) dissolveIfAlone(db, old);
  touch(db);
}
