// Lessons waiting for a mark. Three counts that differ on purpose: the navigation counter (whole
// past days, every record), the control centre's list (lessons that have ended, each group slot
// once) and the evening reminder (lessons that have started, each group slot once).

import { toMin } from './dates.js';
import { visible } from './lessons.js';
import { collapseSlots } from './slots.js';

// Lessons still planned on a past day whose student exists.
export function unmarkedCount(db, today) {
  const ids = new Set(db.students.map((s) => s.id));
  let n = 0;
  for (const l of db.lessons) if (l.status === 'planned' && l.date < today && ids.has(l.studentId)) n++;
  return n;
}

// Whether the lesson's end, on the tutor's wall clock, is at or before now. clock = {date, time}.
export function ended(l, clock) {
  if (l.date !== clock.date) return l.date < clock.date;
  return toMin(l.time) + (l.dur || 60) <= toMin(clock.time);
}

const newestFirst = (a, b) => (a.date + a.time < b.date + b.time ? 1 : a.date + a.time > b.date + b.time ? -1 : 0);

// Planned visible records that pass `due`, each group slot once: a slot is listed through its
// first planned record, so a slot whose first record is marked still shows while another is not.
function planned(db, tutor, due) {
  return collapseSlots(db.lessons.filter((l) => l.status === 'planned' && due(l) && visible(db, l, tutor)));
}

// The control centre's "Отметить занятия": lessons of earlier days, or of today that have ended;
// newest first.
export function unmarkedNow(db, clock, tutor) {
  return planned(db, tutor, (l) => ended(l, clock)).sort(newestFirst);
}

// The evening reminder's count: lessons of earlier days and today's that have started.
export function eveningToMark(db, clock, tutor) {
  return planned(db, tutor, (l) => l.date < clock.date || (l.date === clock.date && l.time <= clock.time)).length;
}
