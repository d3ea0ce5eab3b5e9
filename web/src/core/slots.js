// Group slots: a group lesson is one lesson record per participant with the group's gid; the
// records of one group at one date and time whose students exist make its slot.

import { stu } from './lookups.js';

const slotKey = (l) => `${l.gid}\n${l.date}\n${l.time}`;

// Every record of the lesson's slot, in list order; an individual lesson alone.
export function slotOf(db, lesson) {
  if (!lesson.gid) return [lesson];
  const key = slotKey(lesson);
  return db.lessons.filter((l) => l.gid && slotKey(l) === key && stu(db, l.studentId));
}

// The list with each group slot once, represented by its first record; order kept.
export function collapseSlots(lessons) {
  const seen = new Set();
  const out = [];
  for (const l of lessons) {
    if (l.gid) {
      const key = slotKey(l);
      if (seen.has(key)) continue;
      seen.add(key);
    }
    out.push(l);
  }
  return out;
}
