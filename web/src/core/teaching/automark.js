// Automatic marking: planned lessons left unmarked are taken as done some time after their end,
// as the tutor chose. A lesson that has not ended is never marked, whatever the choice: marking
// charges it.

import { stu, grp } from '../document/lookups.js';
import { visible, endMs, setState } from './lessons.js';
import { iso, hm } from '../time/zones.js';
import { firstName, lw } from '../text/words.js';

export const AUTO_MARKS = Object.freeze([
  { value: 0, label: 'Ничего не делать — напомнить отметить' },
  { value: 3, label: 'Через 3 часа считать проведённым' },
  { value: -1, label: 'В конце дня считать проведённым' },
  { value: 24, label: 'Через сутки считать проведённым' },
]);

const HOUR = 3600000;

// Whether a lesson is due at moment now (tz: the tutor's zone, where lessons are kept).
// "At the end of the day" is from 23:00 on the lesson's day, or any time after that day, and in
// both cases only once the lesson has ended: a lesson at 23:30 is not marked at 23:45, nor one
// that runs past midnight before it ends.
export function due(l, mode, now, tz) {
  const end = endMs(l, tz);
  if (now < end) return false;
  if (mode === -1) return l.date < iso(now, tz) || hm(now, tz) >= '23:00';
  return now - end >= mode * HOUR;
}

// The lessons automatic marking would mark now. today: the page's day; tutor: as for visible();
// skip: identifiers to leave alone (marks the tutor took back).
export function dueLessons(db, { now, tz, today, tutor, skip }) {
  const mode = db.teacher.autoMark;
  if (!mode || db.demo) return [];
  const from = db.teacher.autoMarkFrom || today;
  return db.lessons.filter((l) => {
    if (l.status !== 'planned' || l.date < from || (skip && skip.has(l.id)) || !visible(db, l, tutor)) return false;
    const s = stu(db, l.studentId);
    return !s.archived && due(l, mode, now, tz);
  });
}

// Marks the lessons done, each as "✓ Был" marks one. Returns the texts: {count, feed, message}, count in slots (a group
// lesson once); names: the group's name or the student's first name, each once.
export function markDue(db, lessons) {
  const slots = new Set();
  const names = [];
  for (const l of lessons) {
    setState(l, 'done');
    const key = l.gid ? `g ${l.gid} ${l.date} ${l.time}` : l.id;
    if (slots.has(key)) continue;
    slots.add(key);
    const g = l.gid ? grp(db, l.gid) : undefined;
    const name = g ? g.name : firstName(stu(db, l.studentId).name);
    if (!names.includes(name)) names.push(name);
  }
  const count = slots.size;
  return {
    count,
    feed: `Автоматически отмечено как проведённые: ${count} — ${names.slice(0, 5).join(', ')}`,
    message: `Отмечено как проведённые: ${count} ${lw(count)} (${names.slice(0, 3).join(', ')}${names.length > 3 ? '…' : ''})`,
  };
}

// The choice in the profile. Switching it on from off starts it today, so that older lessons
// are never marked by it.
export function setAutoMark(teacher, value, today) {
  if (!teacher.autoMark && value) teacher.autoMarkFrom = today;
  teacher.autoMark = value;
}
