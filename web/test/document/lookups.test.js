import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stu, active, grp, groupName } from '../../src/core/document/lookups.js';
import { logEvent } from '../../src/core/views/feed.js';
import { blank, studentColor, groupColor, COLORS, EXP_CATS } from '../../src/core/document/schema.js';
import { makeRng } from '../../../bench/synth/rng.js';

function journal() {
  const db = blank();
  db.students = [
    { id: 'a', name: 'Аня', archived: false },
    { id: 'b', name: 'Боря', archived: true },
    { id: 'c', name: 'Вера', archived: false, tid: 't2' },
  ];
  db.groups = [{ id: 'g1', name: 'Английский, среда' }];
  return db;
}

test('look-ups', () => {
  const db = journal();
  assert.equal(stu(db, 'b').name, 'Боря', 'archived students are found');
  assert.equal(stu(db, 'x'), undefined);
  assert.deepEqual(active(db).map((s) => s.id), ['a', 'c']);
  assert.deepEqual(active(db, 't2').map((s) => s.id), ['c'], "a school tutor's device sees that tutor's students");
  assert.equal(grp(db, 'g1').name, 'Английский, среда');
  assert.equal(grp(db, 'g2'), undefined);
  assert.equal(groupName(db, 'g1'), 'Английский, среда');
  assert.equal(groupName(db, 'g2'), 'группа');
});

test('logEvent puts the newest entry first and keeps 100', () => {
  const db = { feed: undefined };
  const r = makeRng(3);
  const now = Date.UTC(2025, 2, 5, 9);
  const e = logEvent(db, 'pay', 'Оплата: ' + 'я'.repeat(231) + '😀', 'a', { now, random: r.bytes });
  assert.deepEqual(db.feed, [e]);
  assert.equal(e.at, now);
  assert.equal(e.text, 'Оплата: ' + 'я'.repeat(231), 'cut to 240 without half an emoji');
  assert.equal(e.kind, 'pay');
  assert.equal(e.sid, 'a');
  for (let i = 1; i <= 100; i++) logEvent(db, 'lesson', `урок ${i}`, undefined, { now: now + i, random: r.bytes });
  assert.equal(db.feed.length, 100);
  assert.equal(db.feed[0].text, 'урок 100');
  assert.equal(db.feed[99].text, 'урок 1');
  assert.equal(db.feed[0].sid, '');
  assert.equal(new Set(db.feed.map((x) => x.id)).size, 100);
});

test('colours and categories', () => {
  assert.deepEqual([0, 1, 7, 8, 9].map(studentColor), ['#2341A8', '#2F7D4F', '#3F6B2A', '#2341A8', '#2F7D4F']);
  assert.deepEqual([0, 4, 5].map(groupColor), ['#9E6410', '#3F6B2A', '#2341A8']);
  assert.equal(COLORS.length, 8);
  assert.deepEqual(EXP_CATS.map((c) => c.key), ['rent', 'books', 'courses', 'ads', 'soft', 'tech', 'travel', 'tax', 'other']);
  assert.equal(EXP_CATS[8].label, 'Другое');
});
