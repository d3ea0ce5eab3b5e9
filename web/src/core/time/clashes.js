// Warnings about the schedule that never block: two lessons at overlapping times, and too little
// time to travel between two lessons in different places.

import { stu, grp } from '../document/lookups.js';
import { toMin, fmtDate, addDays } from './dates.js';
import { firstName } from '../text/words.js';
import { timeRange } from './week.js';
import { collapseSlots } from '../teaching/slots.js';
import { visible, sortByStart } from '../teaching/lessons.js';

// Whether two lessons of a day overlap: touching ends do not, and an excused absence leaves its
// time free.
function overlap(a, b) {
  if (b.status === 'missed' && !b.noshow) return false;
  const from = toMin(a.time);
  return toMin(b.time) < from + (a.dur || 60) && from < toMin(b.time) + (b.dur || 60);
}

// The first of the lessons just added or moved (a series, a group's slot), by date and time, that
// overlaps a lesson outside them: {date, time, lesson} or null. A lesson not yet in the journal
// may be asked about too.
export function firstOverlap(db, placed) {
  const mine = new Set(placed.map((l) => l.id));
  const days = new Map(placed.map((l) => [l.date, []]));
  for (const l of db.lessons) if (days.has(l.date) && !mine.has(l.id)) days.get(l.date).push(l);
  for (const l of sortByStart([...placed])) {
    const lesson = days.get(l.date).find((other) => overlap(l, other));
    if (lesson) return { date: l.date, time: l.time, lesson };
  }
  return null;
}

// "Внимание: 19 марта в 16:00 пересекается с уроком Борис Ким 15:30–16:30"
export function overlapText(db, { date, time, lesson }) {
  const g = lesson.gid ? grp(db, lesson.gid) : undefined;
  const s = stu(db, lesson.studentId);
  const who = g ? `группы «${g.name}»` : (s && s.name) || 'ученика';
  return `Внимание: ${fmtDate(date)} в ${time} пересекается с уроком ${who} ${timeRange(lesson)}`;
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

// A student by the first name, a group by its whole name.
const whoOf = (db, l) => {
  const g = l.gid ? grp(db, l.gid) : undefined;
  return g ? g.name : firstName(stu(db, l.studentId).name);
};

// The warning of the control centre about today and tomorrow: the first pair without enough
// travel time, {text, lesson (the later one)}, or null.
export function travelWarning(db, today, tutor) {
  const pairs = [today, addDays(today, 1)].flatMap((date) => travelClashes(db, date, tutor).map((p) => ({ ...p, date })));
  if (!pairs.length) return null;
  const { a, b, gap, need, date } = pairs[0];
  const day = date === today ? 'сегодня' : 'завтра';
  const more = pairs.length > 1 ? ` И ещё ${pairs.length - 1}.` : '';
  return {
    text: `Не успеть на дорогу: ${day} после урока с ${whoOf(db, a)} (${a.time}) до ${whoOf(db, b)} в ${b.time} — ${gap} мин, а ехать ~${need} мин.${more}`,
    lesson: b,
  };
}
