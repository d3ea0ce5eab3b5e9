// Days without lessons: the tutor's days off, public holidays and school holidays; the planned
// lessons that fall on them, and what to do with those (move, cancel, keep) as one plan that the
// dialog both shows and carries out.

import { addDays, weekday, fmtDate } from './dates.js';
import { isDate } from '../document/formats.js';
import { lessonsDated, visible, sortByStart, moveLesson } from '../teaching/lessons.js';
import { collapseSlots, slotOf } from '../teaching/slots.js';
import { word } from '../text/words.js';
import { cut } from '../text/text.js';
import { sameWords } from '../text/whole-words.js';

// Month-day → name, every year; days moved by decree are not included.
export const RU_HOLIDAYS = Object.freeze({
  '01-01': 'Новый год',
  '01-02': 'Новогодние каникулы',
  '01-03': 'Новогодние каникулы',
  '01-04': 'Новогодние каникулы',
  '01-05': 'Новогодние каникулы',
  '01-06': 'Новогодние каникулы',
  '01-07': 'Рождество',
  '01-08': 'Новогодние каникулы',
  '02-23': 'День защитника Отечества',
  '03-08': 'Международный женский день',
  '05-01': 'Праздник Весны и Труда',
  '05-09': 'День Победы',
  '06-12': 'День России',
  '11-04': 'День народного единства',
});

// The two lists the tutor keeps: key in db.teacher, default name, how many are kept.
export const SPANS = Object.freeze({
  vac: { name: 'Отпуск', keep: 30 },
  breaks: { name: 'Каникулы', keep: 20 },
});

// Entries with two dates in order; anything else a document may carry is passed over.
function spans(teacher, key) {
  const list = teacher && Array.isArray(teacher[key]) ? teacher[key] : [];
  return list.filter((x) => x && isDate(x.from) && isDate(x.to) && x.from <= x.to);
}

const covering = (teacher, key, date) => spans(teacher, key).find((x) => x.from <= date && date <= x.to);

// Why no lesson should be on a date, first match winning: {kind: 'off' | 'public' | 'break',
// reason}, or null.
export function holidayCause(teacher, date) {
  const off = covering(teacher, 'vac', date);
  if (off) {
    const name = String(off.name || '').trim();
    return { kind: 'off', reason: !name || sameWords(name, 'Отпуск') ? 'Ваш отпуск' : `Ваш выходной: ${name}` };
  }
  const pub = !(teacher && teacher.holOff === true) && RU_HOLIDAYS[date.slice(5)];
  if (pub) return { kind: 'public', reason: pub };
  const brk = covering(teacher, 'breaks', date);
  if (brk) return { kind: 'break', reason: String(brk.name || '').trim() || 'Каникулы' };
  return null;
}

export function holidayOf(teacher, date) {
  const c = holidayCause(teacher, date);
  return c ? c.reason : '';
}

// The next day without a reason that is not a Sunday, within 20 days; else the day after.
export function nextWorkday(teacher, date) {
  for (let i = 1; i <= 20; i++) {
    const d = addDays(date, i);
    if (weekday(d) !== 0 && !holidayOf(teacher, d)) return d;
  }
  return addDays(date, 1);
}

// A day's cause asked once per call, however many lessons share the day.
function causes(teacher) {
  const seen = new Map();
  return (date) => {
    if (!seen.has(date)) seen.set(date, holidayCause(teacher, date));
    return seen.get(date);
  };
}

// Planned, visible lessons not kept by the tutor from today to today + days that fall on a day with
// a reason, each group slot once (a slot counts while any of its records is not kept), by date and
// time: [{lesson, cause}].
export function holidayLessons(db, today, days = 21, tutor) {
  const cause = causes(db.teacher);
  const hit = lessonsDated(db, today, addDays(today, days))
    .filter((l) => l.status === 'planned' && !l.holOk && cause(l.date) && visible(db, l, tutor));
  return sortByStart(collapseSlots(hit)).map((lesson) => ({ lesson, cause: cause(lesson.date) }));
}

// "3 урока попадают на праздники, каникулы или ваш отпуск: 1 января — Новый год; …", or ''.
export function holidayBannerText(db, today, tutor) {
  const list = holidayLessons(db, today, 21, tutor);
  const n = list.length;
  if (!n) return '';
  const dates = [];
  for (const x of list) if (!dates.some((d) => d.date === x.lesson.date)) dates.push({ date: x.lesson.date, reason: x.cause.reason });
  const shown = dates.slice(0, 3).map((d) => `${fmtDate(d.date)} — ${d.reason}`).join('; ');
  return `${n} ${word(n, 'урок попадает', 'урока попадают', 'уроков попадают')} на праздники, каникулы или ваш отпуск: ${shown}${dates.length > 3 ? '…' : ''}`;
}

// The reason as students are told it.
export function holidayWhy(cause) {
  if (cause.kind === 'off') return 'у репетитора в этот день выходной';
  if (cause.kind === 'break') return 'каникулы';
  return `праздник (${cause.reason})`;
}

// What pressing "На …", "Отменить" or "Оставить" (or "… все") does, worked out before anything
// changes: action 'move' | 'cancel' | 'keep'; ids: lessons of holidayLessons, each standing for its
// whole group slot. A move landing before today is skipped: automatic marking would charge it.
// → {action, items: [{ids, studentIds, date, time, to, cause}], skipped}
export function holidayPlan(db, today, action, ids) {
  const cause = causes(db.teacher);
  const items = [];
  const done = new Set();
  let skipped = 0;
  for (const id of ids) {
    const l = db.lessons.find((x) => x.id === id);
    if (!l || l.status !== 'planned' || done.has(l.id)) continue;
    const c = cause(l.date) || { kind: 'public', reason: '' };
    const to = action === 'move' ? nextWorkday(db.teacher, l.date) : '';
    if (to && to < today) {
      skipped++;
      continue;
    }
    const slot = slotOf(db, l).filter((x) => x.status === 'planned');
    for (const x of slot) done.add(x.id);
    items.push({ ids: slot.map((x) => x.id), studentIds: slot.map((x) => x.studentId), date: l.date, time: l.time, to, cause: c });
  }
  return { action, items, skipped };
}

// The message each student of an item is sent, when the student can be reached.
export function holidayNotice(plan, item) {
  const why = holidayWhy(item.cause);
  if (plan.action === 'move') {
    return `Урок ${fmtDate(item.date)} в ${item.time} переносится на ${fmtDate(item.to)} в ${item.time}: ${why}. Если неудобно — напишите, подберём другое время.`;
  }
  if (plan.action === 'cancel') return `Урока ${fmtDate(item.date)} в ${item.time} не будет: ${why}. Следующий урок — по расписанию.`;
  return '';
}

// Carries the plan out; gives the number of lessons (slots) changed.
export function applyHolidayPlan(db, plan) {
  const ids = new Set(plan.items.flatMap((x) => x.ids));
  if (plan.action === 'cancel') {
    db.lessons = db.lessons.filter((l) => !ids.has(l.id));
    return plan.items.length;
  }
  const to = new Map(plan.items.flatMap((x) => x.ids.map((id) => [id, x.to])));
  for (const l of db.lessons) {
    if (!ids.has(l.id)) continue;
    if (plan.action === 'move') moveLesson(l, to.get(l.id), l.time);
    else l.holOk = true;
  }
  return plan.items.length;
}

// What keeps a day off or a school holiday from being added, or ''.
export const spanProblem = (f) => (isDate(f.from) ? '' : 'Укажите даты');

// Adds a day off ('vac') or a school holiday ('breaks'): name cut to 60 (empty: the default), "to"
// defaulting to "from", the two put in order; only the latest entries are kept. Gives an error
// text, or ''.
export function addSpan(teacher, key, { name, from, to }) {
  const kind = SPANS[key];
  const problem = spanProblem({ from });
  if (problem) return problem;
  const end = isDate(to) ? to : from;
  const [a, b] = from <= end ? [from, end] : [end, from];
  const list = Array.isArray(teacher[key]) ? teacher[key] : [];
  list.push({ name: cut(String(name || '').trim(), 60) || kind.name, from: a, to: b });
  teacher[key] = list.slice(-kind.keep);
  return '';
}

export function removeSpan(teacher, key, index) {
  if (Array.isArray(teacher[key])) teacher[key].splice(index, 1);
}

// Planned lessons not kept on purpose (each slot once) of the next 400 days that fall on the
// tutor's days off.
export function daysOffLessons(db, today, tutor) {
  const cause = causes(db.teacher);
  const hit = lessonsDated(db, today, addDays(today, 400)).filter((l) => {
    const c = l.status === 'planned' && !l.holOk && cause(l.date);
    return c && c.kind === 'off' && visible(db, l, tutor);
  });
  return collapseSlots(hit).length;
}
