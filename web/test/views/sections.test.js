import { test } from 'node:test';
import assert from 'node:assert/strict';
import { SECTIONS, navCounters, hiddenCount, sectionOf } from '../../src/core/views/sections.js';
import { blank } from '../../src/core/document/schema.js';
import { mutating } from '../../src/core/document/derived.js';

const TODAY = '2025-03-05';

function journal() {
  const db = blank();
  db.students = [{ id: 'a', name: 'Аня' }];
  const lesson = (id, studentId, date, status) => ({ id, studentId, date, time: '10:00', status });
  db.lessons = [
    lesson('l1', 'a', '2025-03-04', 'planned'), // counts
    lesson('l2', 'a', '2025-03-01', 'planned'), // counts
    lesson('l3', 'a', TODAY, 'planned'), // today: not yet past
    lesson('l4', 'a', '2025-03-04', 'done'),
    lesson('l5', 'a', '2025-03-04', 'missed'),
    lesson('l6', 'gone', '2025-03-04', 'planned'), // its student no longer exists
  ];
  db.homework = [{ status: 'submitted' }, { status: 'submitted' }, { status: 'checked' }, { status: 'assigned' }];
  return db;
}

test('counters count unmarked past lessons, submitted homework and students at 0 or in debt; zeros are left out', () => {
  assert.deepEqual(navCounters(journal(), TODAY), { today: 2, homework: 2, students: 1 }, 'Аня has paid nothing: balance 0');
  assert.deepEqual(navCounters(blank(), TODAY), {});
});

test('the students counter: active students at 0 or below, plus new booking requests', () => {
  const db = journal();
  db.students.push(
    { id: 'b', name: 'Боря', start: 2 }, // paid ahead: not counted
    { id: 'c', name: 'Вера', start: -1 }, // in debt
    { id: 'd', name: 'Гоша', start: -3, archived: true }, // archived: not counted
    { id: 'e', name: 'Даня', start: 0.5 }, // half a lesson left: not counted
  );
  db.leads = [{ status: 'new' }, { status: 'done' }, { status: 'new' }];
  assert.equal(navCounters(db, TODAY).students, 2 + 2);
  mutating(db, (d) => d.payments.push({ id: 'p', studentId: 'a', lessons: 4, amount: 6000 }));
  assert.equal(navCounters(db, TODAY).students, 1 + 2, 'a payment takes Аня off the count');
});

test('the "Ещё" counter is the sum of the sections a narrow window hides', () => {
  const c = navCounters(journal(), TODAY);
  assert.equal(hiddenCount(c), 2, 'homework is hidden, today is not');
  assert.equal(hiddenCount({ today: 4, students: 1, chat: 3, homework: 2 }), 5);
});

test('section order gives the shortcuts; sub-screens belong to their section', () => {
  assert.equal(SECTIONS[8].id, 'school', 'Ctrl+9');
  assert.equal(SECTIONS[9].id, 'data', 'no Ctrl+digit reaches it');
  assert.deepEqual(SECTIONS.filter((s) => s.main).map((s) => s.id), ['today', 'schedule', 'students', 'payments']);
  assert.equal(sectionOf('student'), 'students');
  assert.equal(sectionOf('course'), 'school');
  assert.equal(sectionOf('stats'), 'stats');
});
