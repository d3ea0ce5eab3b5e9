// Every place in the journal that names a student, in one table, and what the table gives: how
// much a student has (for the warning before deleting), removing a student with all of it, and the
// links and bot bindings the journal server keeps for him. Merging (merge-students.js) walks the
// same table, so a reference added here is deleted and merged alike.
//
// Kinds:
//   owned   records of the student (field = his identifier): removed with him, given to the kept card
//   nested  records inside each record of a collection (list), as owned
//   list    a list of identifiers (audiences, members): he leaves it, the kept card takes his place
//   keyed   an object keyed by student (openings, progress, votes): his entry goes; on merge `wins`
//           says which of two entries stays
//   field   a field that points at him (who recommended, where a lead went): cleared, or repointed

import { famSet } from '../money/balance.js';
import { touch } from '../document/derived.js';
import { rub, word } from '../text/words.js';

export const STUDENT_REFS = Object.freeze([
  { in: 'lessons', field: 'studentId', kind: 'owned' },
  { in: 'payments', field: 'studentId', kind: 'owned' },
  { in: 'homework', field: 'studentId', kind: 'owned' },
  { in: 'notes', field: 'studentId', kind: 'owned' },
  { in: 'msgs', field: 'sid', kind: 'owned' },
  { in: 'feed', field: 'sid', kind: 'owned' },
  { in: 'reviews', field: 'studentId', kind: 'owned' },
  { in: 'shares', field: 'studentId', kind: 'owned' },
  { in: 'hwrules', field: 'sid', kind: 'owned' },
  { in: 'lreqs', field: 'sid', kind: 'owned' },
  // a student's vocabulary deck is his alone
  { in: 'decks', field: 'vocab', kind: 'owned' },
  { in: 'tests', list: 'results', field: 'studentId', kind: 'nested' },
  { in: 'tests', field: 'cab', kind: 'keyed', wins: 'later' },
  { in: 'courses', field: 'progress', kind: 'keyed', wins: 'kept-per-lesson' },
  { in: 'decks', field: 'progress', kind: 'keyed', wins: 'later-at' },
  { in: 'polls', field: 'votes', kind: 'keyed', wins: 'kept' },
  { in: 'groups', field: 'members', kind: 'list' },
  { in: 'courses', field: 'students', kind: 'list' },
  { in: 'library', field: 'students', kind: 'list' },
  { in: 'decks', field: 'students', kind: 'list' },
  { in: 'leads', field: 'sid', kind: 'field' },
  { in: 'leads', field: 'rsid', kind: 'field' },
  { in: 'students', field: 'refBy', kind: 'field' },
].map(Object.freeze));

const listOf = (db, name) => (Array.isArray(db[name]) ? db[name] : []);
const isMap = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
export const has = (o, k) => Object.prototype.hasOwnProperty.call(o, k);

// Keeps the elements keep() accepts, in place: other holders of the array see the same list.
export function keepOnly(list, keep) {
  let n = 0;
  for (let i = 0; i < list.length; i++) if (keep(list[i])) list[n++] = list[i];
  list.length = n;
}

const owns = (ref, id) => (x) => x !== null && typeof x === 'object' && x[ref.field] === id;

// What the student has: {lessons, payments, paid (roubles), homework, messages, results, groups,
// cabinet, bot}.
export function studentFootprint(db, s) {
  const mine = (name, field) => listOf(db, name).filter(owns({ field }, s.id));
  const payments = mine('payments', 'studentId');
  let results = 0;
  for (const t of listOf(db, 'tests')) if (Array.isArray(t.results)) results += t.results.filter(owns({ field: 'studentId' }, s.id)).length;
  return {
    lessons: mine('lessons', 'studentId').length,
    payments: payments.length,
    paid: payments.reduce((sum, p) => sum + (Number(p.amount) || 0), 0),
    homework: mine('homework', 'studentId').length,
    messages: mine('msgs', 'sid').length,
    results,
    groups: listOf(db, 'groups').filter((g) => Array.isArray(g.members) && g.members.includes(s.id)).length,
    cabinet: mine('shares', 'studentId').some((x) => x.kind === 'cab'),
    bot: Boolean((s.tg && s.tg.ref) || (s.ptg && s.ptg.ref)),
  };
}

// "12 уроков, 3 оплаты на 18 000 ₽, 4 задания": the non-zero parts; "" when there are none.
export function footprintText(f) {
  const parts = [];
  const part = (n, forms) => {
    if (n) parts.push(`${n} ${word(n, ...forms)}`);
  };
  part(f.lessons, ['урок', 'урока', 'уроков']);
  if (f.payments) parts.push(`${f.payments} ${word(f.payments, 'оплата', 'оплаты', 'оплат')} на ${rub(f.paid)}`);
  part(f.homework, ['задание', 'задания', 'заданий']);
  part(f.messages, ['сообщение', 'сообщения', 'сообщений']);
  part(f.results, ['результат теста', 'результата тестов', 'результатов тестов']);
  return parts.join(', ');
}

// What the journal server keeps for the student: {links: share identifiers, refs: bot references}.
export function serverLeftovers(db, id, s) {
  const links = listOf(db, 'shares').filter(owns({ field: 'studentId' }, id)).map((x) => x.id);
  const refs = [s && s.tg && s.tg.ref, s && s.ptg && s.ptg.ref].filter((r) => typeof r === 'string' && r);
  return { links, refs };
}

// Removes the student and everything that names him. His material files stay on disk, so an undo
// of the deletion finds them again. A family he leaves with one member is no family.
export function detachStudent(db, id) {
  const s = listOf(db, 'students').find((x) => x.id === id);
  if (s) famSet(db, s, '', {});
  for (const ref of STUDENT_REFS) {
    const records = listOf(db, ref.in);
    const his = owns(ref, id);
    if (ref.kind === 'owned') {
      keepOnly(records, (x) => !his(x));
      continue;
    }
    for (const r of records) {
      if (r === null || typeof r !== 'object') continue;
      const v = r[ref.field];
      if (ref.kind === 'nested') {
        if (Array.isArray(r[ref.list])) keepOnly(r[ref.list], (x) => !his(x));
      } else if (ref.kind === 'keyed') {
        if (isMap(v) && has(v, id)) delete v[id];
      } else if (ref.kind === 'list') {
        if (Array.isArray(v)) keepOnly(v, (x) => x !== id);
      } else if (v === id) {
        delete r[ref.field];
      }
    }
  }
  keepOnly(db.students, (x) => x.id !== id);
  touch(db);
}
