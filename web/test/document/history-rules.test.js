import { test } from 'node:test';
import assert from 'node:assert/strict';
import { histExpired, histId, histMeta, newestFirst, HIST_KEEP } from '../../src/core/document/history-rules.js';
import { blank } from '../../src/core/document/schema.js';

const DAY = 86400000;
const day = (n) => ({ id: `day:${n}`, kind: 'day', at: n * DAY });
const man = (n) => ({ id: `man:${n}`, kind: 'manual', at: n * DAY + 1 });
const before = (n) => ({ id: `before:${n}`, kind: 'before', at: n * DAY + 2 });
const range = (a, b) => Array.from({ length: b - a + 1 }, (_, i) => a + i);

test('the 31st day removes the oldest day record and never a manual or before one', () => {
  const records = [...range(1, 31).map(day), man(0), before(0), ...range(1, 4).map(man), ...range(1, 4).map(before)];
  assert.deepEqual(histExpired(records), ['day:1']);
});

test('manual and before records are kept five each, apart from each other', () => {
  const records = [...range(1, 6).map(man), ...range(7, 20).map(before), day(30)];
  assert.deepEqual(histExpired(records).sort(), [
    ...range(7, 15).map((n) => `before:${n}`), 'man:1',
  ].sort());
  assert.deepEqual(histExpired([...range(1, HIST_KEEP).map(day), ...range(1, 5).map(man)]), []);
});

test('record names and the list order', () => {
  assert.equal(histId('day', '2025-03-05', 123), 'day:2025-03-05');
  assert.equal(histId('manual', '2025-03-05', 1741180000000), 'man:1741180000000');
  assert.equal(histId('before', '2025-03-05', 1741180000000), 'before:1741180000000');
  assert.deepEqual(newestFirst([day(1), man(3), before(2)]).map((r) => r.id), ['man:3', 'before:2', 'day:1']);
});

test('a record counts students that are not archived', () => {
  const db = blank();
  db.students = [{ id: 'a', archived: false }, { id: 'b', archived: true }];
  db.lessons = [{}, {}, {}];
  db.payments = [{}];
  assert.deepEqual(histMeta('day:x', 'day', 5, db, 10).counts, { students: 1, lessons: 3, payments: 1, homework: 0 });
});
