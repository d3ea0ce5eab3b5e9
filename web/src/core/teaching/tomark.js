// Lessons waiting for a mark. Three counts that differ on purpose: the navigation counter (whole
// past days, every record), the control centre's list (lessons that have ended, each group slot
// once) and the evening reminder (lessons that have started, each group slot once).

import { toMin } from '../time/dates.js';
import { visible } from './lessons.js';
import { stu } from '../document/lookups.js';
import { collapseSlots } from './slots.js';
import { derive } from '../document/derived.js';

// Lessons still planned on a past day whose student exists; the navigation shows it with every
// redraw, so it is counted once per state of the document and day.
export function unmarkedCount(db, today) {
  return derive(db, `unmarked:${today}`, (d) => {
    const ids = new Set(d.students.map((s) => s.id));
    let n = 0;
    for (const l of plannedLessons(d)) if (l.date < today && ids.has(l.studentId)) n++;
    return n;
  });
}

// The planned records in list order, per state of the document: a few weeks' worth next to the
// years of marked ones that every count here would otherwise pass over.
const plannedLessons = (db) => derive(db, 'planned', (d) => d.lessons.filter((l) => l.status === 'planned'));

// Whether the lesson's end, on the tutor's wall clock, is at or before now. clock = {date, time}.
export function ended(l, clock) {
  if (l.date !== clock.date) return l.date < clock.date;
  return toMin(l.time) + (l.dur || 60) <= toMin(clock.time);
}

// Newest first, equal ones in their order; each start is put together once, not in every comparison.
function newestFirst(list) {
  const keyed = list.map((l) => [l.date + l.time, l]);
  keyed.sort((a, b) => (a[0] < b[0] ? 1 : a[0] > b[0] ? -1 : 0));
  return keyed.map((x) => x[1]);
}

// Planned visible records that pass `due`, each group slot once: a slot is listed through its
// first planned record, so a slot whose first record is marked still shows while another is not.
function planned(db, tutor, due) {
  return collapseSlots(plannedLessons(db).filter((l) => due(l) && visible(db, l, tutor)));
}

// The control centre's "Отметить занятия": lessons of earlier days, or of today that have ended;
// newest first.
export function unmarkedNow(db, clock, tutor) {
  return newestFirst(planned(db, tutor, (l) => ended(l, clock)));
}

// The evening reminder's count: lessons of earlier days and today's that have started.
export function eveningToMark(db, clock, tutor) {
  return planned(db, tutor, (l) => l.date < clock.date || (l.date === clock.date && l.time <= clock.time)).length;
}

// "Отметить все прошедшие как проведённые": every planned record behind the list above (a group
// slot with each of its records), except those of archived students, whose marks stay with the tutor.
export function pastToMark(db, clock, tutor) {
  return plannedLessons(db).filter((l) => ended(l, clock) && visible(db, l, tutor) && !stu(db, l.studentId).archived);
}

// How many lessons that is, each group slot once, as the list counts them.
export const pastToMarkCount = (db, clock, tutor) => collapseSlots(pastToMark(db, clock, tutor)).length;
