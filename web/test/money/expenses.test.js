import { test } from 'node:test';
import assert from 'node:assert/strict';
import { expOf, profitOf, expensePanel, expenseAdd, expenseDelete, sameDayIn, catLabel } from '../../src/core/money/expenses.js';
import { goalProgress, goalsOf, readGoals, saveGoals } from '../../src/core/money/goals.js';
import { mutating } from '../../src/core/document/derived.js';
import { blank } from '../../src/core/document/schema.js';

const plain = (s) => s.replace(/\u00a0/g, ' ');
const R = (roubles) => roubles * 100;
let seq = 0;
const env = (today) => ({ today, now: Date.UTC(2027, 0, 15), random: (k) => Uint8Array.from({ length: k }, () => (seq++ * 43) % 251) });

function journal() {
  const db = blank();
  db.students = [{ id: 'p', name: 'Маша Иванова', rate: 2000 }, { id: 'o', name: 'ООО Знание', rate: 3000, payer: 'org' }];
  db.payments = [
    { id: 'x1', studentId: 'p', date: '2027-01-10', lessons: 10, amount: 20000, method: 'СБП', note: '' },
    { id: 'x2', studentId: 'o', date: '2027-01-12', lessons: 5, amount: 15000, method: 'Перевод', note: '' },
    { id: 'x3', studentId: 'gone', date: '2027-01-12', lessons: 5, amount: 99000, method: 'Перевод', note: '' },
    { id: 'x4', studentId: 'p', date: '2026-12-05', lessons: 5, amount: 10000, method: 'СБП', note: '' },
  ];
  db.expenses = [
    { id: 'e1', date: '2027-01-03', amount: 5000, cat: 'rent', note: 'Коворкинг' },
    { id: 'e2', date: '2027-01-20', amount: 1200, cat: 'books', note: '' },
    { id: 'e3', date: '2027-01-21', amount: 800, cat: 'nonsense', note: '' },
    { id: 'e4', date: '2026-12-31', amount: 700, cat: 'ads', note: '' },
  ];
  return db;
}

test('a month\'s result by tax mode: income, expenses, the estimated tax and what remains', () => {
  const db = journal();
  assert.deepEqual(expOf(db, '2027-01-01', '2027-01-20').map((e) => e.id), ['e1', 'e2']);
  const cases = [
    // 4 % of 20 000 from a person and 6 % of 15 000 from an organisation
    ['npd', { inc: R(35000), exp: R(7000), tax: R(1700), net: R(26300) }],
    ['usn6', { inc: R(35000), exp: R(7000), tax: R(2100), net: R(25900) }],
    ['none', { inc: R(35000), exp: R(7000), tax: 0, net: R(28000) }], // net = income − expenses
  ];
  for (const [mode, want] of cases) {
    db.teacher.tax = mode;
    assert.deepEqual(profitOf(db, '2027-01'), want, mode);
  }
});

test('the panel "Расходы и чистыми": categories, the month\'s list, six months', () => {
  const db = journal();
  db.teacher.tax = 'none';
  const p = expensePanel(db, '2027-01-25');
  assert.deepEqual([p.inc, p.exp, p.tax, p.net], [R(35000), R(7000), 0, R(28000)]);
  assert.deepEqual(p.cats.map((c) => [c.label, c.sum]), [['Аренда, коворкинг', R(5000)], ['Учебники, пособия', R(1200)], ['Другое', R(800)]]);
  assert.deepEqual(p.list.map((x) => [x.e.id, x.label]), [['e3', 'Другое'], ['e2', 'Учебники, пособия'], ['e1', 'Аренда, коворкинг']]);
  assert.deepEqual(p.months.map((m) => [m.label, m.inc, m.exp, m.net]), [
    ['янв 27', R(35000), R(7000), R(28000)],
    ['дек', R(10000), R(700), R(9300)],
    ['ноя', 0, 0, 0], ['окт', 0, 0, 0], ['сен', 0, 0, 0], ['авг', 0, 0, 0],
  ]);
  assert.equal(catLabel(undefined), 'Другое');
});

test('the dialog "Расход": refusals, one record, twelve monthly records keeping within each month', () => {
  const db = journal();
  const before = db.expenses.length;
  for (const amount of ['', '0', 'много', '-300', '0,4']) {
    assert.deepEqual(expenseAdd(db, { amount, date: '2027-01-15', cat: 'rent' }, env('2027-01-15')), { error: 'Укажите сумму', field: 'amount' }, amount);
  }
  assert.deepEqual(expenseAdd(db, { amount: '500', date: '2027-02-30', cat: 'rent' }, env('2027-01-15')), { error: 'Проверьте дату', field: 'date' });
  assert.equal(db.expenses.length, before, 'nothing written');

  assert.deepEqual(expenseAdd(db, { amount: '1 499,6 ₽', date: '', cat: 'bogus', note: '  сборник ОГЭ  ' }, env('2027-01-15')), { text: 'Расход записан', added: 1 });
  const one = db.expenses[db.expenses.length - 1];
  assert.deepEqual([one.date, one.amount, one.cat, one.note], ['2027-01-15', 1500, 'other', 'сборник ОГЭ']);

  assert.equal(expenseAdd(db, { amount: '3000', date: '2027-01-15', cat: 'rent', monthly: true }, env('2027-01-15')).text, 'Расход записан на 12 месяцев');
  const fifteenth = db.expenses.slice(-12).map((e) => e.date);
  assert.deepEqual(fifteenth, ['01', '02', '03', '04', '05', '06', '07', '08', '09', '10', '11', '12'].map((m) => `2027-${m}-15`));

  expenseAdd(db, { amount: '990', date: '2027-01-31', cat: 'soft', monthly: true }, env('2027-01-15'));
  assert.deepEqual(db.expenses.slice(-12).map((e) => e.date), [
    '2027-01-31', '2027-02-28', '2027-03-31', '2027-04-30', '2027-05-31', '2027-06-30',
    '2027-07-31', '2027-08-31', '2027-09-30', '2027-10-31', '2027-11-30', '2027-12-31',
  ]);
  assert.deepEqual(['2028-01-29', '2027-12-31', '2027-11-30'].map((d) => sameDayIn(d, 1)), ['2028-02-29', '2028-01-31', '2027-12-30']);

  const id = db.expenses[0].id;
  mutating(db, (d) => expenseDelete(d, id));
  assert.equal(db.expenses.some((e) => e.id === id), false);
});

test('goals: the income goal short of 10 000 ₽, the lessons goal on schedule, reached, and none', () => {
  const db = blank();
  db.students = [{ id: 'a', name: 'Маша', rate: 2000 }, { id: 'b', name: 'Петя', rate: 1000, rates: [{ from: '2027-01-25', rate: 2000, prev: 1000 }] }];
  db.payments = [{ id: 'x', studentId: 'a', date: '2027-01-05', lessons: 30, amount: 60000, method: 'СБП', note: '' },
    { id: 'y', studentId: 'a', date: '2027-01-28', lessons: 1, amount: 2000, method: 'СБП', note: '' }];
  const L = (id, studentId, date, status) => ({ id, studentId, date, time: '16:00', dur: 60, status, noshow: false, note: '' });
  db.lessons = [
    L('d1', 'a', '2027-01-04', 'done'), L('d2', 'a', '2027-01-11', 'done'), L('d3', 'ghost', '2027-01-11', 'done'),
    // 30 000 ahead: Петя's two lessons after his new price count at 2000 each, not at today's 1000
    ...Array.from({ length: 13 }, (_, i) => L(`p${i}`, 'a', `2027-01-${16 + i}`, 'planned')),
    L('pb', 'b', '2027-01-26', 'planned'), L('pc', 'b', '2027-01-31', 'planned'), L('old', 'a', '2027-01-10', 'planned'),
  ];
  assert.equal(goalProgress(db, '2027-01-15'), null, 'no goals, no panel');
  saveGoals(db, readGoals({ income: '100 000', lessons: '12' }));
  const g = goalProgress(db, '2027-01-15');
  assert.equal(g.title, 'Цели на январь');
  assert.deepEqual(g.bars.map((b) => [b.label, plain(b.text), b.done, b.forecast, plain(b.line)]), [
    ['Доход', '60 000 ₽ из 100 000 ₽', 60, 90, 'Не хватает ≈ 10 000 ₽ — даже если пройдут все уроки по плану'],
    ['Уроков', '2 из 12', 16.7, 100, 'По расписанию успеваете: к концу месяца ≈ 17'],
  ]);
  saveGoals(db, readGoals({ income: '', lessons: '2' }));
  assert.deepEqual(goalProgress(db, '2027-01-15').bars.map((b) => [b.label, b.line]), [['Уроков', '🎉 Цель достигнута']]);
  assert.deepEqual(readGoals({ income: 'сто тысяч', lessons: '4' }), { error: 'Укажите доход числом, например 100 000', field: 'income' });
  assert.deepEqual(readGoals({ income: '-5', lessons: '7,6' }), { income: 0, lessons: 8 });
  assert.deepEqual(goalsOf({ goals: { income: 'x', lessons: -3 } }), { income: 0, lessons: 0 });
  assert.deepEqual(goalsOf({ goals: null }), { income: 0, lessons: 0 });
});
