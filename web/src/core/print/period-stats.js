// What a report for a period says about one student, counting only days up to today.

import { monthKey, fmtDate } from '../time/dates.js';
import { gradeOf, gradeText, mean, topicsOf } from './report-numbers.js';
import { printFileName } from './page-parts.js';
import { repeatHint } from '../views/today-repeat.js';

const MAX_MONTHS = 12;

function monthsBetween(from, to) {
  const out = [];
  let [y, m] = [Number(from.slice(0, 4)), Number(from.slice(5, 7))];
  for (let mk = monthKey(from); mk <= monthKey(to); mk = `${y}-${String(m).padStart(2, '0')}`) {
    out.push(mk);
    m += 1;
    if (m > 12) [y, m] = [y + 1, 1];
  }
  return out.slice(-MAX_MONTHS);
}

const percentOf = (r) => Math.round((r.score / (r.total || 1)) * 100);

// The results of tests and mock exams in the period, oldest first: {date, title, score, total, percent}.
function results(db, s, inside) {
  const tests = [];
  const mocks = [];
  for (const t of db.tests) {
    for (const r of t.results) {
      if (r.studentId !== s.id || !inside(r.date)) continue;
      (t.mock ? mocks : tests).push({ date: r.date, title: t.title, score: r.score, total: r.total, percent: percentOf(r) });
    }
  }
  for (const m of s.mocks || []) {
    if (inside(m.date)) mocks.push({ date: m.date, title: m.name, score: m.score, total: m.max, percent: percentOf({ score: m.score, total: m.max }) });
  }
  const byDate = (a, b) => a.date.localeCompare(b.date);
  return { tests: tests.sort(byDate), mocks: mocks.sort(byDate) };
}

// {from, to (the last day counted: today while the period runs), open (false before it begins), lessons, done, missed,
// given, handed, grade, attendance (whole percent or null), months: [{month, done, missed, grade}],
// topics, tests, mocks, testPercent, repeat} for student s from "from" to "to".
export function periodStats(db, s, from, to, today) {
  const last = to < today ? to : today;
  const open = from <= last;
  const inside = (date) => open && date >= from && date <= last;
  const lessons = db.lessons.filter((l) => l.studentId === s.id && inside(l.date));
  const done = lessons.filter((l) => l.status === 'done');
  const missed = lessons.filter((l) => l.status === 'missed');
  // homework counts by its deadline, whenever it was given
  const hw = db.homework.filter((h) => h.studentId === s.id && inside(h.due));
  const graded = [
    ...done.map((l) => ({ date: l.date, g: gradeOf(l.grade) })),
    ...hw.filter((h) => h.status === 'checked').map((h) => ({ date: h.due, g: gradeOf(h.grade) })),
  ].filter((x) => x.g !== null);
  const months = open ? monthsBetween(from, last).map((month) => ({
    month,
    done: done.filter((l) => monthKey(l.date) === month).length,
    missed: missed.filter((l) => monthKey(l.date) === month).length,
    grade: mean(graded.filter((x) => monthKey(x.date) === month).map((x) => x.g)),
  })) : [];
  const seen = done.length + missed.length;
  const { tests, mocks } = results(db, s, inside);
  return {
    from,
    to: open ? last : to,
    open,
    lessons: lessons.length,
    done: done.length,
    missed: missed.length,
    given: hw.length,
    handed: hw.filter((h) => h.status !== 'assigned').length,
    grade: mean(graded.map((x) => x.g)),
    attendance: seen ? Math.round((done.length / seen) * 100) : null,
    months,
    topics: topicsOf(done),
    tests,
    mocks,
    testPercent: tests.length ? Math.round(tests.reduce((a, r) => a + r.percent, 0) / tests.length) : null,
    repeat: repeatHint(db, s, today),
  };
}

// The dialog's line about what the report will hold.
export function periodSummary(st) {
  if (!st.done) return 'За этот период проведённых уроков нет — отчёт будет пустым.';
  const g = st.grade === null ? '' : `, средняя оценка ${gradeText(st.grade)}`;
  return `За период: уроков ${st.done}, пропусков ${st.missed}, тем ${st.topics.length}${g}`;
}

// "1 сентября 2025 — 20 октября 2025": up to today while the period runs.
export const periodDates = (st) => `${fmtDate(st.from)} ${st.from.slice(0, 4)} — ${fmtDate(st.to)} ${st.to.slice(0, 4)}`;

export const periodPdfName = (period, name) => printFileName(`Отчёт — ${period} — ${name}.pdf`);
