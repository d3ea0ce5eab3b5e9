import { test } from 'node:test';
import assert from 'node:assert/strict';
import { unmarkedCount, unmarkedNow, eveningToMark, ended } from '../../src/core/teaching/tomark.js';
import { blank } from '../../src/core/document/schema.js';
import { mutating } from '../../src/core/document/derived.js';

const CLOCK = { date: '2025-03-05', time: '15:00' };

let n = 0;
const lesson = (studentId, date, time, extra) => ({ id: `l${n++}`, studentId, date, time, dur: 60, status: 'planned', ...extra });

// A day that tells the three counts apart. Now is Wednesday 15:00.
function journal() {
  const db = blank();
  db.students = [{ id: 'a', name: 'Аня' }, { id: 'b', name: 'Боря', tid: 't2' }, { id: 'c', name: 'Вера' }];
  db.groups = [{ id: 'g', name: 'Группа' }];
  db.lessons = [
    lesson('a', '2025-03-03', '10:00', { id: 'past' }), // Monday: every count
    lesson('a', '2025-03-04', '18:00', { id: 'past-done', status: 'done' }), // marked: none
    lesson('a', '2025-03-05', '13:00', { id: 'ended' }), // today, ended at 14:00: list and evening
    lesson('a', '2025-03-05', '14:00', { id: 'ending-now' }), // ends at 15:00 exactly: list and evening
    lesson('a', '2025-03-05', '14:30', { id: 'running' }), // started, not ended: evening only
    lesson('a', '2025-03-05', '15:00', { id: 'starting-now' }), // starts now: evening only
    lesson('a', '2025-03-05', '16:00', { id: 'later' }), // ahead: none
    // a group slot of two yesterday: two records for the counter, one row elsewhere
    lesson('a', '2025-03-04', '10:00', { id: 'g1', gid: 'g' }),
    lesson('c', '2025-03-04', '10:00', { id: 'g2', gid: 'g' }),
    lesson('gone', '2025-03-03', '10:00', { id: 'orphan' }), // no student: none
    lesson('b', '2025-03-03', '12:00', { id: 'other-tutor' }), // another tutor's: counted only without a tutor
  ];
  return db;
}

test('the three counts of lessons to mark differ as each needs', () => {
  const db = journal();
  const ids = (list) => list.map((l) => l.id);
  // counter: whole past days, every record of a slot
  assert.equal(unmarkedCount(db, CLOCK.date), 4);
  // list: ended lessons, each slot once, newest first
  assert.deepEqual(ids(unmarkedNow(db, CLOCK)), ['ending-now', 'ended', 'g1', 'other-tutor', 'past']);
  // evening: started lessons, each slot once
  assert.equal(eveningToMark(db, CLOCK), 7);
  // a device working as one tutor sees that tutor's lessons only
  assert.deepEqual(ids(unmarkedNow(db, CLOCK, 't2')), ['other-tutor']);
  assert.equal(eveningToMark(db, CLOCK, 't2'), 1);
});

test('a group slot whose first record is marked is still listed through a planned one', () => {
  const db = journal();
  const mark = (id, status) => mutating(db, () => { db.lessons.find((l) => l.id === id).status = status; });
  mark('g1', 'done');
  assert.ok(unmarkedNow(db, CLOCK).some((l) => l.id === 'g2'));
  mark('g2', 'missed');
  assert.ok(!unmarkedNow(db, CLOCK).some((l) => l.gid));
});

test('a lesson has ended when its end is at or before now; length 60 when missing', () => {
  const cases = [
    [{ date: '2025-03-04', time: '23:30', dur: 60 }, true], // yesterday, even past midnight
    [{ date: '2025-03-05', time: '14:15', dur: 45 }, true],
    [{ date: '2025-03-05', time: '14:15', dur: 46 }, false],
    [{ date: '2025-03-05', time: '14:00' }, true],
    [{ date: '2025-03-05', time: '14:01' }, false],
    [{ date: '2025-03-06', time: '08:00', dur: 30 }, false],
  ];
  for (const [l, want] of cases) assert.equal(ended(l, CLOCK), want, JSON.stringify(l));
});
