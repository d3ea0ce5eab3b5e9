// Packs with a term: a payment of lessons that ends on a date. Lessons are taken from the oldest
// pack first; what is left after the end burns, stays, or the tutor is asked. The balance itself
// ignores terms: only a burn correction, a payment of negative lessons, changes it.

import { active } from '../document/lookups.js';
import { derive, touch } from '../document/derived.js';
import { isDate } from '../document/formats.js';
import { addDays, fmtDate } from '../time/dates.js';
import { charged, units } from './charge.js';
import { round2 } from './round.js';
import { firstName, lw, nb } from '../text/words.js';
import { logEvent } from '../views/feed.js';

export const SOON_DAYS = 7;
export const EXTEND_DAYS = 14;
export const PACK_RULES = Object.freeze([
  { key: 'ask', label: 'спрашивать меня' },
  { key: 'burn', label: 'уроки сгорают' },
  { key: 'keep', label: 'уроки остаются' },
]);

export const packRule = (teacher) => (PACK_RULES.some((r) => r.key === (teacher && teacher.packRule)) ? teacher.packRule : 'ask');

// A burn correction is one record on every device: two devices that burn the same pack before
// they sync keep one record after the merge.
export const burnId = (packId) => `burn-${packId}`;

// The pack's end: the extension when later than the term, else the term; '' without a term.
export function packEnd(p) {
  const exp = isDate(p.exp) ? p.exp : '';
  return isDate(p.ext) && p.ext > exp ? p.ext : exp;
}

// Below this a quantity of lessons is binary noise, not a lesson.
const EPS = 1e-9;

// Compared field by field: a joined text for every comparison would be made thousands of times.
const cmp = (x, y) => (x < y ? -1 : x > y ? 1 : 0);
const byDateId = (a, b) => cmp(a.date, b.date) || cmp(a.id, b.id);
const byStart = (a, b) => cmp(a.date, b.date) || cmp(a.time, b.time);

function walk(s, pays, lessons) {
  const packs = pays.filter((p) => p.lessons > 0).sort(byDateId).map((p) => ({ p, end: packEnd(p), left: p.lessons }));
  const byId = new Map(packs.map((x) => [x.p.id, x]));
  for (const c of pays) {
    const x = c.lessons < 0 && c.burn ? byId.get(c.burn) : undefined;
    if (x) x.left = Math.max(0, round2(x.left + c.lessons));
  }
  // Taken unrounded and rounded once at the end, as the balance is: three lessons of a third
  // leave 7 of 8, not 7.01.
  let start = Math.max(0, Number(s.start) || 0);
  // Lessons come in date order: a pack used up, or past its end and not kept, stays so for every
  // later lesson, so the walk starts after the run of such packs at the front.
  let first = 0;
  for (const l of lessons.sort(byStart)) {
    let need = units(l);
    const fromStart = Math.min(start, need);
    start -= fromStart;
    need -= fromStart;
    for (let i = first; i < packs.length && need > EPS; i++) {
      const x = packs[i];
      const dead = x.left <= EPS || (x.end && x.end < l.date && !x.p.extOk);
      if (dead) {
        if (i === first) first++;
        continue;
      }
      const take = Math.min(x.left, need);
      x.left -= take;
      need -= take;
    }
  }
  for (const x of packs) x.left = Math.max(0, round2(x.left));
  return packs;
}

// Every student's packs in one pass over the payments and the lessons.
function computeAll(db) {
  const pays = new Map();
  const used = new Map();
  const add = (m, k, v) => {
    const list = m.get(k);
    if (list) list.push(v);
    else m.set(k, [v]);
  };
  for (const p of db.payments) add(pays, p.studentId, p);
  for (const l of db.lessons) if (charged(l)) add(used, l.studentId, l);
  const out = new Map();
  for (const s of db.students) out.set(s.id, walk(s, pays.get(s.id) || [], used.get(s.id) || []));
  return out;
}

// The student's payments with lessons and what is left of each: [{p, end, left}], oldest first.
export function packsOf(db, s) {
  return derive(db, 'packs', computeAll).get(s.id) || [];
}

// The pack in force: with an end, lessons left and an end today or later, the one that ends first.
export function packNow(db, s, today) {
  let best;
  for (const x of packsOf(db, s)) {
    if (!x.end || x.left <= 0 || x.end < today) continue;
    if (!best || x.end < best.end) best = x;
  }
  return best ? { end: best.end, left: best.left, id: best.p.id } : undefined;
}

export const packText = (pn) => `Абонемент до ${fmtDate(pn.end)}: осталось ${nb(pn.left)} ${lw(pn.left)}`;

// Packs of active students past their end with lessons left and not handled: [{s, p, end, left}].
export function packExpired(db, today, tutor) {
  const out = [];
  for (const s of active(db, tutor)) {
    for (const x of packsOf(db, s)) if (x.end && x.end < today && x.left > 0 && !x.p.expDone) out.push({ s, p: x.p, end: x.end, left: x.left });
  }
  return out;
}

// Active students whose pack in force ends within 7 days: [{s, pack}].
export function packSoon(db, today, tutor) {
  const limit = addDays(today, SOON_DAYS);
  const out = [];
  for (const s of active(db, tutor)) {
    const pack = packNow(db, s, today);
    if (pack && pack.end <= limit) out.push({ s, pack });
  }
  return out;
}

// Writes the burn correction of a pack with `left` lessons left and marks the pack handled.
// When a correction for the pack is already there (another device burnt it), only the mark is set.
// env: {now, random, today}. Returns the correction, or nothing.
export function packBurn(db, s, p, left, env) {
  p.expDone = 1;
  touch(db);
  if (!(left > 0) || db.payments.some((x) => x.burn === p.id)) return undefined;
  const c = {
    id: burnId(p.id),
    studentId: s.id,
    date: env.today,
    lessons: -left,
    amount: 0,
    method: 'Абонемент',
    note: `Срок абонемента от ${fmtDate(p.date)} истёк: сгорело ${nb(left)} ${lw(left)}`,
    burn: p.id,
  };
  db.payments.push(c);
  logEvent(db, 'pay', `${s.name}: срок абонемента истёк, сгорело ${nb(left)} ${lw(left)}`, s.id, env);
  return c;
}

// "Оставить": the lessons stay valid after the end.
export function packKeep(db, p) {
  p.expDone = 1;
  p.extOk = 1;
  touch(db);
}

// "Продлить на 2 недели": the pack ends 14 days from today. Returns the new end.
export function packExtend(db, p, today) {
  p.ext = addDays(today, EXTEND_DAYS);
  touch(db);
  return p.ext;
}

// Unmarked lessons may still take from the pack: an automatic burn waits while the student has
// planned lessons dated up to the pack's end.
const waits = (db, x) => db.lessons.some((l) => l.studentId === x.s.id && l.status === 'planned' && l.date <= x.end);

// What the rule would do now: the expired packs it handles ([] with "ask" and in the example).
export function packTickDue(db, today) {
  const rule = packRule(db.teacher);
  if (db.demo || rule === 'ask') return [];
  const list = packExpired(db, today);
  return rule === 'burn' ? list.filter((x) => !waits(db, x)) : list;
}

// Applies the rule to expired packs; returns how many were handled.
export function packTick(db, env) {
  const rule = packRule(db.teacher);
  const list = packTickDue(db, env.today);
  for (const x of list) {
    if (rule === 'burn') packBurn(db, x.s, x.p, x.left, env);
    else packKeep(db, x.p);
  }
  return list.length;
}

const greeting = (s) => (String(s.parent || '').trim() ? 'Здравствуйте!' : `${firstName(s.name)}, здравствуйте!`);

// "Напомнить" about a pack ending soon.
export function packReminder(s, pack) {
  return `${greeting(s)} Напоминаю: абонемент действует до ${fmtDate(pack.end)}, осталось ${nb(pack.left)} ${lw(pack.left)}. Давайте подберём время, чтобы успеть.`;
}
