// What the one-page PDF of a month says about one student: the picture's texts and numbers.

import { monthKey, fullDate } from '../time/dates.js';
import { gradeOf, mean, topicsOf } from './report-numbers.js';
import { monthName, hwResult } from './parent-report.js';
import { printFileName } from './page-parts.js';

const CHART_MONTHS = 6;
const MAX_TOPICS = 8;
const MAX_HOMEWORK = 6;
const MAX_TESTS = 4;

// The month key n months before mk.
function monthBack(mk, n) {
  const i = Number(mk.slice(0, 4)) * 12 + Number(mk.slice(5, 7)) - 1 - n;
  return `${Math.floor(i / 12)}-${String((i % 12) + 1).padStart(2, '0')}`;
}

// "{subject} · {level}   ·   репетитор {teacher}", leaving out what is not filled in.
export function subjectLine(s, teacher) {
  const subject = [s.subject, s.level].filter(Boolean).join(' · ');
  const who = teacher && teacher.name ? `репетитор ${teacher.name}` : '';
  return [subject, who].filter(Boolean).join('   ·   ');
}

// "Отчёт март 2026 — Аня Петрова.pdf"
export const reportPdfName = (mk, name) => printFileName(`Отчёт ${monthName(mk).toLowerCase()} — ${name}.pdf`);

// {head, name, subject, done, missed, homework ("3/4" or "—"), grade, chart: [{month, lesson,
// homework}] or null, topics, hw: [{task, result}], tests, foot, file} for student s in month mk.
export function monthSheet(db, s, mk, today) {
  const mine = (date, m = mk) => monthKey(date) === m;
  const lessons = db.lessons.filter((l) => l.studentId === s.id);
  const hw = db.homework.filter((h) => h.studentId === s.id);
  const lessonGrade = (m) => mean(lessons.filter((l) => l.status === 'done' && mine(l.date, m)).map((l) => gradeOf(l.grade)).filter((g) => g !== null));
  const hwGrade = (m) => mean(hw.filter((h) => h.status === 'checked' && mine(h.due, m)).map((h) => gradeOf(h.grade)).filter((g) => g !== null));
  const chart = Array.from({ length: CHART_MONTHS }, (_, i) => monthBack(mk, CHART_MONTHS - 1 - i))
    .map((m) => ({ month: m, lesson: lessonGrade(m), homework: hwGrade(m) }));
  const month = lessons.filter((l) => mine(l.date));
  // homework counts by its deadline: what was due this month, whenever it was given
  const due = hw.filter((h) => mine(h.due)).sort((a, b) => a.due.localeCompare(b.due));
  const tests = [];
  for (const t of db.tests) {
    for (const r of t.results) if (r.studentId === s.id && mine(r.date)) tests.push({ date: r.date, text: `«${t.title}» — ${r.score} из ${r.total}` });
  }
  const title = monthName(mk).toLowerCase();
  return {
    head: `Отчёт о занятиях · ${title}`,
    name: s.name,
    subject: subjectLine(s, db.teacher),
    done: month.filter((l) => l.status === 'done').length,
    missed: month.filter((l) => l.status === 'missed').length,
    homework: due.length ? `${due.filter((h) => h.status === 'checked').length}/${due.length}` : '—',
    grade: lessonGrade(mk),
    chart: chart.some((c) => c.lesson !== null || c.homework !== null) ? chart : null,
    topics: topicsOf(month).slice(0, MAX_TOPICS),
    hw: due.slice(0, MAX_HOMEWORK).map((h) => ({ task: String(h.title).split('\n')[0].trim(), result: hwResult(h, today) })),
    tests: tests.sort((a, b) => a.date.localeCompare(b.date)).slice(0, MAX_TESTS).map((t) => t.text),
    foot: `Урокодел · ${fullDate(today)}`,
    file: reportPdfName(mk, s.name),
  };
}
