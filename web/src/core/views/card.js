// The student card: which lessons are coming and which are history, the texts of its upper block,
// its tabs and their counters, the homework and test results, and the contacts column. No clock is
// read here: today and now (the tutor's date and "HH:MM") come in.

import { balance, famOthers } from '../money/balance.js';
import { STATES, stateOf } from '../teaching/lessons.js';
import { linksFor } from '../teaching/lesson-links.js';
import { scoreTone } from '../teaching/tests.js';
import { stuTimeNote } from '../time/zones.js';
import { dayWord, fmtDate, toMin } from '../time/dates.js';
import { firstName, lw, nb, rub, balChip } from '../text/words.js';
import { phoneShown } from '../text/phone.js';

export const UPCOMING_MAX = 5;
export const HISTORY_MAX = 30;

// Over once its day is past, or today once its end (start plus length) is not later than now.
export function ended(l, today, now) {
  if (l.date !== today) return l.date < today;
  return toMin(l.time) + (l.dur || 60) <= toMin(now);
}

const startKey = (l) => l.date + ' ' + l.time;
const soonest = (a, b) => (startKey(a) < startKey(b) ? -1 : startKey(a) > startKey(b) ? 1 : 0);

// {upcoming: planned and not over, soonest first; history: the rest, newest first; toMark: planned
// lessons that are over (the tab's counter)}.
export function cardLessons(db, sid, today, now) {
  const upcoming = [];
  const history = [];
  let toMark = 0;
  for (const l of db.lessons) {
    if (l.studentId !== sid) continue;
    const over = ended(l, today, now);
    if (l.status === 'planned' && !over) upcoming.push(l);
    else history.push(l);
    if (l.status === 'planned' && over) toMark++;
  }
  upcoming.sort(soonest);
  history.sort((a, b) => soonest(b, a));
  return { upcoming: upcoming.slice(0, UPCOMING_MAX), history: history.slice(0, HISTORY_MAX), toMark };
}

// The date of a row: the day word for a lesson still to come, else the date, with the year when
// it is not this year's (the history reaches back further than one).
function rowDay(l, today, upcoming) {
  if (upcoming) return dayWord(l.date, today);
  return fmtDate(l.date) + (l.date.slice(0, 4) !== today.slice(0, 4) ? ` ${l.date.slice(0, 4)}` : '');
}

// What one lesson row shows: {time, day, note, remark, grade, badge: {text, st}}; st names the
// colour of the badge (a lesson state, or "due" for one to mark).
export function lessonRow(l, today, now) {
  const over = ended(l, today, now);
  const st = stateOf(l);
  const badge = st === 'planned' && over ? { text: 'не отмечен', st: 'due' } : { text: STATES[st].badge, st };
  return {
    time: l.time,
    day: rowDay(l, today, st === 'planned' && !over),
    note: l.note || '',
    remark: l.remark || '',
    grade: l.grade ? `оценка ${l.grade}` : '',
    badge,
  };
}

// "+3 урока", "−1,5 урока", "0 уроков": with its sign, a minus sign rather than a hyphen.
export function signedLessons(b) {
  const sign = b > 0 ? '+' : b < 0 ? '−' : '';
  return `${sign}${nb(Math.abs(b))} ${lw(b)}`;
}

// The "Баланс" part of the upper block: {value, chip: {text, tone}, line, family: first names}.
export function balanceBlock(db, s) {
  const b = balance(db, s);
  let line;
  if (b < 0) line = 'Уроки проведены, но не оплачены';
  else if (b === 0) line = 'Следующий урок нужно оплатить';
  else line = `Хватит на ${nb(b)} ${lw(b)}`;
  line += `. Ставка ${rub(s.rate || 0)}${s.billing === 'hour' ? ' в час' : ''}`;
  return { value: signedLessons(b), chip: balChip(b, s.rate), line, family: famOthers(db, s).map((x) => firstName(x.name)) };
}

// "завтра, 16:00 · 60 мин · у ученика 18:00" for the next lesson. tutorTz: the tutor's zone.
export function nextText(l, s, today, tutorTz) {
  return `${dayWord(l.date, today)}, ${l.time} · ${l.dur || 60} мин${stuTimeNote(l, s, tutorTz, today)}`;
}

// The "Всего" part: lessons done and money received, as two lines.
export function totals(db, sid) {
  const done = db.lessons.filter((l) => l.studentId === sid && l.status === 'done').length;
  let sum = 0;
  for (const p of db.payments) if (p.studentId === sid && !p.burn) sum += Number(p.amount) || 0;
  return [`${done} ${lw(done)} проведено`, `Получено ${rub(sum)}`];
}

// Subjects (the main one, then the extra ones) and the level: "Английский, Немецкий · 7 класс".
export function cardSubtitle(s) {
  const subjects = [s.subject, ...(s.subjects || []).map((x) => x.name)].filter(Boolean);
  return [subjects.join(', '), s.level].filter(Boolean).join(' · ');
}

// The student's homework, latest due date first, and how many works wait to be checked.
export function cardHomework(db, sid) {
  const list = db.homework.filter((h) => h.studentId === sid);
  list.sort((a, b) => (a.due === b.due ? 0 : a.due < b.due ? 1 : -1));
  return { list, submitted: list.filter((h) => h.status === 'submitted').length };
}

// Results never stamped with a moment keep the order they were added in: later is newer.
const momentOf = (r) => (Number.isFinite(r.at) ? r.at : -Infinity);

// The student's test results, newest first: {id, title, date, score: "7/10", tone}.
export function cardTests(db, sid) {
  const out = [];
  for (const t of db.tests) {
    t.results.forEach((r, i) => {
      if (r.studentId === sid) out.push({ r, i, t });
    });
  }
  out.sort((a, b) => {
    if (a.r.date !== b.r.date) return a.r.date < b.r.date ? 1 : -1;
    if (momentOf(a.r) !== momentOf(b.r)) return momentOf(b.r) - momentOf(a.r);
    return b.i - a.i;
  });
  return out.map(({ r, t }) => ({ id: t.id, title: t.title, date: r.date, score: `${r.score}/${r.total}`, tone: scoreTone(r.score, r.total) }));
}

// The grades given at lessons, newest first: what the "Прогресс" tab has to show today.
export function lessonGrades(db, sid) {
  return db.lessons
    .filter((l) => l.studentId === sid && l.status === 'done' && l.grade)
    .sort((a, b) => soonest(b, a))
    .map((l) => ({ date: l.date, grade: l.grade, note: l.note || '' }));
}

// The journal's own board: "/b/" and an identifier of at least 12 letters or digits before "#".
const BUILT_IN = /\/b\/[A-Za-z0-9]{12,}#/;
const WITH_CALL = /&v=1(?:&|$)/;

// How a link reads in the contacts: the journal's board by name, any other by its address, marked
// when it is the tutor's common link rather than the student's own.
export function linkText(url, common) {
  if (BUILT_IN.test(url)) return 'Доска журнала' + (WITH_CALL.test(url) ? ' с видеозвонком' : '');
  return url + (common ? ' (общая)' : '');
}

// The contacts column: [{label, text, url?}] in order phone, parent, video lesson, board.
// server: the journal server's address, "" when none (then no built-in board is offered).
export function contacts(db, s, server) {
  const out = [];
  if (s.phone) out.push({ label: 'Телефон', text: phoneShown(s.phone) });
  if (s.parent) out.push({ label: 'Родитель', text: s.parent });
  const t = db.teacher;
  const { video, board } = linksFor(db, { studentId: s.id }, server);
  if (video) out.push({ label: 'Видеоурок', text: linkText(video, !s.link && video === t.link), url: video });
  if (board) out.push({ label: 'Доска', text: linkText(board, !s.board && board === t.board), url: board });
  return out;
}

// The card's tabs in order, with their counters; on a device in a tutor's role money is not shown.
export function cardTabs({ toMark, submitted }, tutor) {
  const tabs = [
    { id: 'lessons', title: 'Занятия', count: toMark },
    { id: 'progress', title: 'Прогресс', count: 0 },
    { id: 'payments', title: 'Оплаты', count: 0 },
    { id: 'homework', title: 'Задания', count: submitted },
    { id: 'materials', title: 'Материалы', count: 0 },
  ];
  return tutor ? tabs.filter((x) => x.id !== 'payments') : tabs;
}

// The open tab is kept for one student: another student's card starts on "Занятия".
export function openTab(tabs, kept, keptFor, sid) {
  return keptFor === sid && tabs.some((x) => x.id === kept) ? kept : 'lessons';
}

