// Hours of the tutor's day: the usual working range, the free slots of the coming week, and the
// hour grid of the week schedule (which hours it shows, where a lesson's block stands, which half
// hour lies under the pointer). Times are minutes from midnight; today and now come in.

import { addDays, toMin, pad } from './dates.js';
import { visible, lessonsDated } from '../teaching/lessons.js';
import { collapseSlots } from '../teaching/slots.js';

const DAY_END = 24 * 60;
const USUAL = Object.freeze([600, 1260]); // 10:00–21:00 until the journal knows better
const LOOK_BACK_DAYS = 56;
const MIN_FREE = 60;
const WHOLE_DAY = Object.freeze([6, 24]);
const MIN_SHOWN_HOURS = 6;

export const HOUR_PX = 52;
const MIN_BLOCK_PX = 24;
const BLOCK_GAP_PX = 3;
const LABEL_PX = 46;

const endOf = (l) => toMin(l.time) + (l.dur || 60);
export const hhmm = (min) => `${pad(Math.floor(min / 60))}:${pad(min % 60)}`;

// The usual working range [start, end] from the lessons of the last 56 days and all later ones.
export function workHours(db, today, tutor) {
  const from = addDays(today, -LOOK_BACK_DAYS);
  const lessons = lessonsDated(db, from, '9999-12-31').filter((l) => visible(db, l, tutor));
  if (lessons.length < 4) return [...USUAL];
  let start = Infinity;
  let end = -Infinity;
  for (const l of lessons) {
    start = Math.min(start, toMin(l.time));
    end = Math.max(end, endOf(l));
  }
  return [Math.max(360, start), Math.min(DAY_END, end)];
}

// Busy intervals of a day: lessons except absences, each group slot once, by start.
function busyOn(db, date, tutor) {
  const lessons = lessonsDated(db, date, date).filter((l) => l.status !== 'missed' && visible(db, l, tutor));
  return collapseSlots(lessons).map((l) => [toMin(l.time), endOf(l)]).sort((a, b) => a[0] - b[0]);
}

// Up to 8 gaps of an hour or more within the working range over the 7 days from clock.date;
// today's search starts no sooner than half an hour from now, on a full or half hour.
export function freeWindows(db, clock, tutor) {
  const [workStart, workEnd] = workHours(db, clock.date, tutor);
  const soonest = Math.ceil((toMin(clock.time) + 30) / 30) * 30;
  const out = [];
  for (let i = 0; i < 7 && out.length < 8; i++) {
    const date = addDays(clock.date, i);
    let at = i === 0 ? Math.max(workStart, soonest) : workStart;
    for (const [s, e] of [...busyOn(db, date, tutor), [workEnd, workEnd]]) {
      // a lesson after the working end leaves only the part up to the end: a slot must still be an hour
      const to = Math.min(s, workEnd);
      if (to - at >= MIN_FREE && out.length < 8) out.push({ date, from: hhmm(at), to: hhmm(to) });
      at = Math.max(at, e);
    }
  }
  return out;
}

// The hours the week grid shows, [first, last) in whole hours. work: workHours; lessons: the
// week's entries; nowMin: the current time in the current week, else null; whole: "Весь день".
export function gridHours(work, lessons, nowMin, whole) {
  if (whole) return [...WHOLE_DAY];
  let start = work[0];
  let end = work[1];
  for (const l of lessons) {
    start = Math.min(start, toMin(l.time));
    end = Math.max(end, endOf(l));
  }
  let first = Math.floor(start / 60);
  let last = Math.min(24, Math.ceil(end / 60));
  if (nowMin != null) {
    const hour = Math.floor(nowMin / 60);
    if (hour >= first - 1 && hour <= last) {
      first = Math.min(first, hour);
      last = Math.min(24, Math.max(last, hour + 1));
    }
  }
  if (last - first < MIN_SHOWN_HOURS) {
    last = Math.min(24, first + MIN_SHOWN_HOURS);
    first = Math.max(0, last - MIN_SHOWN_HOURS);
  }
  return [first, last];
}

// A lesson's block in a day column of hours [first, last), in pixels at 52 per hour: held inside
// the column, never shorter than 24, labelled with its status only when there is room for it.
export function blockBox(time, dur, [first, last]) {
  const column = (last - first) * HOUR_PX;
  const raw = (toMin(time) / 60 - first) * HOUR_PX;
  const top = Math.min(Math.max(raw, 0), column - MIN_BLOCK_PX);
  const height = Math.max(MIN_BLOCK_PX, Math.min(((dur || 60) / 60) * HOUR_PX - BLOCK_GAP_PX, column - top));
  return { top, height, label: height >= LABEL_PX };
}

// Blocks that overlap in a column stand side by side, at most `cap` of them: narrower slivers
// cannot be read. The rest wait behind a "+N" chip at the column's side, at their own time.
// boxes: {top, height} in any order. sides[i]: {lane, lanes, crowded} (lane >= cap: behind a chip;
// crowded: its cluster has a chip, so its blocks leave room for it); more: [{top, items}] by top.
export function lanes(boxes, cap = Infinity) {
  const sides = boxes.map(() => ({ lane: 0, lanes: 1, crowded: false }));
  const more = [];
  const order = boxes.map((_, i) => i).sort((a, b) => boxes[a].top - boxes[b].top);
  let cluster = [];
  let ends = []; // the bottom of each lane of the cluster
  const close = () => {
    const hidden = cluster.filter((i) => sides[i].lane >= cap);
    for (const i of cluster) Object.assign(sides[i], { lanes: Math.min(ends.length, cap), crowded: hidden.length > 0 });
    for (const i of hidden) {
      const last = more.at(-1);
      // chips are as high as the smallest block: one that would cover the last joins it
      if (last && boxes[i].top < last.top + MIN_BLOCK_PX) last.items.push(i);
      else more.push({ top: boxes[i].top, items: [i] });
    }
  };
  for (const i of order) {
    const { top, height } = boxes[i];
    if (ends.length && Math.max(...ends) <= top) {
      close();
      cluster = [];
      ends = [];
    }
    let lane = ends.findIndex((bottom) => bottom <= top);
    if (lane < 0) lane = ends.push(0) - 1;
    ends[lane] = top + height;
    sides[i].lane = lane;
    cluster.push(i);
  }
  close();
  return { sides, more };
}

// Where the line of the current time stands in the column, or null outside the shown hours.
export function nowTop(nowMin, [first, last]) {
  if (nowMin < first * 60 || nowMin > last * 60) return null;
  return (nowMin / 60 - first) * HOUR_PX;
}

// The start under the pointer: offset and hourPx in the pixels the column is really drawn at
// (text size scales it), rounded down to the full or half hour, kept inside the shown hours.
export function halfHourAt(offset, hourPx, [first, last]) {
  const half = Math.floor((offset / hourPx) * 2);
  const min = first * 60 + half * 30;
  return hhmm(Math.min(Math.max(min, first * 60), last * 60 - 30));
}

// The hour the grid opens at: an hour before now in the current week, not above the first shown.
export function openingHour([first, last], nowMin) {
  if (nowMin == null) return first;
  return Math.min(Math.max(Math.floor(nowMin / 60) - 1, first), last - 1);
}
