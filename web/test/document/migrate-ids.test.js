// The identifier rule and the rule for records of students that are gone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { migrate, migrateWithReport } from '../../src/core/document/migrate.js';

const ENV = { today: '2025-03-05', now: Date.UTC(2025, 2, 5, 9) };
const A = 'm1a2b3c4stud000a';
const B = 'm1a2b3c4stud000b';
const lesson = (x) => ({ date: '2025-03-05', time: '10:00', ...x });

test('two students with one identifier: the second gets a new one, the records stay with the first', () => {
  const doc = migrate({
    v: 2,
    students: [{ id: A, name: 'Первая' }, { id: A, name: 'Вторая' }],
    lessons: [lesson({ id: 'l1', studentId: A })],
    payments: [{ id: 'p1', studentId: A, lessons: 4 }],
  }, ENV);
  assert.equal(doc.students[0].id, A);
  assert.notEqual(doc.students[1].id, A);
  assert.equal(doc.lessons[0].studentId, A);
  assert.equal(doc.payments[0].studentId, A);
});

test('replacement identifiers depend on the input only', () => {
  const input = { v: 2, students: [{ id: A }, { id: A }, {}], lessons: [lesson({ studentId: A }), lesson({ id: A, studentId: A })] };
  const one = migrate(input, ENV);
  const two = migrate(structuredClone(input), { today: '2031-12-31', now: Date.UTC(2031, 11, 31) });
  assert.deepEqual(two.students.map((s) => s.id), one.students.map((s) => s.id));
  assert.deepEqual(two.lessons.map((l) => l.id), one.lessons.map((l) => l.id));
  assert.ok(one.students[1].id.startsWith(A.slice(0, 8)), 'a replacement keeps the time part');
});

test('records of a deleted student are dropped and counted', () => {
  const { doc, report } = migrateWithReport({
    v: 2,
    students: [{ id: A }],
    lessons: [lesson({ studentId: A }), lesson({ studentId: B }), lesson({ studentId: '' })],
    payments: [{ studentId: B, amount: 5000 }, { studentId: A }],
    homework: [{ studentId: B }],
    notes: [{ studentId: B, text: 'x' }],
  }, ENV);
  assert.deepEqual(doc.lessons.map((l) => l.studentId), [A, '']);
  assert.deepEqual(doc.payments.map((p) => p.studentId), [A]);
  assert.deepEqual(doc.homework, []);
  assert.equal(doc.notes.length, 1, 'only lessons, payments and homework follow the rule');
  assert.deepEqual(report.dropped, { lessons: { orphan: 1 }, payments: { orphan: 1 }, homework: { orphan: 1 } });
  assert.equal(report.studentsDamaged, false);
});

test('without any student nothing is dropped', () => {
  const doc = migrate({ v: 2, payments: [{ studentId: B, amount: 5000 }], lessons: [lesson({ studentId: B })] }, ENV);
  assert.equal(doc.payments.length, 1);
  assert.equal(doc.lessons.length, 1);
});

test('a student lost to damage comes back as a card with its records', () => {
  // each way a student record can be lost: not an object, or without a usable identifier
  const damaged = [null, 'Вторая', ['x'], { name: 'Вторая' }, { id: { x: 1 }, name: 'Вторая' }, { id: '', name: 'Вторая' }];
  for (const lost of damaged) {
    const label = JSON.stringify(lost);
    const input = {
      v: 2,
      students: [{ id: A, name: 'Первая' }, lost],
      lessons: [lesson({ studentId: B }), lesson({ studentId: 'C' })],
      payments: [{ studentId: B, amount: 5000 }, { studentId: A, amount: 1000 }],
      homework: [{ studentId: B }],
      groups: [{ members: [A, B] }],
    };
    const { doc, report } = migrateWithReport(input, ENV);
    assert.equal(report.studentsDamaged, true, label);
    assert.deepEqual(doc.payments.map((p) => p.amount), [5000, 1000], label);
    assert.equal(doc.lessons.length, 2, label);
    assert.equal(doc.homework.length, 1, label);
    const back = doc.students.filter((s) => s.id === B || s.id === 'C');
    assert.deepEqual(back.map((s) => [s.id, s.name, s.archived]), [[B, 'Без имени', false], ['C', 'Без имени', false]], label);
    assert.deepEqual(doc.groups[0].members, [A, B], label);
    assert.deepEqual(report.restored, { students: 2, lessons: 2, payments: 1, homework: 1 }, label);
    assert.equal(report.dropped.payments, undefined, label);
    // the choice holds when the journal is migrated again, now without any sign of damage
    const again = migrateWithReport(doc, ENV);
    assert.deepEqual(again.doc, doc, label);
    assert.equal(again.report.studentsDamaged, false, label);
  }
  // a students list that is not a list: every student referred to comes back
  const { doc, report } = migrateWithReport({ v: 2, students: { a: { id: A } }, payments: [{ studentId: B }, { studentId: '' }] }, ENV);
  assert.deepEqual(doc.students.map((s) => s.id), [B]);
  assert.equal(doc.payments.length, 2);
  assert.equal(report.studentsDamaged, true);
  assert.deepEqual(report.dropped.students, { notList: 1 });
});

test('an identifier written as a number keeps its records', () => {
  const { doc, report } = migrateWithReport({ v: 2, students: [{ id: 17, name: 'Маша' }], lessons: [lesson({ studentId: 17 })], payments: [{ studentId: '17' }] }, ENV);
  assert.equal(doc.students[0].id, '17');
  assert.deepEqual([doc.lessons[0].studentId, doc.payments[0].studentId], ['17', '17']);
  assert.equal(report.studentsDamaged, false);
});

test('a student identifier reused by a nested record stays with the student', () => {
  const doc = migrate({
    v: 2,
    students: [{ id: A, mocks: [{ id: B, date: '2025-01-01' }] }, { id: B }],
    lessons: [lesson({ studentId: B })],
  }, ENV);
  assert.equal(doc.students[1].id, B);
  assert.notEqual(doc.students[0].mocks[0].id, B);
  assert.equal(doc.lessons.length, 1);
});

test('the report counts what was dropped and why', () => {
  const { report } = migrateWithReport({
    v: 2,
    students: [{ id: A }, { id: A }],
    lessons: [lesson({ studentId: A, time: '9:00' }), 5, lesson({ studentId: A })],
    feed: Array.from({ length: 102 }, (_, i) => ({ at: i })),
    shares: [{ id: 'abcdef', kind: 'cab' }, { id: 'abcdef', kind: 'cab' }],
  }, ENV);
  assert.deepEqual(report.dropped, {
    lessons: { invalid: 1, notObject: 1 },
    feed: { limit: 2 },
    shares: { duplicate: 1 },
  });
  // the second student, the lesson and the 100 feed entries kept had no usable identifier;
  // the entries cut by the limit claim none
  assert.equal(report.newIds, 1 + 1 + 100);
});
