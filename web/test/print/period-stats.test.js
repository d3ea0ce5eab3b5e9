import { test } from 'node:test';
import assert from 'node:assert/strict';
import { periodStats, periodSummary, periodDates, periodPdfName } from '../../src/core/print/period-stats.js';
import { monthSheet } from '../../src/core/print/month-sheet.js';
import { gradeOf, firstSentence } from '../../src/core/print/report-numbers.js';
import { blank } from '../../src/core/document/schema.js';

const TODAY = '2026-10-20';

function journal() {
  const db = blank();
  db.teacher = { ...db.teacher, name: 'Ирина Соколова' };
  db.students = [{ id: 'a', name: 'Аня / Петрова', subject: 'Математика', level: '7 класс', rate: 1500, mocks: [{ id: 'm1', date: '2026-10-01', name: 'ОГЭ осень', score: 20, max: 31, lost: '' }] }];
  const l = (id, date, status, note = '', grade = '') => ({ id, studentId: 'a', date, time: '16:00', dur: 60, status, note, grade, charge: 1 });
  db.lessons = [
    l('1', '2026-09-02', 'done', 'Дроби. Сложение и вычитание', '5'),
    l('2', '2026-09-09', 'done', 'Дроби! Ещё раз', '4,5'),
    l('3', '2026-09-16', 'missed'),
    l('4', '2026-10-07', 'done', 'Проценты\nзадачи 1–5', 'хорошо'),
    l('5', '2026-10-14', 'missed', 'не пришёл'),
    l('6', '2026-10-28', 'planned'),
    l('7', '2026-08-30', 'done', 'До периода', '2'),
    { ...l('8', '2026-09-05', 'done', 'Чужой урок', '3'), studentId: 'b' },
  ];
  const h = (id, due, status, grade = '') => ({ id, studentId: 'a', title: `Задание ${id}\nвторая строка`, due, status, grade, comment: '' });
  db.homework = [h('h1', '2026-09-10', 'checked', '3'), h('h2', '2026-10-10', 'assigned'), h('h3', '2026-10-12', 'submitted'), h('h4', '2026-10-25', 'assigned')];
  db.tests = [
    { id: 't1', title: 'Дроби', questions: [], results: [{ studentId: 'a', score: 3, total: 4, date: '2026-09-20' }, { studentId: 'a', score: 1, total: 2, date: '2026-10-02' }] },
    { id: 't2', title: 'Пробник', mock: { exam: 'ОГЭ', subject: 'Математика' }, questions: [], results: [{ studentId: 'a', score: 9, total: 10, date: '2026-09-30' }] },
  ];
  return db;
}

test('a period counts only its own days up to today, with its months, topics and results', () => {
  const db = journal();
  const st = periodStats(db, db.students[0], '2026-09-01', '2026-10-31', TODAY);
  assert.deepEqual(
    { to: st.to, open: st.open, lessons: st.lessons, done: st.done, missed: st.missed, given: st.given, handed: st.handed, grade: st.grade, attendance: st.attendance },
    // planned lesson and homework after today are not counted; "хорошо" is no grade
    { to: TODAY, open: true, lessons: 5, done: 3, missed: 2, given: 3, handed: 2, grade: 4.2, attendance: 60 },
  );
  assert.deepEqual(st.months, [
    { month: '2026-09', done: 2, missed: 1, grade: 4.2 },
    { month: '2026-10', done: 1, missed: 1, grade: null },
  ]);
  assert.deepEqual(st.topics, ['Дроби', 'Проценты']);
  assert.deepEqual(st.tests.map((r) => [r.title, r.percent]), [['Дроби', 75], ['Дроби', 50]]);
  assert.equal(st.testPercent, 63);
  assert.deepEqual(st.mocks.map((r) => [r.date, r.title, r.score, r.total]), [['2026-09-30', 'Пробник', 9, 10], ['2026-10-01', 'ОГЭ осень', 20, 31]]);
  assert.equal(periodSummary(st), 'За период: уроков 3, пропусков 2, тем 2, средняя оценка 4,2');
  assert.equal(periodDates(st), '1 сентября 2026 — 20 октября 2026');
  assert.equal(periodPdfName('I четверть 2026/27', db.students[0].name), 'Отчёт — I четверть 2026-27 — Аня - Петрова.pdf');
});

test('a period still to come has no months and an empty page', () => {
  const db = journal();
  const st = periodStats(db, db.students[0], '2027-01-01', '2027-03-31', TODAY);
  assert.deepEqual({ open: st.open, lessons: st.lessons, months: st.months, topics: st.topics, tests: st.tests, mocks: st.mocks, attendance: st.attendance, grade: st.grade },
    { open: false, lessons: 0, months: [], topics: [], tests: [], mocks: [], attendance: null, grade: null });
  assert.equal(periodSummary(st), 'За этот период проведённых уроков нет — отчёт будет пустым.');
  assert.equal(periodDates(st), '1 января 2027 — 31 марта 2027');
});

test('grades and topics are read out of free text', () => {
  for (const [text, g] of [['5', 5], ['4,5', 4.5], ['4.5 за урок', 4.5], [' 3 ', 3], ['0', null], ['6', null], ['хорошо', null], ['', null], [undefined, null], ['12', null]]) {
    assert.equal(gradeOf(text), g, String(text));
  }
  for (const [note, first] of [['Дроби. Сложение', 'Дроби'], ['Корни?  Да', 'Корни'], ['Тема\nвторая', 'Тема'], ['3.5 часа разбирали', '3.5 часа разбирали'], ['  ', '']]) {
    assert.equal(firstSentence(note), first, note);
  }
});

test('the month page counts homework by its deadline and charts six months of grades', () => {
  const db = journal();
  const m = monthSheet(db, db.students[0], '2026-09', TODAY);
  assert.deepEqual({ head: m.head, subject: m.subject, done: m.done, missed: m.missed, homework: m.homework, grade: m.grade, topics: m.topics, tests: m.tests, foot: m.foot, file: m.file }, {
    head: 'Отчёт о занятиях · сентябрь 2026',
    subject: 'Математика · 7 класс   ·   репетитор Ирина Соколова',
    done: 2, missed: 1, homework: '1/1', grade: 4.8,
    topics: ['Дроби'],
    tests: ['«Дроби» — 3 из 4', '«Пробник» — 9 из 10'],
    foot: 'Урокодел · 20 октября 2026 г.',
    file: 'Отчёт сентябрь 2026 — Аня - Петрова.pdf',
  });
  assert.deepEqual(m.hw, [{ task: 'Задание h1', result: 'оценка 3' }]);
  assert.deepEqual(m.chart.map((c) => [c.month, c.lesson, c.homework]),
    [['2026-04', null, null], ['2026-05', null, null], ['2026-06', null, null], ['2026-07', null, null], ['2026-08', 2, null], ['2026-09', 4.8, 3]]);
  const empty = monthSheet(db, db.students[0], '2025-01', TODAY);
  assert.deepEqual([empty.chart, empty.homework, empty.grade, empty.done], [null, '—', null, 0]);
});
