// What the students list shows: the students of the search and the archive switch, the counts of
// its subtitle and each group's members and next lesson.

import { active, stu } from '../document/lookups.js';
import { firstName, word } from '../text/words.js';

const lower = (s) => String(s || '').toLocaleLowerCase('ru');

// Active students (archived ones with archive set) whose name, subject and level, joined by
// blanks, contain the text, ignoring case; in the journal's order.
export function studentsShown(db, { filter = '', archive = false } = {}, tutor) {
  const pool = archive ? db.students.filter((s) => s.archived && (!tutor || s.tid === tutor)) : active(db, tutor);
  const q = lower(filter).trim();
  if (!q) return pool;
  return pool.filter((s) => lower([s.name, s.subject, s.level].join(' ')).includes(q));
}

// "5 активных · 2 в архиве", "1 активный"
export function listSubtitle(db, tutor) {
  const n = active(db, tutor).length;
  const m = db.students.filter((s) => s.archived && (!tutor || s.tid === tutor)).length;
  return `${n} ${word(n, 'активный', 'активных', 'активных')}` + (m ? ` · ${m} в архиве` : '');
}

// The group's earliest planned slot dated today or later, or nothing.
export function groupNext(db, gid, today) {
  let best;
  for (const l of db.lessons) {
    if (l.gid !== gid || l.status !== 'planned' || l.date < today) continue;
    if (!best || l.date + l.time < best.date + best.time) best = l;
  }
  return best;
}

// First names of the group's members who are still taught.
export function memberNames(db, g) {
  return g.members.map((id) => stu(db, id)).filter((s) => s && !s.archived).map((s) => firstName(s.name));
}
