// Warnings about the schedule that never block: two lessons starting together, and too little
// time to travel between two lessons in different places.

import { stu } from '../document/lookups.js';
import { toMin } from './dates.js';
import { collapseSlots } from '../teaching/slots.js';
import { visible, sortByStart } from '../teaching/lessons.js';

// Whether a new lesson at date and time starts together with a lesson already there. A clash is
// the same start, not an overlap. For a group, lessons of that same group do not count.
export function clashes(db, date, time, gid) {
  return db.lessons.some((l) => l.date === date && l.time === time && (!gid || l.gid !== gid));
}

// The first of the dates that clashes, or "".
export function firstClash(db, dates, time, gid) {
  return dates.find((d) => clashes(db, d, time, gid)) || '';
}

function placeKey(s) {
  if (!s.place) return 'online';
  if (s.place === 'mine') return 'mine';
  return String(s.address || '').trim().toLowerCase();
}

// Consecutive planned lessons of a date without enough time to get from one place to the next:
// [{a, b, gap, need}], a group lesson counted once.
export function travelClashes(db, date, tutor) {
  const day = sortByStart(collapseSlots(db.lessons.filter((l) => l.date === date && l.status === 'planned' && visible(db, l, tutor))));
  const out = [];
  for (let i = 1; i < day.length; i++) {
    const a = day[i - 1];
    const b = day[i];
    const sa = stu(db, a.studentId);
    const sb = stu(db, b.studentId);
    const ka = placeKey(sa);
    const kb = placeKey(sb);
    if (ka === kb) continue; // the same place, or both online
    const need = kb === 'online' || kb === 'mine' ? Number(sa.travel) || 0 : Number(sb.travel) || 0;
    const gap = toMin(b.time) - (toMin(a.time) + (a.dur || 60));
    if (gap < need) out.push({ a, b, gap: Math.max(0, gap), need });
  }
  return out;
}

const PLACES = { home: 'у ученика', mine: 'у меня', other: 'на выезде' };

// The place line of the lesson dialog for a student with a place, or null:
// {text, route} where route is the address to build a car route to.
export function placeLine(s) {
  if (!s || !PLACES[s.place]) return null;
  const address = s.place === 'mine' ? '' : String(s.address || '').trim();
  let text = '📍 ' + PLACES[s.place];
  if (address) text += `: ${address}`;
  if (Number(s.travel) > 0) text += ` · дорога ~${s.travel} мин`;
  return { text, route: address };
}
