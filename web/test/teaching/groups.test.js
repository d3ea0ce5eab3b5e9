import { test } from 'node:test';
import assert from 'node:assert/strict';
import { groupFields, createGroup, saveGroup, savedText, deleteGroup } from '../../src/core/teaching/groups.js';
import { addGroupSlot } from '../../src/core/teaching/series.js';
import { slotOf, collapseSlots } from '../../src/core/teaching/slots.js';
import { blank } from '../../src/core/document/schema.js';

let seq = 0;
const env = { now: Date.UTC(2025, 2, 5, 9), random: (k) => Uint8Array.from({ length: k }, () => (seq++ * 41) % 252) };
const TODAY = '2025-03-05';
const student = (id, extra) => ({ id, name: id, rate: 1800, start: 0, billing: 'lesson', archived: false, ...extra });

function setup() {
  const db = blank();
  db.students = [student('a'), student('b'), student('c'), student('d', { archived: true })];
  const g = createGroup(db, { name: 'Английский', subject: 'Английский', rate: 900, link: '', board: '', board2: false, members: ['a', 'b', 'd'] }, env);
  addGroupSlot(db, g, '2025-02-26', '17:00', 60, env); // past
  for (const date of ['2025-03-05', '2025-03-12']) addGroupSlot(db, g, date, '17:00', 60, env, 'тема');
  db.lessons.find((l) => l.date === '2025-02-26' && l.studentId === 'a').status = 'done';
  return { db, g };
}

const charges = (db, date) => db.lessons.filter((l) => l.date === date).map((l) => [l.studentId, l.charge, l.status]);

test('the group dialog refuses a group without a name or with fewer than two active members', () => {
  const { db, g } = setup();
  const cases = [
    [{ name: '  ', members: ['a', 'b'] }, 'Введите название группы'],
    [{ name: 'Г', members: ['a'] }, 'Отметьте хотя бы двух участников'],
    [{ name: 'Г', members: ['a', 'a'] }, 'Отметьте хотя бы двух участников'],
    [{ name: 'Г', members: ['a', 'd'] }, 'Отметьте хотя бы двух участников'], // d is archived
  ];
  for (const [f, error] of cases) assert.equal(groupFields(db, f).error, error, JSON.stringify(f));
  const ok = groupFields(db, { name: ' Г ', rate: '899.6', link: 'zoom.us/j/1', members: ['a', 'b'] }, g);
  assert.deepEqual([ok.name, ok.rate, ok.link, ok.members], ['Г', 900, 'https://zoom.us/j/1', ['a', 'b', 'd']], 'an archived member stays');
  const prices = [
    // [typed, price or refusal]
    ['', 0],
    ['0', 0],
    [undefined, 0],
    [-5, 'Цена урока для участника не может быть отрицательной'],
    ['девятьсот', 'Укажите цену урока для участника числом, например 900'],
    ['2e6', 'Цена урока для участника — не больше 1 000 000 ₽'],
  ];
  for (const [rate, want] of prices) {
    const f = groupFields(db, { name: 'Г', rate, members: ['a', 'b'] });
    assert.deepEqual(typeof want === 'number' ? f.rate : [f.error, f.field], typeof want === 'number' ? want : [want, 'rate'], JSON.stringify(rate));
  }
  assert.equal(g.color, '#9E6410', 'the first group takes the fourth colour');
});

test('a new price re-prices the future planned records only: 900 → 1200 is 0.5 → 0.67 at 1800', () => {
  const { db, g } = setup();
  assert.deepEqual(charges(db, '2025-03-05'), [['a', 0.5, 'planned'], ['b', 0.5, 'planned']]);
  db.lessons.find((l) => l.date === '2025-03-12' && l.studentId === 'b').status = 'done'; // marked ahead
  const r = saveGroup(db, g, groupFields(db, { name: g.name, rate: 1200, members: ['a', 'b'] }, g), TODAY, env);
  assert.deepEqual(r, { added: 0, removed: 0 });
  assert.equal(savedText(r), 'Сохранено');
  assert.deepEqual(charges(db, '2025-03-05'), [['a', 0.67, 'planned'], ['b', 0.67, 'planned']]);
  assert.deepEqual(charges(db, '2025-03-12'), [['a', 0.67, 'planned'], ['b', 0.5, 'done']], 'a done record keeps its charge');
  assert.deepEqual(charges(db, '2025-02-26'), [['a', 0.5, 'done'], ['b', 0.5, 'planned']], 'the past keeps its price');
});

test('members who join get a place in every future slot, members who leave lose theirs', () => {
  const { db, g } = setup();
  const r = saveGroup(db, g, groupFields(db, { name: g.name, rate: 900, members: ['a', 'c'] }, g), TODAY, env);
  assert.deepEqual(r, { added: 1, removed: 1 });
  assert.equal(savedText(r), 'Сохранено. Будущие уроки группы: +1 чел., −1 чел.');
  for (const date of ['2025-03-05', '2025-03-12']) {
    const slot = slotOf(db, db.lessons.find((l) => l.date === date));
    assert.deepEqual(slot.map((l) => [l.studentId, l.time, l.dur, l.note]).sort(), [['a', '17:00', 60, 'тема'], ['c', '17:00', 60, 'тема']]);
  }
  for (const date of ['2025-03-05', '2025-03-12']) {
    const keys = new Set(db.lessons.filter((l) => l.date === date).map((l) => l.slot));
    assert.equal(keys.size, 1, `${date}: a member who joins takes the slot's key`);
    assert.equal(typeof [...keys][0], 'string');
  }
  assert.deepEqual(db.lessons.filter((l) => l.date === '2025-02-26').map((l) => l.studentId), ['a', 'b'], 'history stays');
  assert.equal(collapseSlots(db.lessons).length, 3);
});

test('deleting a group removes its future planned lessons and archives it', () => {
  const { db, g } = setup();
  deleteGroup(db, g, TODAY);
  assert.equal(g.archived, true);
  assert.deepEqual(db.lessons.map((l) => l.date), ['2025-02-26', '2025-02-26']);
});
