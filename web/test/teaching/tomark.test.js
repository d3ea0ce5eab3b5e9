import { test } from 'node:test';
import assert from 'node:assert/strict';
import { unmarkedCount, unmarkedNow, eveningToMark, ended, pastToMark, pastToMarkCount } from '../../src/core/teaching/tomark.js';
import { markDue } from '../../src/core/teaching/automark.js';
import { balance } from '../../src/core/money/balance.js';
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

// Back from holidays: what "Отметить все прошедшие как проведённые" takes, and what marking them does.
function holidays() {
  const db = blank();
  db.students = [
    { id: 'a', name: 'Аня Петрова', rate: 1500, start: 0 },
    { id: 'b', name: 'Боря Ким', rate: 1500, start: 0, tid: 't2' },
    { id: 'c', name: 'Вера Лось', rate: 1500, start: 0 },
    { id: 'old', name: 'Гоша Старый', rate: 1500, start: 0, archived: true },
  ];
  db.groups = [{ id: 'g', name: 'Группа 7А', members: ['a', 'c', 'old'] }];
  db.payments = [{ id: 'p', studentId: 'a', date: '2025-02-01', lessons: 8, amount: 12000 }];
  db.lessons = [
    lesson('a', '2025-02-20', '10:00', { id: 'weeks-ago' }),
    lesson('a', '2025-03-04', '16:00', { id: 'yesterday' }),
    lesson('a', '2025-03-05', '13:00', { id: 'ended' }),
    lesson('a', '2025-03-05', '14:30', { id: 'running' }),
    lesson('a', '2025-03-06', '10:00', { id: 'tomorrow' }),
    lesson('a', '2025-03-03', '10:00', { id: 'done', status: 'done' }),
    lesson('a', '2025-03-03', '12:00', { id: 'cancelled', status: 'missed', noshow: false }),
    lesson('c', '2025-03-03', '12:00', { id: 'noshow', status: 'missed', noshow: true }),
    lesson('old', '2025-03-03', '10:00', { id: 'archived' }),
    // a group slot of three, one of them archived since
    lesson('a', '2025-03-04', '10:00', { id: 'g-a', gid: 'g', charge: 0.5 }),
    lesson('c', '2025-03-04', '10:00', { id: 'g-c', gid: 'g', charge: 0.5 }),
    lesson('old', '2025-03-04', '10:00', { id: 'g-old', gid: 'g', charge: 0.5 }),
    lesson('gone', '2025-03-03', '10:00', { id: 'orphan' }),
    lesson('b', '2025-03-03', '10:00', { id: 'other-tutor' }),
  ];
  return db;
}

test('marking every past lesson: past planned ones of present students, a group slot with its members', () => {
  const ids = (list) => list.map((l) => l.id).sort();
  const cases = [
    // [tutor, records taken, lessons counted]
    [undefined, ['ended', 'g-a', 'g-c', 'other-tutor', 'weeks-ago', 'yesterday'], 5],
    ['t2', ['other-tutor'], 1],
  ];
  for (const [tutor, want, count] of cases) {
    const db = holidays();
    assert.deepEqual(ids(pastToMark(db, CLOCK, tutor)), want, `tutor ${tutor}`);
    assert.equal(pastToMarkCount(db, CLOCK, tutor), count, `tutor ${tutor}`);
  }
});

test('marking every past lesson marks each as "✓ Был" does and leaves the rest as it was', () => {
  const db = holidays();
  const before = structuredClone(db.lessons);
  const balances = () => Object.fromEntries(db.students.map((s) => [s.id, balance(db, s)]));
  assert.deepEqual(balances(), { a: 7, b: 0, c: -1, old: 0 });
  const r = mutating(db, () => markDue(db, pastToMark(db, CLOCK)));
  assert.equal(r.count, 5);
  assert.equal(r.message, 'Отмечено как проведённые: 5 уроков (Аня, Группа 7А, Боря)');
  const taken = new Set(['ended', 'g-a', 'g-c', 'other-tutor', 'weeks-ago', 'yesterday']);
  db.lessons.forEach((l, i) => {
    const want = taken.has(l.id) ? { ...before[i], status: 'done', noshow: false } : before[i];
    assert.deepEqual(l, want, l.id);
  });
  // three single lessons and half a group lesson off Аня's seven, half off Вера's; the archived untouched
  assert.deepEqual(balances(), { a: 3.5, b: -1, c: -1.5, old: 0 });
  assert.equal(pastToMarkCount(db, CLOCK), 0);
  assert.deepEqual(unmarkedNow(db, CLOCK).map((l) => l.id), ['g-old', 'archived'], 'the archived students\' lessons wait for the tutor');
});
