import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ownJournal } from '../../src/core/document/own-start.js';
import { demo } from '../../src/core/document/demo.js';
import { blank } from '../../src/core/document/schema.js';

const env = { now: Date.UTC(2025, 2, 5, 9), random: (k) => new Uint8Array(k).fill(7), today: '2025-03-05' };

test('starting one\'s own journal drops the example and keeps what the tutor set for herself', () => {
  const example = demo(env);
  Object.assign(example.teacher, { theme: 'dark', tz: 'Asia/Omsk', remind: 30, evening: false, eveningAt: '21:30', closeToTray: false, quickMark: true });
  const own = ownJournal(example, '  Ирина Павловна ');
  assert.equal(own.demo, false);
  assert.deepEqual([own.students.length, own.lessons.length, own.payments.length], [0, 0, 0]);
  assert.equal(own.teacher.name, 'Ирина Павловна');
  assert.deepEqual([own.teacher.theme, own.teacher.tz, own.teacher.remind, own.teacher.evening, own.teacher.eveningAt, own.teacher.closeToTray, own.teacher.quickMark],
    ['dark', 'Asia/Omsk', 30, false, '21:30', false, true]);
  assert.notEqual(own.teacher, example.teacher);
  assert.deepEqual(own.teacher.pay, {}, 'the example\'s requisites are not the tutor\'s');
});

test('a setting of the wrong kind, or none, leaves the new journal\'s default', () => {
  const own = ownJournal({ teacher: { theme: 7, remind: '15' } }, '');
  const fresh = blank().teacher;
  assert.deepEqual([own.teacher.theme, own.teacher.remind, own.teacher.name], [fresh.theme, fresh.remind, '']);
  assert.equal(ownJournal(null, 'Я').teacher.name, 'Я');
});
