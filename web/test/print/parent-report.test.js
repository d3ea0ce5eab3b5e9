import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reportMonths, parentReport } from '../../src/core/print/parent-report.js';
import { blank } from '../../src/core/document/schema.js';

const TODAY = '2026-03-20';

function journal(extra = {}) {
  const db = blank();
  db.teacher = { ...db.teacher, name: 'Ирина Соколова', phone: '89001234567' };
  db.students = [{ id: 'a', name: 'Аня <b>Петрова</b>', subject: 'Математика', level: '7 класс', rate: 1500 }];
  const l = (id, date, time, status, extra2 = {}) => ({ id, studentId: 'a', date, time, dur: 60, status, note: '', ...extra2 });
  db.lessons = [
    l('1', '2026-03-10', '16:00', 'done', { note: 'Дроби', charge: 1 }),
    l('2', '2026-03-03', '16:00', 'done', { note: 'Проценты', charge: 1 }),
    l('3', '2026-03-05', '16:00', 'missed'),
    l('4', '2026-03-12', '16:00', 'missed', { noshow: true, charge: 1 }),
    l('5', '2026-03-26', '16:00', 'planned'),
    l('6', '2025-11-05', '16:00', 'done', { charge: 1 }),
    l('7', '2026-05-05', '16:00', 'planned'),
    { ...l('8', '2026-03-06', '10:00', 'done'), studentId: 'other' },
  ];
  const h = (id, due, status, grade = '', extra2 = {}) => ({ id, studentId: 'a', title: `Задание ${id}\nвторая строка`, due, status, grade, comment: '', ...extra2 });
  db.homework = [
    h('h1', '2026-03-15', 'checked', '5', { comment: 'молодец' }),
    h('h2', '2026-03-02', 'checked', '4'),
    h('h3', '2026-03-18', 'checked', 'зачёт'),
    h('h4', '2026-03-19', 'assigned'),
    h('h5', '2026-03-25', 'assigned'),
    h('h6', '2026-03-21', 'submitted'),
    h('h7', '2026-02-27', 'checked', '2'), // given in March? due in February: not this month
    h('h8', '2026-03-16', 'checked'),
  ];
  db.tests = [{ id: 't', title: 'Дроби', questions: [], results: [
    { studentId: 'a', score: 7, total: 9, date: '2026-03-11' }, { studentId: 'a', score: 1, total: 2, date: '2026-02-11' }] }];
  db.payments = [
    { id: 'p1', studentId: 'a', date: '2026-03-01', lessons: 4, amount: 6000 },
    { id: 'p2', studentId: 'a', date: '2026-02-01', lessons: 1.5, amount: 2250 },
  ];
  Object.assign(db, extra);
  return db;
}

test('months offered: this month and months with lessons, none later, newest first, at most twelve', () => {
  const db = journal();
  assert.deepEqual(reportMonths(db, db.students[0], TODAY), ['2026-03', '2025-11']);
  assert.deepEqual(reportMonths(db, db.students[0], '2026-06-01'), ['2026-06', '2026-05', '2026-03', '2025-11']);
  db.lessons = Array.from({ length: 20 }, (_, i) => ({ id: `m${i}`, studentId: 'a', date: `${2024 + Math.floor(i / 12)}-${String((i % 12) + 1).padStart(2, '0')}-01`, time: '10:00', status: 'done' }));
  const many = reportMonths(db, db.students[0], TODAY);
  assert.equal(many.length, 12);
  assert.deepEqual([many[0], many[1], many[11]], ['2026-03', '2025-08', '2024-10']);
});

test('the month report: figures, lessons in time order, homework by deadline, tests, payments and the foot', () => {
  const db = journal();
  const r = parentReport(db, db.students[0], '2026-03', '  Стала увереннее  ', TODAY);
  assert.equal(r.docTitle, 'Отчёт Аня <b>Петрова</b> Март 2026');
  assert.equal(r.subtitle, 'Аня <b>Петрова</b> · Математика, 7 класс · Март 2026');
  assert.deepEqual(r.figures, [['2', 'урока проведено'], ['2', 'пропуска'], ['5 из 7', 'заданий сдано'], ['4,5', 'средняя оценка']]);
  assert.deepEqual(r.lessons, [
    ['3 марта', '16:00', 'проведён', 'Проценты'], ['5 марта', '16:00', 'пропуск', ''], ['10 марта', '16:00', 'проведён', 'Дроби'],
    ['12 марта', '16:00', 'неявка (списан)', ''], ['26 марта', '16:00', 'запланирован', '']]);
  assert.deepEqual(r.homework.map((x) => [x[1], x[2], x[3]]), [
    ['2 марта', 'оценка 4', ''], ['15 марта', 'оценка 5', 'молодец'], ['16 марта', 'проверено', ''], ['18 марта', 'оценка зачёт', ''],
    ['19 марта', 'не сдано', ''], ['21 марта', 'сдано', ''], ['25 марта', 'в работе', '']]);
  assert.deepEqual(r.tests, [['Дроби', '11 марта', '7 из 9 (78%)']]);
  assert.equal(r.comment, 'Стала увереннее');
  assert.equal(r.pay[0], 'В этом месяце оплачено: 1 марта — 4 урока, 6\u00a0000\u00a0₽.');
  assert.deepEqual(r.foot, ['Ирина Соколова · +7 900 123-45-67', '20 марта 2026 г.']);
});

test('the payment lines: none this month; paid ahead, used up, or a debt in lessons and money', () => {
  const charged = (n) => Array.from({ length: n }, (_, i) => ({ id: `c${i}`, studentId: 'a', date: '2026-01-10', time: '10:00', status: 'done', charge: 1 }));
  const cases = [
    [[], [{ id: 'p', studentId: 'a', date: '2026-01-01', lessons: 2.5, amount: 1 }], 'Сейчас оплачено вперёд: 2,5 урока.'],
    [charged(2), [{ id: 'p', studentId: 'a', date: '2026-01-01', lessons: 2, amount: 1 }], 'Оплаченные уроки закончились.'],
    [charged(3), [], 'Долг: 3 урока (4\u00a0500\u00a0₽).'],
  ];
  for (const [lessons, payments, line] of cases) {
    const db = journal({ lessons, payments });
    const r = parentReport(db, db.students[0], '2026-03', '', TODAY);
    assert.deepEqual(r.pay, ['В этом месяце оплат не было.', line]);
  }
  const none = journal({ lessons: [], homework: [], tests: [], payments: [] });
  none.teacher = { ...none.teacher, name: '', phone: '' };
  const r = parentReport(none, none.students[0], '2026-03', '', TODAY);
  assert.deepEqual(r.figures, [['0', 'уроков проведено'], ['0', 'пропусков'], ['0 из 0', 'заданий сдано'], ['—', 'средняя оценка']]);
  assert.equal(r.foot[0], 'Преподаватель');
});
