// A week of the schedule: its entries (a group slot once), their status labels and the money the
// week brings.

import { addDays, toMin, pad } from './dates.js';
import { collapseSlots, slotOf } from '../teaching/slots.js';
import { visible, sortByStart, lessonsDated } from '../teaching/lessons.js';
import { lessonRub } from '../money/charge.js';

// The visible lessons dated in the seven days from monday, by date and time, each slot once.
export function weekEntries(db, monday, tutor) {
  const end = addDays(monday, 6);
  return collapseSlots(sortByStart(lessonsDated(db, monday, end).filter((l) => visible(db, l, tutor))));
}

// Money of the week's lessons except excused absences (planned, done and no-shows count), in kopecks.
export function weekIncome(db, monday, tutor) {
  const end = addDays(monday, 6);
  let sum = 0;
  for (const l of lessonsDated(db, monday, end)) {
    if (!visible(db, l, tutor)) continue;
    if (l.status === 'missed' && !l.noshow) continue;
    sum += lessonRub(db, l);
  }
  return sum;
}

// "16:00–17:30", the end held within the day.
export function timeRange(l) {
  const end = Math.min(toMin(l.time) + (l.dur || 60), 23 * 60 + 59);
  return `${l.time}–${pad(Math.floor(end / 60))}:${pad(end % 60)}`;
}

// The label of an entry: clock = {date, time} of now on the tutor's clocks.
export function entryLabel(db, l, clock) {
  const slot = l.gid ? slotOf(db, l) : [l];
  const group = slot.length > 1;
  const status = slot.some((x) => x.status === 'planned') ? 'planned' : slot.some((x) => x.status === 'done') ? 'done' : 'missed';
  const endMin = toMin(l.time) + (l.dur || 60);
  const past = l.date < clock.date || (l.date === clock.date && endMin <= toMin(clock.time));
  if (status === 'planned') {
    if (past) return 'отметить';
    return !group && l.confirmed ? '✓ подтвердил(а)' : 'запланирован';
  }
  if (status === 'done') return group ? `были ${slot.filter((x) => x.status === 'done').length} из ${slot.length}` : 'проведён';
  return slot.every((x) => x.noshow) ? 'неявка' : 'пропуск';
}
