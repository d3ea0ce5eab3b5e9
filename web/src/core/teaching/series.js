// New lessons: one or a weekly series, the usual slot of a student or a group, and the weekly
// plan of a new student. Dates step by calendar days (dates.js), so a series keeps its weekday and
// wall-clock time across a change of daylight-saving time.

import { addDays, weekday } from '../time/dates.js';
import { stu } from '../document/lookups.js';
import { tariffCharge, groupCharge } from '../money/charge.js';
import { firstOverlap } from '../time/clashes.js';
import { tariffOf, subjOf, lessonEntry } from '../money/prices.js';
import { uid } from '../document/ids.js';

export const REPEATS = Object.freeze([
  { n: 1, label: 'Один раз' },
  { n: 4, label: 'Каждую неделю, 4 раза' },
  { n: 8, label: 'Каждую неделю, 8 раз' },
  { n: 16, label: 'Каждую неделю, 16 раз' },
  { n: 36, label: 'До конца учебного года (36)' },
]);

// From Sunday, as `wd` is stored: "по средам".
export const WD_DATIVE = Object.freeze(['воскресеньям', 'понедельникам', 'вторникам', 'средам', 'четвергам', 'пятницам', 'субботам']);

// The first date and the same weekday of the next n − 1 weeks.
export function seriesDates(first, n) {
  const out = [];
  for (let i = 0; i < n; i++) out.push(addDays(first, 7 * i));
  return out;
}

// The nearest date from `from` on with the weekday; `from` itself only when allowed.
export function nextWeekday(from, wd, includeFrom) {
  let d = includeFrom ? from : addDays(from, 1);
  while (weekday(d) !== wd) d = addDays(d, 1);
  return d;
}

// A planned lesson of a student; tariff, subj: the identifiers chosen, if any (a tariff wins).
export function newLesson(s, { date, time, dur, tariff, subj }, env) {
  const l = { id: uid(env.now, env.random), studentId: s.id, date, time, dur, status: 'planned', noshow: false, note: '' };
  if (tariffOf(s, tariff)) l.tariff = tariff;
  if (subjOf(s, subj)) l.subj = subj;
  l.charge = tariffCharge(s, lessonEntry(s, l), dur);
  return l;
}

// One planned record for every member of the group who exists and is not archived. slot: the key
// of the slot the records join (a member who joins later), else a new one.
export function addGroupSlot(db, g, date, time, dur, env, note = '', slot = uid(env.now, env.random)) {
  const added = [];
  for (const id of g.members) {
    const s = stu(db, id);
    if (!s || s.archived) continue;
    const l = { id: uid(env.now, env.random), studentId: s.id, date, time, dur, status: 'planned', noshow: false, note, charge: groupCharge(s, g, dur), gid: g.id, slot };
    db.lessons.push(l);
    added.push(l);
  }
  return added;
}

const slotKey = (l) => `${l.date} ${l.time}`;

// The usual weekday, time and length of a student ("g:" + id for a group) and the date that
// continues it, or null. subj: an extra subject's id, "" for the main subject, undefined for any.
// clock: {date, time} of now on the tutor's clocks.
export function usualSlot(db, key, subj, clock) {
  let list;
  if (key.startsWith('g:')) {
    const gid = key.slice(2);
    list = db.lessons.filter((l) => l.gid === gid);
  } else {
    list = db.lessons.filter((l) => l.studentId === key && !l.gid && (subj === undefined || (l.subj || '') === subj));
  }
  if (!list.length) return null;
  let last = list[0];
  for (const l of list) if (slotKey(l) > slotKey(last)) last = l;
  const wd = weekday(last.date);
  const slot = { wd, time: last.time, dur: last.dur || 60 };
  let ahead = '';
  for (const l of list) if (l.status === 'planned' && l.date >= clock.date && l.date > ahead) ahead = l.date;
  slot.date = ahead ? addDays(ahead, 7) : nextWeekday(clock.date, wd, clock.time < last.time);
  return slot;
}

// "+ Урок" on a shown week of the schedule: the usual slot moved into that week, on the usual
// weekday when the tutor is free then, else on the nearest free day of the week (the earlier of
// two as near). Days already past are passed over while the week has days ahead. Without a usual
// slot, the given time and length on the first free day. → {date, time, dur, usual: the slot or null}
export function slotInWeek(db, key, subj, monday, clock, { time, dur }) {
  const usual = usualSlot(db, key, subj, clock);
  const at = usual ? usual.time : time;
  const len = usual ? usual.dur : dur;
  const week = Array.from({ length: 7 }, (_, i) => addDays(monday, i));
  const ahead = week.filter((d) => d > clock.date || (d === clock.date && clock.time < at));
  const days = ahead.length ? ahead : week;
  const place = (d) => (weekday(d) + 6) % 7; // Monday first
  const wanted = usual ? (usual.wd + 6) % 7 : place(days[0]);
  const near = [...days].sort((a, b) => Math.abs(place(a) - wanted) - Math.abs(place(b) - wanted) || place(a) - place(b));
  const free = near.find((date) => !firstOverlap(db, [{ id: '', date, time: at, dur: len }]));
  return { date: free || near[0], time: at, dur: len, usual };
}

// School years end on 31 May: next year's from June on, this year's before.
export function schoolYearEnd(today) {
  const y = Number(today.slice(0, 4)) + (Number(today.slice(5, 7)) >= 6 ? 1 : 0);
  return `${y}-05-31`;
}

// "До конца учебного года" in weeks: at least one.
export function weeksToYearEnd(today) {
  const days = (Date.parse(schoolYearEnd(today)) - Date.parse(today)) / 86400000;
  return Math.max(1, Math.ceil(days / 7));
}

// The weekly plan of a new student: for each weekday (0 = Sunday) the first date is today when
// it has that weekday and the time is still ahead, else the next such day; then one a week.
// times: {wd: time} where a day has its own time, else time. Returns the lessons added.
export function planWeekly(db, s, { weekdays, time, times, dur, weeks }, clock, env) {
  const added = [];
  for (const wd of weekdays) {
    const at = (times && times[wd]) || time;
    const first = nextWeekday(clock.date, wd, clock.time < at);
    for (const date of seriesDates(first, weeks)) {
      const l = newLesson(s, { date, time: at, dur }, env);
      db.lessons.push(l);
      added.push(l);
    }
  }
  return added;
}

// "Добавить" of the new-lessons dialog: the first date and the same weekday of the following
// weeks, n in all. who: {student, tariff, subj} or {group}. Returns {error} or {added (lessons
// added, or slots for a group), overlap ({date, time, lesson}: the first new lesson that overlaps
// another, or null)}. Overlaps are warned about, never refused.
export function addLessons(db, who, { date, time, dur, n }, env) {
  if (!date || !time) return { error: 'Укажите дату и время' };
  const dates = seriesDates(date, n);
  const from = db.lessons.length;
  if (who.group) {
    const g = who.group;
    if (!g.members.some((id) => stu(db, id) && !stu(db, id).archived)) return { error: 'В группе нет учеников' };
    for (const d of dates) addGroupSlot(db, g, d, time, dur, env);
  } else {
    for (const d of dates) db.lessons.push(newLesson(who.student, { date: d, time, dur, tariff: who.tariff, subj: who.subj }, env));
  }
  return { added: dates.length, overlap: firstOverlap(db, db.lessons.slice(from)) };
}

export function addedText(who, n) {
  if (who.group) return n > 1 ? `Групповых уроков добавлено: ${n}` : 'Групповой урок добавлен';
  return n > 1 ? `Добавлено уроков: ${n}` : 'Урок добавлен';
}
