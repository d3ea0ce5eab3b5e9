// Group slots: a group lesson is one lesson record per participant with the group's gid; the
// records of one group at one date and time whose students exist make its slot.

import { stu } from '../document/lookups.js';
import { kept } from '../document/derived.js';

const slotKey = (l) => `${l.gid}\n${l.date}\n${l.time}`;
const inSlot = (db, l) => l.gid && stu(db, l.studentId);

// slot key → its records in list order, per state of the document: the week and the day ask for
// the slot of every entry they draw.
function slotIndex(db) {
  const index = new Map();
  for (const l of db.lessons) {
    if (!inSlot(db, l)) continue;
    const key = slotKey(l);
    const slot = index.get(key);
    if (slot) slot.push(l);
    else index.set(key, [l]);
  }
  return index;
}

// Every record of the lesson's slot, in list order, as a list of the caller's own; an individual
// lesson alone.
export function slotOf(db, lesson) {
  if (!lesson.gid) return [lesson];
  const key = slotKey(lesson);
  const index = kept(db, 'slots', slotIndex);
  if (!index) return db.lessons.filter((l) => inSlot(db, l) && slotKey(l) === key);
  const slot = index.get(key);
  return slot ? slot.slice() : [];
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
