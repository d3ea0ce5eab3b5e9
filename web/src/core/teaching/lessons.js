// A lesson's status, its wording, marking and editing, and the look-ups over the schedule.

import { stu, grp } from '../document/lookups.js';
import { subjOf } from '../money/prices.js';
import { balance } from '../money/balance.js';
import { balText } from '../text/words.js';
import { wallToUtc } from '../time/zones.js';
import { kept } from '../document/derived.js';

export const DURS = Object.freeze([30, 45, 60, 90, 120]);
export const UNIT_CHOICES = Object.freeze([0.5, 0.75, 1, 1.25, 1.5, 2]);

// Four states on screen, three in the record: a no-show is "missed" with `noshow`.
export const STATES = Object.freeze({
  planned: { label: 'в плане', badge: 'запланирован' },
  done: { label: 'был', badge: 'проведён' },
  missed: { label: 'пропуск', badge: 'пропуск' },
  noshow: { label: 'неявка', badge: 'неявка, списан' },
});

export function stateOf(l) {
  if (l.status === 'missed') return l.noshow ? 'noshow' : 'missed';
  return l.status === 'done' ? 'done' : 'planned';
}

// The record's fields for a state on screen.
export function setState(l, state) {
  l.status = state === 'noshow' ? 'missed' : state;
  l.noshow = state === 'noshow';
}

// The confirmation after marking, read after the change so the balance includes it.
export function markText(db, l, state) {
  const s = stu(db, l.studentId);
  const bal = () => `${s ? s.name : ''}: ${balText(s ? balance(db, s) : 0)}`;
  if (state === 'done') return `Проведён. ${bal()}`;
  if (state === 'noshow') return `Неявка, урок списан. ${bal()}`;
  if (state === 'missed') return 'Пропуск, урок не списан';
  return 'Возвращён в план';
}

// A new date or time keeps the status; an attendance the student confirmed was for the old time.
export function moveLesson(l, date, time) {
  if (l.date === date && l.time === time) return false;
  l.date = date;
  l.time = time;
  delete l.confirmed;
  return true;
}

// The choices of "Списать с баланса": the fixed ones and the lesson's own, in order.
export function unitChoices(current) {
  const out = [...UNIT_CHOICES];
  if (Number.isFinite(current) && !out.includes(current)) out.push(current);
  return out.sort((a, b) => a - b);
}

// The extra subject's name for an individual lesson, else the student's subject.
export function lessonSubject(db, l) {
  const s = stu(db, l.studentId);
  if (!s) return '';
  const x = !l.gid && subjOf(s, l.subj);
  return x ? x.name : s.subject;
}

// In school mode on a device working as one tutor, only that tutor's lessons: the lesson's own
// tutor, else its group's, else its student's. tutor: that tutor's id, or nothing.
export function visible(db, l, tutor) {
  const s = stu(db, l.studentId);
  if (!s) return false;
  if (!tutor) return true;
  const g = l.gid ? grp(db, l.gid) : undefined;
  return (l.tid || (g && g.tid) || s.tid) === tutor;
}

const byStart = (a, b) => (a.date + a.time < b.date + b.time ? -1 : a.date + a.time > b.date + b.time ? 1 : 0);

// Planned lessons dated before today that are visible, by date and time.
export function unmarked(db, today, tutor) {
  return db.lessons.filter((l) => l.status === 'planned' && l.date < today && visible(db, l, tutor)).sort(byStart);
}

// Whether l is a planned lesson dated today or later that starts before best (the first of equals
// stays).
const sooner = (l, best, today) => l.status === 'planned' && l.date >= today && (!best || byStart(l, best) < 0);

// student id → his earliest planned lesson dated today or later, in one pass for the whole list
// of students.
function nextLessons(db, today) {
  const next = new Map();
  for (const l of db.lessons) if (sooner(l, next.get(l.studentId), today)) next.set(l.studentId, l);
  return next;
}

// The student's earliest planned lesson dated today or later.
export function nextLesson(db, sid, today) {
  const next = kept(db, `next:${today}`, (d) => nextLessons(d, today));
  if (next) return next.get(sid);
  let best;
  for (const l of db.lessons) if (l.studentId === sid && sooner(l, best, today)) best = l;
  return best;
}

export const sortByStart = (list) => list.sort(byStart);

// date → the positions of that day's lessons in the list, per state of the document: a week on
// screen is seven of its days.
function dayPositions(db) {
  const days = new Map();
  for (let i = 0; i < db.lessons.length; i++) {
    const date = db.lessons[i].date;
    const at = days.get(date);
    if (at) at.push(i);
    else days.set(date, [i]);
  }
  return days;
}

// The lessons dated from `from` to `to`, both included, in list order.
export function lessonsDated(db, from, to) {
  const days = kept(db, 'lessons by day', dayPositions);
  if (!days) return db.lessons.filter((l) => l.date >= from && l.date <= to);
  const at = [];
  for (const [date, list] of days) if (date >= from && date <= to) for (const i of list) at.push(i);
  return at.sort((a, b) => a - b).map((i) => db.lessons[i]);
}

// The moment a lesson ends, on the tutor's clocks (tz): its start plus its length.
export function endMs(l, tz) {
  return wallToUtc(l.date, l.time, tz) + (l.dur || 60) * 60000;
}

// The fields of the lesson dialog written back into the record before any of its buttons acts.
// f: {date, time, note, dur, charge, tariff, subj, plan}; empty date or time keep the old ones.
export function writeBack(l, f) {
  moveLesson(l, f.date || l.date, f.time || l.time);
  l.note = String(f.note || '').trim();
  if (Number.isFinite(f.dur) && f.dur > 0) l.dur = f.dur;
  if (Number.isFinite(f.charge) && f.charge >= 0) l.charge = f.charge;
  for (const k of ['tariff', 'subj']) {
    if (f[k]) l[k] = f[k];
    else delete l[k];
  }
  const plan = String(f.plan || '');
  if (plan.trim()) l.plan = plan;
  else delete l.plan;
}
