import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  dueReminders, eveningReminder, dueChecks, checkNotice, readChecked, addChecked, checkKey, newDay, remindOf, eveningAtOf,
} from '../../src/core/views/reminders.js';
import { wallToUtc, tutorClock } from '../../src/core/time/zones.js';
import { blank } from '../../src/core/document/schema.js';

const DAY = '2025-03-05';
const MSK = 'Europe/Moscow';
const at = (time, { date = DAY, tz = MSK, sec = 0 } = {}) => wallToUtc(date, time, tz) + sec * 1000;

const student = (id, extra) => ({ id, name: `${id} Петрова`, subject: 'Математика', rate: 1000, start: 0, archived: false, ...extra });
const lesson = (id, studentId, extra) => ({ id, studentId, date: DAY, time: '16:00', dur: 60, status: 'planned', noshow: false, note: '', ...extra });

function journal({ teacher, students, lessons, ...rest } = {}) {
  const db = blank();
  db.teacher = { ...db.teacher, tz: MSK, ...teacher };
  db.students = students || [student('a', { start: 3 })];
  db.lessons = lessons || [lesson('l1', 'a')];
  return Object.assign(db, rest);
}

const due = (db, now, reminded = new Set(), tz = MSK) => dueReminders(db, { now, tz, reminded });
const ids = (list) => list.map((r) => r.ids.join('+'));

test('a lesson reminder comes from remind minutes before the start until two minutes after it', () => {
  const cases = [
    // [remind, now, due?]
    [15, at('15:44', { sec: 59 }), false],
    [15, at('15:45'), true],
    [15, at('15:45', { sec: 30 }), true],
    [15, at('16:00'), true],
    [15, at('16:01'), true], // a journal opened just after the start still reminds
    [15, at('16:01', { sec: 59 }), true],
    [15, at('16:02'), false],
    [15, at('16:02', { sec: 30 }), false],
    [60, at('15:00'), true],
    [60, at('14:59'), false],
    [5, at('15:50'), false],
    [0, at('16:00'), false], // "Не напоминать"
  ];
  for (const [remind, now, want] of cases) {
    assert.equal(due(journal({ teacher: { remind } }), now).length, want ? 1 : 0, `remind ${remind} at ${new Date(now).toISOString()}`);
  }
});

test('which lessons are reminded: today\'s planned ones of present students, a group slot once', () => {
  const db = journal({
    students: [student('a', { start: 3 }), student('b'), student('c'), student('old', { archived: true })],
    groups: [{ id: 'g', name: 'Английский 7А', members: ['b', 'c', 'old'] }],
    lessons: [
      lesson('single', 'a'),
      lesson('g-b', 'b', { gid: 'g' }),
      lesson('g-c', 'c', { gid: 'g' }),
      lesson('g-old', 'old', { gid: 'g' }),
      lesson('done', 'a', { status: 'done' }),
      lesson('archived', 'old', { time: '16:05' }),
      lesson('gone', 'nobody'),
      lesson('tomorrow', 'a', { date: '2025-03-06' }),
      lesson('broken-time', 'a', { time: '16:0' }),
    ],
  });
  assert.deepEqual(ids(due(db, at('15:50'))), ['single', 'g-b+g-c']);
  // the group's first record is an archived student's: the slot still comes, through the others
  const first = journal({ ...db, lessons: [lesson('g-old', 'old', { gid: 'g' }), lesson('g-b', 'b', { gid: 'g' })] });
  assert.deepEqual(ids(due(first, at('15:50'))), ['g-b']);
  const demo = journal({ ...db, demo: true });
  assert.deepEqual(due(demo, at('15:50')), [], 'the example journal reminds of nothing');
});

test('reminder texts: group and single, with the link and the balance', () => {
  const cases = [
    // [student extra, lesson extra, title, text]
    [{ start: 2 }, {}, 'Урок в 16:00: a Петрова', 'Математика. На балансе 2 урока.'],
    [{ start: 1 }, {}, 'Урок в 16:00: a Петрова', 'Математика. На балансе 1 урок.'],
    [{ start: 1.5 }, {}, 'Урок в 16:00: a Петрова', 'Математика. На балансе 1,5 урока.'],
    [{ start: 0 }, {}, 'Урок в 16:00: a Петрова', 'Математика. Оплаченные уроки закончились.'],
    [{ start: -2 }, {}, 'Урок в 16:00: a Петрова', 'Математика. Оплаченные уроки закончились.'],
    [{ start: 5, link: 'https://telemost.yandex.ru/j/1' }, {}, 'Урок в 16:00: a Петрова',
      'Математика. Ссылка на видеоурок в журнале. На балансе 5 уроков.'],
    [{ start: 5, subject: '' }, {}, 'Урок в 16:00: a Петрова', 'Урок. На балансе 5 уроков.'],
    [{ start: 5, subjects: [{ id: 'x', name: 'Физика', rate: 1200 }] }, { subj: 'x' }, 'Урок в 16:00: a Петрова',
      'Физика. На балансе 5 уроков.'],
  ];
  for (const [s, l, title, text] of cases) {
    const [r] = due(journal({ students: [student('a', s)], lessons: [lesson('l1', 'a', l)] }), at('15:50'));
    assert.deepEqual([r.title, r.text], [title, text], JSON.stringify(s));
  }
  const group = journal({
    students: [student('b'), student('c'), student('d')],
    groups: [{ id: 'g', name: 'Английский 7А', members: ['b', 'c', 'd'] }],
    lessons: ['b', 'c', 'd'].map((s) => lesson(`g-${s}`, s, { gid: 'g', time: '09:30' })),
  });
  const [r] = due(group, at('09:20'));
  assert.deepEqual([r.title, r.text], ['Урок в 09:30: группа «Английский 7А»', '3 чел.']);
});

test('a lesson is reminded once a session, even when moved after its reminder', () => {
  const db = journal({ lessons: [lesson('l1', 'a'), lesson('l2', 'a', { time: '18:00' })] });
  const reminded = new Set();
  for (const r of due(db, at('15:45'), reminded)) r.ids.forEach((id) => reminded.add(id));
  assert.deepEqual([...reminded], ['l1']);
  assert.deepEqual(due(db, at('15:45', { sec: 30 }), reminded), [], 'the next tick');
  db.lessons[0].time = '18:00';
  assert.deepEqual(ids(due(db, at('17:50'), reminded)), ['l2'], 'moved l1 is not reminded again, l2 is');
  // a new session (after a reload) does remind the moved lesson
  assert.deepEqual(ids(due(db, at('17:50'))), ['l1', 'l2']);
});

test('a tutor in another zone: starts are read on the tutor\'s clocks, not Moscow\'s', () => {
  const VVO = 'Asia/Vladivostok'; // Moscow + 7
  const db = journal({ teacher: { tz: VVO } });
  assert.equal(due(db, at('15:45', { tz: VVO }), new Set(), VVO).length, 1);
  assert.equal(due(db, at('15:45'), new Set(), VVO).length, 0, '15:45 in Moscow is 22:45 in Vladivostok');
  // near midnight the tutor's day is already the next one
  const late = journal({ teacher: { tz: VVO }, lessons: [lesson('l1', 'a', { date: '2025-03-06', time: '00:10' })] });
  assert.equal(due(late, at('00:00', { date: '2025-03-06', tz: VVO }), new Set(), VVO).length, 1);
  assert.equal(newDay(DAY, at('17:00'), VVO), true, '17:00 in Moscow is past midnight in Vladivostok');
  assert.equal(newDay(DAY, at('16:59'), VVO), false);
});

const clock = (time, date = DAY) => tutorClock({ tz: MSK }, at(time, { date }));

test('the evening reminder: once a day at or after its time, silent when nothing is to be marked', () => {
  const lessons = [
    lesson('past', 'a', { date: '2025-03-04' }),
    lesson('morning', 'a', { time: '10:00' }),
    lesson('late', 'a', { time: '20:30' }),
    lesson('done', 'a', { time: '11:00', status: 'done' }),
  ];
  const cases = [
    // [teacher, clock, expected: null (not its time) or the count]
    [{}, clock('19:59'), null],
    [{}, clock('20:00'), 2],
    [{}, clock('20:30'), 3], // the 20:30 lesson has started
    [{ lastEvening: DAY }, clock('20:00'), null], // once a day
    [{ lastEvening: DAY, eveningAt: '19:00' }, clock('20:00'), null], // moved earlier later that evening: no second
    [{ lastEvening: '2025-03-04' }, clock('20:00'), 2],
    [{ evening: false }, clock('23:00'), null],
    [{ eveningAt: '09:00' }, clock('09:00'), 1],
  ];
  for (const [teacher, c, want] of cases) {
    const r = eveningReminder(journal({ teacher, lessons }), c);
    assert.equal(r && r.count, want, `${JSON.stringify(teacher)} at ${c.time}`);
  }
  const r = eveningReminder(journal({ lessons }), clock('21:00'));
  assert.deepEqual([r.title, r.text], ['Отметьте сегодняшние уроки', 'Не отмечено: 3 урока. Без отметок баланс учеников будет неточным.']);
  const quiet = eveningReminder(journal({ lessons: [lesson('done', 'a', { status: 'done' })] }), clock('20:00'));
  assert.deepEqual(quiet, { count: 0, title: '', text: '' }, 'nothing to mark: it runs (and counts as done) without a notification');
  assert.equal(eveningReminder(journal({ lessons, demo: true }), clock('21:00')), null, 'the example journal');
});

test('the pre-lesson check: once, between 12 and 7 minutes before the start', () => {
  const db = journal({ students: [student('a', { start: -1 })] });
  const key = checkKey(db.lessons[0]);
  const cases = [
    // [now, checked keys, due?]
    [at('15:47', { sec: 59 }), [], false],
    [at('15:48'), [], true],
    [at('15:50'), [], true],
    [at('15:53'), [], true],
    [at('15:53', { sec: 1 }), [], false],
    [at('15:55'), [], false], // a journal opened at 15:55 does not check it
    [at('15:50'), [key], false],
  ];
  for (const [now, checked, want] of cases) {
    assert.equal(dueChecks(db, { now, tz: MSK, checked }).length, want ? 1 : 0, `${new Date(now).toISOString()} ${checked}`);
  }
  // moved to 18:00: a new key, checked again before its new start
  const [{ key: k1 }] = dueChecks(db, { now: at('15:50'), tz: MSK, checked: [] });
  db.lessons[0].time = '18:00';
  const [{ key: k2 }] = dueChecks(db, { now: at('17:50'), tz: MSK, checked: [k1] });
  assert.notEqual(k1, k2);
  assert.deepEqual(dueChecks({ ...db, teacher: { ...db.teacher, precheck: false } }, { now: at('17:50'), tz: MSK, checked: [] }), []);
  assert.deepEqual(dueChecks({ ...db, demo: true }, { now: at('17:50'), tz: MSK, checked: [] }), [], 'the example journal');
});

test('the pre-lesson notification: the name and the findings joined, none when nothing is found', () => {
  const debt = journal({ students: [student('a', { start: -1, rate: 1500 })] });
  assert.deepEqual(checkNotice(debt, debt.lessons[0], at('15:50'), MSK),
    { title: 'Через 10 минут: a Петрова', text: 'нет ссылки на звонок; долг 1 урок (1\u00a0500\u00a0₽)' });
  const fine = journal({ students: [student('a', { start: 2, place: 'home' })] });
  assert.equal(checkNotice(fine, fine.lessons[0], at('15:50'), MSK), null);
  const group = journal({
    students: [student('b'), student('c')],
    groups: [{ id: 'g', name: 'Английский 7А', members: ['b', 'c'] }],
    lessons: [lesson('g-b', 'b', { gid: 'g' }), lesson('g-c', 'c', { gid: 'g' })],
  });
  assert.equal(checkNotice(group, group.lessons[0], at('15:50'), MSK).title, 'Через 10 минут: Английский 7А');
});

test('the checked keys kept on the device: the last 200, damage read as none', () => {
  const keys = Array.from({ length: 205 }, (_, i) => `k${i}`);
  const cases = [
    // [stored text, read]
    [null, []],
    ['', []],
    ['{"a":1}', []],
    ['garbage[', []],
    ['"k1"', []],
    ['["k1", 5, null, "k2"]', ['k1', 'k2']],
    [JSON.stringify(keys), keys.slice(5)],
  ];
  for (const [text, want] of cases) assert.deepEqual(readChecked(text), want, String(text));
  const kept = addChecked(keys.slice(5), 'new');
  assert.equal(kept.length, 200);
  assert.deepEqual([kept[0], kept[199]], ['k6', 'new']);
});

test('damaged settings take their defaults and never throw', () => {
  const remindCases = [['abc', 15], [null, 15], [-5, 15], [Infinity, 15], ['30', 30], [0, 0], [60, 60], [{}, 15]];
  for (const [v, want] of remindCases) assert.equal(remindOf({ remind: v }), want, JSON.stringify(v));
  assert.equal(remindOf(undefined), 15);
  const atCases = [['abc', '20:00'], ['25:00', '20:00'], ['19:75', '20:00'], [1900, '20:00'], ['', '20:00'], ['07:30', '07:30']];
  for (const [v, want] of atCases) assert.equal(eveningAtOf({ eveningAt: v }), want, JSON.stringify(v));
  // the whole tick's worth of rules over a journal with damaged settings
  const db = journal({ teacher: { remind: 'abc', eveningAt: '2x:00', evening: 'да', lastEvening: 7, precheck: 'нет' } });
  assert.equal(due(db, at('15:45')).length, 1, 'remind "abc" is the default 15');
  assert.equal(eveningReminder(db, clock('20:00')).count, 1, 'eveningAt garbage is the default 20:00');
  assert.equal(eveningReminder(db, clock('19:59')), null);
  assert.equal(dueChecks(db, { now: at('15:50'), tz: MSK, checked: readChecked('{') }).length, 1);
});
