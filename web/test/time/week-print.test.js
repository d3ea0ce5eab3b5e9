import { test } from 'node:test';
import assert from 'node:assert/strict';
import { weekPrint } from '../../src/core/time/week-print.js';
import { blank } from '../../src/core/document/schema.js';

const MONDAY = '2025-03-03';

function journal() {
  const db = blank();
  db.teacher = { name: 'Ирина Соколова', phone: '+7 900 000-00-00' };
  db.students = [
    { id: 'a', name: 'Аня Петрова', subject: 'Математика', subjects: [{ id: 'x', name: 'Физика' }] },
    { id: 'b', name: 'Боря Ким', subject: 'Английский' },
    { id: 'c', name: 'Вера Смирнова', subject: 'Английский' },
  ];
  db.groups = [{ id: 'g', name: '7А', subject: 'Английский', members: ['a', 'b', 'c'] }];
  const l = (id, studentId, date, time, extra = {}) => ({ id, studentId, date, time, dur: 60, status: 'planned', ...extra });
  db.lessons = [
    l('t2', 'a', '2025-03-04', '18:00', { subj: 'x', dur: 90 }),
    l('t1', 'b', '2025-03-04', '09:00', { status: 'done' }),
    // a group slot of three with one excused: one row, three people
    l('g1', 'a', '2025-03-06', '15:00', { gid: 'g', status: 'missed' }),
    l('g2', 'b', '2025-03-06', '15:00', { gid: 'g' }),
    l('g3', 'c', '2025-03-06', '15:00', { gid: 'g' }),
    l('m', 'c', '2025-03-07', '12:00', { status: 'missed', noshow: true }), // absences are not printed
    l('z', 'gone', '2025-03-08', '12:00'), // nor lessons of removed students
    l('n', 'a', '2025-03-10', '12:00'), // next week
  ];
  return db;
}

test('the printed week: a row a lesson, the day named once, a group once, a free day as "выходной"', () => {
  const p = weekPrint(journal(), MONDAY);
  assert.equal(p.docTitle, 'Расписание 3 марта–9 марта');
  assert.equal(p.title, 'Расписание на неделю');
  assert.equal(p.subtitle, '3 марта — 9 марта 2025 · 3 урока · Ирина Соколова · +7 900 000-00-00');
  assert.deepEqual(p.rows, [
    ['Пн, 3 марта', '', 'выходной', '', ''],
    ['Вт, 4 марта', '09:00–10:00', 'Боря Ким', 'Английский', '60'],
    ['', '18:00–19:30', 'Аня Петрова', 'Физика', '90'],
    ['Ср, 5 марта', '', 'выходной', '', ''],
    ['Чт, 6 марта', '15:00–16:00', 'Группа «7А» (3 чел.)', 'Английский', '60'],
    ['Пт, 7 марта', '', 'выходной', '', ''],
    ['Сб, 8 марта', '', 'выходной', '', ''],
    ['Вс, 9 марта', '', 'выходной', '', ''],
  ]);
});

test('the teacher line is left out when the journal has neither name nor phone', () => {
  const db = journal();
  db.teacher = {};
  assert.equal(weekPrint(db, MONDAY).subtitle, '3 марта — 9 марта 2025 · 3 урока');
});
