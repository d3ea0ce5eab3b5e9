import { test } from 'node:test';
import assert from 'node:assert/strict';
import { due, dueLessons, markDue, setAutoMark } from '../../src/core/teaching/automark.js';
import { wallToUtc } from '../../src/core/time/zones.js';
import { blank } from '../../src/core/document/schema.js';

const student = (id, extra) => ({ id, name: `${id} Сидоров`, rate: 1000, start: 0, archived: false, ...extra });
let n = 0;
const lesson = (studentId, extra) => ({ id: `l${n++}`, studentId, date: '2025-03-05', time: '10:00', dur: 60, status: 'planned', noshow: false, note: '', ...extra });
const at = (date, time, tz = 'Europe/Moscow') => wallToUtc(date, time, tz);

test('when a lesson is due: never before its end, whatever the choice', () => {
  const cases = [
    // [mode, lesson, now (date, time), due?]
    [3, { time: '10:00' }, ['2025-03-05', '13:59'], false],
    [3, { time: '10:00' }, ['2025-03-05', '14:00'], true], // 60 minutes + 3 hours
    [3, { time: '10:00', dur: 90 }, ['2025-03-05', '14:00'], false],
    [24, { time: '10:00' }, ['2025-03-06', '10:59'], false],
    [24, { time: '10:00' }, ['2025-03-06', '11:00'], true],
    [-1, { time: '18:00' }, ['2025-03-05', '22:59'], false],
    [-1, { time: '18:00' }, ['2025-03-05', '23:00'], true],
    [-1, { time: '23:30' }, ['2025-03-05', '23:45'], false], // past 23:00, not ended
    [-1, { time: '23:30' }, ['2025-03-06', '00:10'], false], // its day is past, it is not over yet
    [-1, { time: '23:30' }, ['2025-03-06', '00:30'], true],
    [-1, { time: '22:30', dur: 45 }, ['2025-03-05', '23:14'], false],
    [-1, { time: '22:30', dur: 45 }, ['2025-03-05', '23:15'], true],
    [-1, { time: '10:00', date: '2025-03-04' }, ['2025-03-05', '08:00'], true], // the day is past
    [-1, { time: '10:00', date: '2025-03-06' }, ['2025-03-05', '23:30'], false], // tomorrow's
  ];
  for (const [mode, extra, [date, time], want] of cases) {
    assert.equal(due(lesson('a', extra), mode, at(date, time), 'Europe/Moscow'), want, `${mode}: ${JSON.stringify(extra)} at ${date} ${time}`);
  }
});

test('hours after the end are real hours across a clock change', () => {
  // Berlin moves from 02:00 to 03:00 on 30 March 2025: a lesson ending at 01:00 is three hours
  // old at 05:00 on the clocks, not at 04:00
  const l = lesson('a', { date: '2025-03-30', time: '00:00' });
  assert.equal(due(l, 3, at('2025-03-30', '04:30', 'Europe/Berlin'), 'Europe/Berlin'), false);
  assert.equal(due(l, 3, at('2025-03-30', '05:00', 'Europe/Berlin'), 'Europe/Berlin'), true);
});

function journal(extraTeacher) {
  const db = blank();
  db.teacher = { ...db.teacher, autoMark: 3, autoMarkFrom: '2025-03-01', ...extraTeacher };
  db.students = [student('a'), student('b'), student('old', { archived: true })];
  db.groups = [{ id: 'g', name: 'Группа 7А', members: ['a', 'b'] }];
  db.lessons = [
    lesson('a', { id: 'due1', date: '2025-03-03' }),
    lesson('b', { id: 'before-from', date: '2025-02-28' }),
    lesson('old', { id: 'archived', date: '2025-03-03' }),
    lesson('a', { id: 'marked', date: '2025-03-03', status: 'missed' }),
    lesson('a', { id: 'g1', date: '2025-03-04', gid: 'g' }),
    lesson('b', { id: 'g2', date: '2025-03-04', gid: 'g' }),
    lesson('b', { id: 'due2', date: '2025-03-04', time: '12:00' }),
    lesson('a', { id: 'running', date: '2025-03-05', time: '11:30' }),
  ];
  return db;
}

const when = { now: at('2025-03-05', '12:00'), tz: 'Europe/Moscow', today: '2025-03-05' };

test('candidates: planned, from the day it was switched on, of non-archived students; off, the example: none', () => {
  assert.deepEqual(dueLessons(journal(), when).map((l) => l.id), ['due1', 'g1', 'g2', 'due2']);
  assert.deepEqual(dueLessons(journal({ autoMark: 0 }), when), []);
  const demo = journal();
  demo.demo = true;
  assert.deepEqual(dueLessons(demo, when), []);
  assert.deepEqual(dueLessons(journal({ autoMarkFrom: '' }), when).map((l) => l.id), [], 'empty means today');
  assert.deepEqual(dueLessons(journal(), { ...when, tutor: 'x' }), [], 'a tutor sees none of these');
  assert.deepEqual(dueLessons(journal(), { ...when, skip: new Set(['due1', 'g2']) }).map((l) => l.id), ['g1', 'due2'], 'marks taken back stay taken back');
});

test('marking: all due lessons done, a group slot counted once, names each once', () => {
  const db = journal();
  const r = markDue(db, dueLessons(db, when));
  assert.deepEqual(db.lessons.filter((l) => l.status === 'done').map((l) => l.id), ['due1', 'g1', 'g2', 'due2']);
  assert.equal(r.count, 3);
  assert.equal(r.feed, 'Автоматически отмечено как проведённые: 3 — a, Группа 7А, b');
  assert.equal(r.message, 'Отмечено как проведённые: 3 урока (a, Группа 7А, b)');
  const many = blank();
  many.students = ['Аня', 'Боря', 'Вера', 'Гоша', 'Даша', 'Егор'].map((name, i) => student(`s${i}`, { name }));
  const ls = many.students.map((s) => lesson(s.id));
  const m = markDue(many, ls);
  assert.equal(m.message, 'Отмечено как проведённые: 6 уроков (Аня, Боря, Вера…)');
  assert.equal(m.feed, 'Автоматически отмечено как проведённые: 6 — Аня, Боря, Вера, Гоша, Даша');
});

test('switching marking on starts it today; changing the choice later keeps the day', () => {
  const t = { autoMark: 0, autoMarkFrom: '' };
  setAutoMark(t, 3, '2025-03-05');
  assert.deepEqual(t, { autoMark: 3, autoMarkFrom: '2025-03-05' });
  setAutoMark(t, -1, '2025-03-09');
  assert.deepEqual(t, { autoMark: -1, autoMarkFrom: '2025-03-05' });
  setAutoMark(t, 0, '2025-03-10');
  setAutoMark(t, 24, '2025-03-11');
  assert.deepEqual(t, { autoMark: 24, autoMarkFrom: '2025-03-11' });
});
