import { test } from 'node:test';
import assert from 'node:assert/strict';
import { slotOf } from '../../src/core/teaching/slots.js';
import { blank } from '../../src/core/document/schema.js';

const L = (id, studentId, gid, date, time) => ({ id, studentId, gid, date, time, dur: 60, status: 'planned' });

function journal() {
  const db = blank();
  db.students = [{ id: 'a', name: 'Аня' }, { id: 'b', name: 'Боря' }];
  db.lessons = [
    L('g-b', 'b', 'g', '2025-03-10', '10:00'),
    L('g-a', 'a', 'g', '2025-03-10', '10:00'),
    L('h-a', 'a', 'h', '2025-03-10', '10:00'), // another group at the same time
    L('g-later', 'a', 'g', '2025-03-10', '11:00'),
    L('g-next-week', 'a', 'g', '2025-03-17', '10:00'),
    L('solo', 'a', undefined, '2025-03-10', '10:00'),
  ];
  return db;
}

test('a slot is its group, date and time together', () => {
  const db = journal();
  const ids = (id) => slotOf(db, db.lessons.find((l) => l.id === id)).map((l) => l.id);
  const cases = [
    ['g-a', ['g-b', 'g-a']],
    ['h-a', ['h-a']],
    ['g-later', ['g-later']],
    ['g-next-week', ['g-next-week']],
    ['solo', ['solo']],
  ];
  for (const [id, want] of cases) assert.deepEqual(ids(id), want, id);
});

test('the slot handed out is the caller\'s own: sorting it changes no later answer', () => {
  const db = journal();
  const first = slotOf(db, db.lessons[0]);
  first.sort((x, y) => x.studentId.localeCompare(y.studentId)).pop();
  assert.deepEqual(slotOf(db, db.lessons[0]).map((l) => l.id), ['g-b', 'g-a']);
});
