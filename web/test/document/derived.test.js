import { test } from 'node:test';
import assert from 'node:assert/strict';
import { derive, touch, mutating } from '../../src/core/document/derived.js';
import { stu, grp, groupName } from '../../src/core/document/lookups.js';
import { slotOf } from '../../src/core/teaching/slots.js';
import { nextLesson, moveLesson, visible, lessonsDated } from '../../src/core/teaching/lessons.js';
import { unmarkedCount, unmarkedNow, eveningToMark } from '../../src/core/teaching/tomark.js';
import { blank } from '../../src/core/document/schema.js';
import { addDays, monday } from '../../src/core/time/dates.js';
import { weekEntries, weekIncome, entryLabel } from '../../src/core/time/week.js';
import { synthJournal, TODAY as SYNTH_TODAY } from '../../../bench/synth/journal.js';

function counter() {
  const c = { runs: 0 };
  c.compute = (db) => {
    c.runs++;
    return db.items.length;
  };
  return c;
}

test('computed once per state of the document', () => {
  const db = { items: [1] };
  const c = counter();
  assert.equal(derive(db, 'n', c.compute), 1);
  assert.equal(derive(db, 'n', c.compute), 1);
  assert.equal(c.runs, 1, 'the second read is served from the cache');

  const other = counter();
  derive(db, 'm', other.compute);
  assert.equal(other.runs, 1, 'names are kept apart');

  db.items.push(2);
  touch(db);
  assert.equal(derive(db, 'n', c.compute), 2);
  assert.equal(c.runs, 2);

  const copy = { items: [1, 2, 3] };
  assert.equal(derive(copy, 'n', c.compute), 3, 'another document has values of its own');
  assert.equal(derive(db, 'n', c.compute), 2);
});

test('during a change every read sees the document as it is; after it the cache is fresh', () => {
  const db = { items: [] };
  const c = counter();
  derive(db, 'n', c.compute);
  const seen = mutating(db, () => {
    db.items.push('a');
    const first = derive(db, 'n', c.compute);
    db.items.push('b');
    const second = derive(db, 'n', c.compute);
    return [first, second];
  });
  assert.deepEqual(seen, [1, 2]);
  assert.equal(derive(db, 'n', c.compute), 2);
  const runs = c.runs;
  assert.equal(derive(db, 'n', c.compute), 2);
  assert.equal(c.runs, runs, 'cached again once the change is over');

  // nested changes, and a change that throws, end in a fresh and caching state
  mutating(db, () => mutating(db, () => db.items.push('c')));
  assert.equal(derive(db, 'n', c.compute), 3);
  assert.throws(() => mutating(db, () => {
    db.items.push('d');
    throw new Error('half-way');
  }), /half-way/);
  assert.equal(derive(db, 'n', c.compute), 4);
  const after = c.runs;
  derive(db, 'n', c.compute);
  assert.equal(c.runs, after);
});

// The look-ups kept per state of the journal, read together: what a redraw shows.
const TODAY = '2025-03-05';
const NOW = { date: TODAY, time: '12:00' };
const PROBE = { gid: 'g', date: '2025-03-10', time: '10:00' }; // the group's Monday slot, not a record
function looked(db) {
  const s = stu(db, 'c');
  const next = (sid) => (nextLesson(db, sid, TODAY) || { id: null }).id;
  return {
    c: s ? s.name : null,
    group: groupName(db, 'h'),
    slot: slotOf(db, PROBE).map((l) => l.id),
    nextA: next('a'),
    nextC: next('c'),
    unmarked: unmarkedCount(db, TODAY),
    week: weekEntries(db, '2025-03-10').map((l) => l.id),
    toMark: unmarkedNow(db, NOW).map((l) => l.id),
  };
}

function slotJournal() {
  const db = blank();
  db.students = [{ id: 'a', name: 'Аня' }, { id: 'b', name: 'Боря' }];
  db.groups = [{ id: 'g', name: 'Английский', members: ['a', 'b', 'c'] }];
  const l = (id, studentId, date, time, extra) => ({ id, studentId, date, time, dur: 60, status: 'planned', ...extra });
  db.lessons = [
    l('g-a', 'a', '2025-03-10', '10:00', { gid: 'g' }),
    l('g-b', 'b', '2025-03-10', '10:00', { gid: 'g' }),
    l('g-c', 'c', '2025-03-10', '10:00', { gid: 'g' }), // no such student yet
    l('past-a', 'a', '2025-03-03', '10:00'),
    l('past-c', 'c', '2025-03-03', '12:00'),
    l('next-a', 'a', '2025-03-07', '09:00'),
  ];
  return db;
}

const byId = (db, id) => db.lessons.find((l) => l.id === id);

// Each change after the one before, with what every look-up then shows.
const CHANGES = [
  ['a student and a group are added', (db) => {
    db.students.push({ id: 'c', name: 'Вера' });
    db.groups.push({ id: 'h', name: 'Немецкий', members: [] });
  }, { c: 'Вера', group: 'Немецкий', slot: ['g-a', 'g-b', 'g-c'], nextA: 'next-a', nextC: 'g-c', unmarked: 2, week: ['g-a'], toMark: ['past-c', 'past-a'] }],
  ['lessons are moved', (db) => {
    moveLesson(byId(db, 'g-b'), '2025-03-10', '11:00');
    moveLesson(byId(db, 'next-a'), '2025-03-12', '09:00');
  }, { c: 'Вера', group: 'Немецкий', slot: ['g-a', 'g-c'], nextA: 'g-a', nextC: 'g-c', unmarked: 2, week: ['g-a', 'g-b', 'next-a'], toMark: ['past-c', 'past-a'] }],
  ['lessons are deleted', (db) => {
    db.lessons = db.lessons.filter((l) => l.id !== 'past-a' && l.id !== 'g-a');
  }, { c: 'Вера', group: 'Немецкий', slot: ['g-c'], nextA: 'next-a', nextC: 'g-c', unmarked: 1, week: ['g-c', 'g-b', 'next-a'], toMark: ['past-c'] }],
  ['a lesson is marked and a student leaves the list', (db) => {
    byId(db, 'past-c').status = 'done';
    db.students = db.students.filter((s) => s.id !== 'c');
  }, { c: null, group: 'Немецкий', slot: [], nextA: 'next-a', nextC: 'g-c', unmarked: 0, week: ['g-b', 'next-a'], toMark: [] }],
];

test('kept look-ups never outlive a change: each shows the journal as the change left it', () => {
  const db = slotJournal();
  assert.deepEqual(looked(db), { c: null, group: 'группа', slot: ['g-a', 'g-b'], nextA: 'next-a', nextC: 'g-c', unmarked: 1, week: ['g-a'], toMark: ['past-a'] });
  for (const [name, edit, want] of CHANGES) {
    looked(db); // kept from before the change
    mutating(db, edit);
    assert.deepEqual(looked(db), want, name);
    assert.deepEqual(looked(db), want, name + ', read again from what is kept');
  }
});

test('inside a change every look-up reads the journal as it is at that instant', () => {
  const db = slotJournal();
  looked(db);
  mutating(db, () => {
    for (const [name, edit, want] of CHANGES) {
      edit(db);
      assert.deepEqual(looked(db), want, name);
    }
  });
  assert.deepEqual(looked(db), CHANGES.at(-1)[2]);
});

// A typical journal made harder: a student gone (orphan records), school tutors on students and
// groups, a second group at the first one's times.
function hardJournal() {
  const db = synthJournal('typical', 7);
  db.students = db.students.filter((s, i) => i !== 3);
  db.students.forEach((s, i) => { if (i % 3 === 0) s.tid = 't1'; });
  db.groups.forEach((g, i) => { g.tid = i ? 't2' : 't1'; });
  const copies = db.lessons.filter((l) => l.gid === db.groups[0].id).map((l) => ({ ...l, id: l.id + 'x', gid: db.groups[1].id }));
  db.lessons.push(...copies);
  return db;
}

test('kept look-ups answer as a search of the journal does, record for record', () => {
  const db = hardJournal();
  const days = [TODAY, SYNTH_TODAY, addDays(SYNTH_TODAY, -30), '2099-01-01'];
  const mondays = [monday(SYNTH_TODAY), monday(addDays(SYNTH_TODAY, -7)), monday(addDays(SYNTH_TODAY, -400)), '2099-01-05'];
  const tutors = [undefined, 't1', 't2'];
  const clock = { date: addDays(SYNTH_TODAY, -20), time: '15:30' };
  const ask = () => ({
    students: db.lessons.map((l) => stu(db, l.studentId)),
    groups: db.lessons.map((l) => l.gid && grp(db, l.gid)),
    slots: db.lessons.map((l) => slotOf(db, l)),
    visible: db.lessons.map((l) => [visible(db, l), visible(db, l, 't1'), visible(db, l, 't2')]),
    next: days.map((d) => db.students.map((s) => nextLesson(db, s.id, d))),
    unmarked: days.map((d) => unmarkedCount(db, d)),
    weeks: mondays.map((m) => [tutors.map((t) => weekEntries(db, m, t)), weekIncome(db, m), lessonsDated(db, m, addDays(m, 6))]),
    labels: mondays.map((m) => weekEntries(db, m).map((l) => entryLabel(db, l, clock))),
    toMark: tutors.map((t) => [unmarkedNow(db, clock, t), eveningToMark(db, clock, t)]),
  });
  const kept = ask();
  const searched = mutating(db, ask);
  for (const k of Object.keys(kept)) {
    assert.equal(kept[k].length, searched[k].length, k);
    kept[k].forEach((v, i) => assert.deepEqual(v, searched[k][i], `${k} ${i}`));
  }
  assert.ok(kept.slots.some((s) => s.length > 1) && kept.students.includes(undefined), 'the journal has slots and orphans');
  assert.ok(kept.next.flat().filter(Boolean).length > 10);
  assert.ok(kept.weeks[0][0][0].length > 10 && kept.toMark[0][0].length > 10, 'the weeks and the lessons to mark are not empty');
});
