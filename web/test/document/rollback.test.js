import { test } from 'node:test';
import assert from 'node:assert/strict';
import { attempt } from '../../src/core/document/rollback.js';
import { blank } from '../../src/core/document/schema.js';

test('a change that throws half-way leaves no trace of its first half', () => {
  const db = blank();
  db.students.push({ id: 'a', name: 'Аня', rates: [{ from: '2025-01-01', rate: 1000 }] });
  const before = JSON.stringify(db);
  const out = attempt(db, before, (d) => {
    d.students[0].name = 'Анна';
    d.students[0].rates[0].rate = 2000;
    d.payments.push({ id: 'p' });
    throw new Error('сбой посередине');
  });
  assert.equal(out.error.message, 'сбой посередине');
  assert.equal(JSON.stringify(out.db), before);
  assert.notEqual(out.db, db, 'the half-changed object is dropped');
});

test('a change that succeeds keeps the same document and its result', () => {
  const db = blank();
  const out = attempt(db, JSON.stringify(db), (d) => {
    d.teacher.name = 'Ирина';
    return 42;
  });
  assert.deepEqual([out.db, out.result, out.error], [db, 42, null]);
  assert.equal(db.teacher.name, 'Ирина');
});
