// The parents' report for a month: what the printed page says, row by row. Always Russian: the
// page is for the parents whatever language the tutor's screens are in.

import { MON_N, fmtDate, fullDate, monthKey } from '../time/dates.js';
import { word, nb, lw, rub } from '../text/words.js';
import { balance } from '../money/balance.js';
import { teacherLine } from './page-parts.js';

const MAX_MONTHS = 12;

// "Март 2026"
export const monthName = (mk) => `${MON_N[Number(mk.slice(5, 7)) - 1]} ${mk.slice(0, 4)}`;

// The months to offer: this month and each month with a lesson of the student, none later than
// this month, newest first.
export function reportMonths(db, s, today) {
  const now = monthKey(today);
  const set = new Set([now]);
  for (const l of db.lessons) if (l.studentId === s.id && monthKey(l.date) <= now) set.add(monthKey(l.date));
  return [...set].sort().reverse().slice(0, MAX_MONTHS);
}

function lessonState(l) {
  if (l.status === 'done') return 'проведён';
  if (l.status === 'missed') return l.noshow ? 'неявка (списан)' : 'пропуск';
  return 'запланирован';
}

export function hwResult(h, today) {
  if (h.status === 'checked') return h.grade ? `оценка ${h.grade}` : 'проверено';
  if (h.status === 'submitted') return 'сдано';
  return h.due < today ? 'не сдано' : 'в работе';
}

const byTime = (a, b) => (a.date + a.time).localeCompare(b.date + b.time);
const oneDecimal = (x) => String(Math.round(x * 10) / 10).replace('.', ',');

function payText(db, s, month) {
  const paid = db.payments.filter((p) => p.studentId === s.id && monthKey(p.date) === month)
    .sort((a, b) => a.date.localeCompare(b.date));
  const first = paid.length
    ? `В этом месяце оплачено: ${paid.map((p) => `${fmtDate(p.date)} — ${nb(p.lessons)} ${lw(p.lessons)}, ${rub(p.amount)}`).join('; ')}.`
    : 'В этом месяце оплат не было.';
  const b = balance(db, s);
  let now;
  if (b > 0) now = `Сейчас оплачено вперёд: ${nb(b)} ${lw(b)}.`;
  else if (b === 0) now = 'Оплаченные уроки закончились.';
  else now = `Долг: ${nb(-b)} ${lw(b)} (${rub(-b * (s.rate || 0))}).`;
  return [first, now];
}

// {docTitle, title, subtitle, figures: [[value, label]], lessons, homework, tests: rows of cells,
// comment, pay: [lines], foot} for student s in month "YYYY-MM".
export function parentReport(db, s, month, comment, today) {
  const lessons = db.lessons.filter((l) => l.studentId === s.id && monthKey(l.date) === month).sort(byTime);
  const done = lessons.filter((l) => l.status === 'done').length;
  const missed = lessons.filter((l) => l.status === 'missed').length;
  // homework counts by its deadline: what was due this month, whenever it was given
  const hw = db.homework.filter((h) => h.studentId === s.id && monthKey(h.due) === month)
    .sort((a, b) => a.due.localeCompare(b.due));
  const handed = hw.filter((h) => h.status !== 'assigned').length;
  const grades = hw.filter((h) => h.status === 'checked' && /^\d$/.test(String(h.grade).trim()))
    .map((h) => Number(String(h.grade).trim()));
  const avg = grades.length ? oneDecimal(grades.reduce((a, g) => a + g, 0) / grades.length) : '—';
  const tests = [];
  for (const t of db.tests) {
    for (const r of t.results) {
      if (r.studentId !== s.id || monthKey(r.date) !== month) continue;
      tests.push([t.title, r.date, `${r.score} из ${r.total} (${Math.round((r.score / (r.total || 1)) * 100)}%)`]);
    }
  }
  tests.sort((a, b) => a[1].localeCompare(b[1]));
  const subject = [s.subject, s.level].filter(Boolean).join(', ');
  return {
    docTitle: `Отчёт ${s.name} ${monthName(month)}`,
    title: 'Отчёт о занятиях',
    subtitle: [s.name, subject, monthName(month)].filter(Boolean).join(' · '),
    figures: [
      [String(done), word(done, 'урок проведён', 'урока проведено', 'уроков проведено')],
      [String(missed), word(missed, 'пропуск', 'пропуска', 'пропусков')],
      [`${handed} из ${hw.length}`, 'заданий сдано'],
      [avg, 'средняя оценка'],
    ],
    lessons: lessons.map((l) => [fmtDate(l.date), l.time, lessonState(l), l.note || '']),
    homework: hw.map((h) => [h.title, fmtDate(h.due), hwResult(h, today), h.comment || '']),
    tests: tests.map(([title, date, score]) => [title, fmtDate(date), score]),
    comment: String(comment || '').trim(),
    pay: payText(db, s, month),
    foot: [teacherLine(db.teacher) || 'Преподаватель', fullDate(today)],
  };
}
