import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  stateOf, setState, markText, moveLesson, unitChoices, lessonSubject, unmarked, nextLesson, writeBack, visible,
} from '../../src/core/teaching/lessons.js';
import { mutating } from '../../src/core/document/derived.js';
import { weekEntries, entryLabel, timeRange, weekIncome } from '../../src/core/time/week.js';
import { blank } from '../../src/core/document/schema.js';

const student = (id, extra) => ({ id, name: `${id} Иванов`, subject: 'Математика', rate: 1500, start: 0, billing: 'lesson', archived: false, ...extra });
let n = 0;
const lesson = (studentId, extra) => ({ id: `l${n++}`, studentId, date: '2025-03-05', time: '10:00', dur: 60, status: 'planned', noshow: false, note: '', ...extra });

function journal(students, lessons = [], payments = []) {
  const db = blank();
  Object.assign(db, { students, lessons, payments });
  return db;
}

test('the four states map onto status and noshow, both ways', () => {
  const cases = [
    ['planned', 'planned', false],
    ['done', 'done', false],
    ['missed', 'missed', false],
    ['noshow', 'missed', true],
  ];
  for (const [state, status, noshow] of cases) {
    const l = lesson('a', { status: 'done', noshow: true });
    setState(l, state);
    assert.deepEqual([l.status, l.noshow], [status, noshow], state);
    assert.equal(stateOf(l), state);
  }
  assert.equal(stateOf({ status: 'done', noshow: true }), 'done', 'a stray noshow on a done lesson means nothing');
});

test('the confirmation after marking reports the balance with the lesson already taken', () => {
  const db = journal([student('a', { start: 2 })], [lesson('a')]);
  const l = db.lessons[0];
  const cases = [
    ['done', 'Проведён. a Иванов: на балансе 1 урок'],
    ['noshow', 'Неявка, урок списан. a Иванов: на балансе 1 урок'],
    ['missed', 'Пропуск, урок не списан'],
    ['planned', 'Возвращён в план'],
  ];
  for (const [state, text] of cases) {
    // the page marks inside one change, then composes the message: no stale balance in between
    mutating(db, () => setState(l, state));
    assert.equal(markText(db, l, state), text);
  }
  mutating(db, () => setState(l, 'done'));
  mutating(db, () => db.lessons.push(lesson('a', { status: 'done' }), lesson('a', { status: 'done' })));
  assert.equal(markText(db, l, 'done'), 'Проведён. a Иванов: долг 1 урок');
});

test('moving a lesson keeps its status and drops the student\'s confirmation; staying put keeps it', () => {
  const l = lesson('a', { status: 'done', confirmed: 1741170000000 });
  assert.equal(moveLesson(l, '2025-03-05', '10:00'), false);
  assert.equal(l.confirmed, 1741170000000);
  assert.equal(moveLesson(l, '2025-03-05', '11:00'), true);
  assert.equal(l.confirmed, undefined, 'confirmed for the old time');
  assert.equal(l.status, 'done');
  const m = lesson('a', { confirmed: 5 });
  writeBack(m, { date: '2025-03-06', time: '', note: '  Дроби ', dur: 45, charge: 0.75, plan: '  ' });
  assert.deepEqual([m.date, m.time, m.note, m.dur, m.charge, m.confirmed, 'plan' in m], ['2025-03-06', '10:00', 'Дроби', 45, 0.75, undefined, false]);
});

test('writing the dialog back removes a cleared tariff or subject and an empty plan', () => {
  const l = lesson('a', { tariff: 't1', subj: 's1', plan: 'старый план' });
  writeBack(l, { date: '2025-03-05', time: '10:00', note: '', dur: 60, charge: 1, tariff: '', subj: 's2', plan: '' });
  assert.equal(l.tariff, undefined);
  assert.equal(l.subj, 's2');
  assert.equal(l.plan, undefined);
});

test('"Списать с баланса" offers the fixed choices and the lesson\'s own value, sorted', () => {
  assert.deepEqual(unitChoices(1), [0.5, 0.75, 1, 1.25, 1.5, 2]);
  assert.deepEqual(unitChoices(0.33), [0.33, 0.5, 0.75, 1, 1.25, 1.5, 2]);
  assert.deepEqual(unitChoices(3), [0.5, 0.75, 1, 1.25, 1.5, 2, 3]);
});

test('a lesson\'s subject: its extra subject when individual, else the student\'s', () => {
  const s = student('a', { subjects: [{ id: 'x', name: 'Физика', price: 2000, dur: 90 }] });
  const db = journal([s]);
  assert.equal(lessonSubject(db, lesson('a', { subj: 'x' })), 'Физика');
  assert.equal(lessonSubject(db, lesson('a', { subj: 'x', gid: 'g' })), 'Математика', 'group lessons use neither');
  assert.equal(lessonSubject(db, lesson('a', { subj: 'gone' })), 'Математика');
  assert.equal(lessonSubject(db, lesson('nobody')), '');
});

test('unmarked lessons: planned, before today, visible, by date and time; the next lesson from today on', () => {
  const TODAY = '2025-03-05';
  const db = journal([student('a', { tid: 't1' }), student('b')], [
    lesson('a', { id: 'x3', date: '2025-03-04', time: '18:00' }),
    lesson('a', { id: 'x1', date: '2025-03-01', time: '09:00' }),
    lesson('b', { id: 'x2', date: '2025-03-04', time: '08:00' }),
    lesson('a', { id: 'today', date: TODAY, time: '07:00' }),
    lesson('a', { id: 'done', date: '2025-03-03', status: 'done' }),
    lesson('ghost', { id: 'ghost', date: '2025-03-03' }),
    lesson('a', { id: 'later', date: '2025-03-12', time: '07:00' }),
  ]);
  assert.deepEqual(unmarked(db, TODAY).map((l) => l.id), ['x1', 'x2', 'x3']);
  assert.deepEqual(unmarked(db, TODAY, 't1').map((l) => l.id), ['x1', 'x3'], 'a tutor sees his students');
  assert.equal(nextLesson(db, 'a', TODAY).id, 'today', 'earlier today still counts');
  assert.equal(nextLesson(db, 'b', TODAY), undefined);
  // one state of the journal asked about several days: each day has its own answer
  const days = [['2025-03-01', 'x1'], ['2025-03-02', 'x3'], ['2025-03-06', 'later'], ['2025-03-13', undefined], [TODAY, 'today']];
  for (const [day, id] of days) assert.equal((nextLesson(db, 'a', day) || {}).id, id, day);
  // of two at the same moment, the first in the list
  const twin = lesson('a', { id: 'twin', date: '2025-03-12', time: '07:00' });
  mutating(db, () => db.lessons.push(twin));
  assert.equal(nextLesson(db, 'a', '2025-03-06').id, 'later');
});

test('school mode: a lesson belongs to its own tutor, else its group\'s, else its student\'s', () => {
  const db = journal([student('a', { tid: 's' })]);
  db.groups = [{ id: 'g', name: 'Г', members: ['a'], tid: 'g-tutor' }];
  const cases = [
    [lesson('a'), 's'],
    [lesson('a', { gid: 'g' }), 'g-tutor'],
    [lesson('a', { gid: 'g', tid: 'own' }), 'own'],
  ];
  for (const [l, owner] of cases) {
    assert.equal(visible(db, l, owner), true, owner);
    assert.equal(visible(db, l, 'someone-else'), false, owner);
    assert.equal(visible(db, l), true, 'no role: all');
  }
});

test('the week list: a slot once, its label by status and time, the money of the week', () => {
  const db = journal([student('a'), student('b'), student('c', { rate: 2000 })], [
    lesson('a', { id: 'past', date: '2025-03-03', time: '10:00' }),
    lesson('a', { id: 'conf', date: '2025-03-05', time: '12:00', confirmed: 1 }),
    lesson('a', { id: 'now', date: '2025-03-05', time: '10:30', dur: 90 }),
    lesson('a', { id: 'g1', date: '2025-03-06', time: '17:00', gid: 'g', status: 'done' }),
    lesson('b', { id: 'g2', date: '2025-03-06', time: '17:00', gid: 'g', status: 'done' }),
    lesson('c', { id: 'g3', date: '2025-03-06', time: '17:00', gid: 'g', status: 'missed' }),
    lesson('b', { id: 'ns', date: '2025-03-07', time: '23:30', status: 'missed', noshow: true }),
    lesson('c', { id: 'ex', date: '2025-03-08', time: '09:00', status: 'missed' }),
    lesson('c', { id: 'next', date: '2025-03-10', time: '09:00' }),
  ]);
  const clock = { date: '2025-03-05', time: '12:00' };
  const entries = weekEntries(db, '2025-03-03');
  assert.deepEqual(entries.map((l) => [l.id, entryLabel(db, l, clock)]), [
    ['past', 'отметить'],
    ['now', 'отметить'], // ended exactly now
    ['conf', '✓ подтвердил(а)'],
    ['g1', 'были 2 из 3'],
    ['ns', 'неявка'],
    ['ex', 'пропуск'],
  ]);
  assert.equal(timeRange(db.lessons.find((l) => l.id === 'ns')), '23:30–23:59');
  // a's three planned and her group place, b's group place and no-show; c's two excused absences earn nothing
  assert.equal(weekIncome(db, '2025-03-03'), (1500 * 4 + 1500 + 1500) * 100); // kopecks
});
