import { test } from 'node:test';
import assert from 'node:assert/strict';
import { studentsShown, listSubtitle, groupNext, memberNames } from '../../src/core/views/students-list.js';
import { blank } from '../../src/core/document/schema.js';

const student = (id, name, extra) => ({ id, name, subject: '', level: '', rate: 1500, archived: false, ...extra });

function journal() {
  const db = blank();
  db.students = [
    student('a', 'Аня Петрова', { subject: 'Математика', level: '7 класс' }),
    student('b', 'Борис Ким', { subject: 'Английский', level: 'ОГЭ' }),
    student('c', 'Вера Смирнова', { subject: 'английский', archived: true }),
    student('d', 'Глеб Орлов', { subject: 'Физика', tid: 't2' }),
  ];
  return db;
}

test('the search: name, subject and level, ignoring case; the archive apart', () => {
  const db = journal();
  const cases = [
    // [filter, archive, ids]
    ['', false, ['a', 'b', 'd']],
    ['   ', false, ['a', 'b', 'd']],
    ['АНГЛ', false, ['b']],
    ['англ', true, ['c']],
    ['ким английский', false, ['b']], // across the joined fields
    ['7 кл', false, ['a']],
    ['огэ', false, ['b']],
    ['никто', false, []],
    ['', true, ['c']],
  ];
  for (const [filter, archive, ids] of cases) {
    assert.deepEqual(studentsShown(db, { filter, archive }).map((s) => s.id), ids, `«${filter}» ${archive}`);
  }
  assert.deepEqual(studentsShown(db, {}, 't2').map((s) => s.id), ['d'], 'a tutor sees his own');
});

test('the subtitle counts the archive only when there is one', () => {
  const db = journal();
  assert.equal(listSubtitle(db), '3 активных · 1 в архиве');
  db.students[2].archived = false;
  assert.equal(listSubtitle(db), '4 активных');
  const counts = [[1, '1 активный'], [2, '2 активных'], [21, '21 активный'], [11, '11 активных'], [0, '0 активных']];
  for (const [n, want] of counts) {
    db.students = Array.from({ length: n }, (_, i) => ({ id: `x${i}`, name: `У ${i}`, archived: false }));
    assert.equal(listSubtitle(db), want);
  }
});

test('a group\'s next lesson is its earliest planned slot from today; members still taught', () => {
  const db = journal();
  const g = { id: 'g1', name: 'Английский', members: ['b', 'c', 'gone', 'a'] };
  const l = (date, time, extra) => ({ id: `${date}${time}`, gid: 'g1', studentId: 'b', date, time, status: 'planned', ...extra });
  db.lessons = [
    l('2025-03-04', '10:00'), // yesterday
    l('2025-03-07', '18:00'),
    l('2025-03-05', '19:00', { status: 'done' }),
    l('2025-03-06', '09:00', { gid: 'g2' }),
    l('2025-03-07', '08:30'),
  ];
  assert.equal(groupNext(db, 'g1', '2025-03-05').id, '2025-03-0708:30');
  assert.equal(groupNext(db, 'g1', '2025-03-08'), undefined);
  assert.deepEqual(memberNames(db, g), ['Борис', 'Аня']);
});
