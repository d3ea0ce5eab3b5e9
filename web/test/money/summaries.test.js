import { test } from 'node:test';
import assert from 'node:assert/strict';
import { monthStats, realRates, weeklyText } from '../../src/core/money/summaries.js';
import { slotOf, collapseSlots } from '../../src/core/teaching/slots.js';
import { blank } from '../../src/core/document/schema.js';
import { mutating } from '../../src/core/document/derived.js';

let n = 0;
const L = (studentId, date, extra) => ({ id: `l${n++}`, studentId, date, time: '10:00', dur: 60, status: 'done', noshow: false, ...extra });
const P = (studentId, date, lessons, amount) => ({ id: `p${n++}`, studentId, date, lessons, amount });
const S = (id, name, extra) => ({ id, name, rate: 2000, start: 0, billing: 'lesson', archived: false, ...extra });
const NB = '\u00a0';

test('group slots', () => {
  const db = blank();
  db.students = [S('a', 'A'), S('b', 'B')];
  const ga = L('a', '2026-03-03', { gid: 'g', time: '18:00' });
  const gb = L('b', '2026-03-03', { gid: 'g', time: '18:00' });
  const ghost = L('x', '2026-03-03', { gid: 'g', time: '18:00' });
  const other = L('a', '2026-03-03', { gid: 'g', time: '19:00' });
  const solo = L('a', '2026-03-03', { time: '18:00' });
  db.lessons = [ga, solo, gb, ghost, other];
  assert.deepEqual(slotOf(db, gb), [ga, gb], "the slot's records whose students exist, in list order");
  assert.deepEqual(slotOf(db, solo), [solo]);
  assert.deepEqual(collapseSlots(db.lessons), [ga, solo, other]);
});

test('a month of one student', () => {
  const db = blank();
  db.students = [S('a', 'A'), S('b', 'B')];
  db.lessons = [
    L('a', '2026-03-02'), L('a', '2026-03-03', { status: 'missed', noshow: true }), L('a', '2026-03-04', { status: 'missed' }),
    L('a', '2026-03-10', { status: 'planned' }), L('a', '2026-03-20', { status: 'planned' }), L('a', '2026-03-05', { status: 'planned' }),
    L('a', '2026-04-01'), L('b', '2026-03-02'),
  ];
  db.homework = [
    { id: 'h1', studentId: 'a', due: '2026-03-05', status: 'checked', grade: '5' },
    { id: 'h2', studentId: 'a', due: '2026-03-06', status: 'checked', grade: '4' },
    { id: 'h3', studentId: 'a', due: '2026-03-07', status: 'checked', grade: '5+' },
    { id: 'h4', studentId: 'a', due: '2026-03-08', status: 'submitted', grade: '' },
    { id: 'h5', studentId: 'a', due: '2026-03-09', status: 'assigned', grade: '' },
    { id: 'h6', studentId: 'a', due: '2026-04-09', status: 'checked', grade: '2' },
  ];
  db.tests = [{ id: 't', title: 'Времена', results: [{ studentId: 'a', score: 7, total: 10, date: '2026-03-04' }, { studentId: 'a', score: 1, total: 10, date: '2026-02-04' }] }];
  assert.deepEqual(monthStats(db, 'a', '2026-03', '2026-03-06'), {
    done: 1, missed: 2, planned: 2, hwAll: 5, hwDone: 4, avg: 4.5, tests: ['Времена: 7 из 10'],
  });
  assert.equal(monthStats(db, 'b', '2026-03', '2026-03-06').avg, null);
});

test('real earnings per hour', () => {
  const db = blank();
  db.students = [
    S('s1', 'Маша', { rate: 2000 }),
    S('s2', 'Артём', { rate: 2000, place: 'home', travel: 30, prep: 15 }),
    S('s3', 'Соня', { rate: 1500 }),
    S('s4', 'Лиза', { rate: 1500 }),
    S('s5', 'Дима', { rate: 1500, archived: true }),
  ];
  const four = (sid) => ['2026-03-02', '2026-03-09', '2026-03-16', '2026-03-23'].map((d) => L(sid, d));
  db.lessons = [
    ...four('s1'), ...four('s2'),
    L('s3', '2026-03-02'), L('s3', '2026-03-09'), L('s3', '2026-03-16', { status: 'missed', noshow: true }),
    L('s3', '2025-12-29'), // before the three months
    L('s4', '2026-03-02', { status: 'planned' }), L('s5', '2026-03-02'),
  ];
  const r = realRates(db, '2026-03-31');
  // kopecks an hour, to whole roubles
  assert.deepEqual(r.rows.map((x) => [x.student.id, x.lessons, x.nominal, x.hour, x.low]), [
    ['s3', 3, 150000, 225000, false], // the no-show earns and takes no time
    ['s1', 4, 200000, 200000, false],
    ['s2', 4, 200000, 88900, true], // 60 + 15 + 2 × 30 minutes a lesson
  ]);
  assert.equal(r.middle, 200000);
  assert.equal(r.note, `Заметно ниже остальных (середина — 2${NB}000\u00a0₽/ч): Артём. Возможно, пора поднять цену или сократить дорогу — «Ученики» → «Цены».`);
  assert.equal(r.lead, 'Деньги за проведённые уроки ÷ время: урок, подготовка и дорога.');

  db.students[1].place = '';
  db.students[1].travel = 0;
  db.students[1].prep = 0;
  const plain = realRates(db, '2026-03-31');
  assert.equal(plain.lead, 'Деньги за проведённые уроки ÷ время: урок. Укажите в карточке ученика «Подготовка к уроку, мин» — и ставка станет честной.');
  assert.equal(plain.note, '', 'nobody far below the middle');
  assert.equal(realRates(db, '2027-01-01').rows.length, 0);
});

function week() {
  const db = blank();
  db.students = [S('a', 'Маша', { rate: 1800 }), S('b', 'Артём', { rate: 1800 }), S('c', 'Соня', { rate: 2000 })];
  db.lessons = [
    L('a', '2026-03-03', { gid: 'g', charge: 0.5 }), L('b', '2026-03-03', { gid: 'g', charge: 0.5 }),
    L('c', '2026-03-04'), L('c', '2026-03-05', { status: 'missed', noshow: true }), L('c', '2026-03-06', { status: 'missed' }),
    L('a', '2026-03-01'), L('ghost', '2026-03-04'),
    L('a', '2026-03-10', { status: 'planned', gid: 'g', dur: 90 }), L('b', '2026-03-10', { status: 'planned', gid: 'g', dur: 90 }),
    L('c', '2026-03-15', { status: 'planned' }), L('c', '2026-03-16', { status: 'planned' }),
  ];
  db.payments = [P('a', '2026-03-02', 2, 3000), P('a', '2026-03-04', 1, 0), P('a', '2026-02-28', 3, 5000)];
  return db;
}

test("the tutor's weekly summary", () => {
  const db = week();
  const wed = Date.UTC(2026, 2, 4, 9); // Wednesday in Moscow
  const w = weeklyText(db, wed, 'Europe/Moscow', ['Маша']);
  assert.equal(w.id, 'tw:2026-03-08');
  assert.equal(new Date(w.due).toISOString(), '2026-03-08T16:00:00.000Z', 'Sunday 19:00 in the tutor\'s zone');
  assert.equal(w.text, [
    '📊 Итоги недели 2 марта — 8 марта',
    `Проведено уроков: 2, пропусков: 2. Заработано 3${NB}800\u00a0₽, получено 3${NB}000\u00a0₽.`,
    `Должны: Артём — 900\u00a0₽; Соня — 4${NB}000\u00a0₽.`,
    'Абонемент заканчивается: Маша.',
    'На следующей неделе: 2 урока, 2,5 ч.',
  ].join('\n\n'));

  // a Sunday is its own week's end; late Saturday in Moscow is already Sunday in Vladivostok
  assert.equal(weeklyText(db, Date.UTC(2026, 2, 8, 12), 'Europe/Moscow').id, 'tw:2026-03-08');
  assert.equal(weeklyText(db, Date.UTC(2026, 2, 7, 20), 'Europe/Moscow').id, 'tw:2026-03-08');
  assert.equal(weeklyText(db, Date.UTC(2026, 2, 7, 20), 'Asia/Vladivostok').id, 'tw:2026-03-08');
  assert.equal(weeklyText(db, Date.UTC(2026, 2, 8, 20), 'Asia/Vladivostok').id, 'tw:2026-03-15');

  mutating(db, () => {
    db.lessons = db.lessons.filter((l) => l.status !== 'planned');
    db.payments.push(P('b', '2026-03-05', 5, 9000), P('c', '2026-03-05', 2, 4000));
  });
  const quiet = weeklyText(db, wed, 'Europe/Moscow');
  assert.deepEqual(quiet.text.split('\n\n').slice(1), [
    `Проведено уроков: 2, пропусков: 2. Заработано 3${NB}800\u00a0₽, получено 16${NB}000\u00a0₽.`,
    'На следующей неделе уроков пока нет.',
  ]);
});
