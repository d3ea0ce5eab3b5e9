import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  taxNpd, incomeBy, incomeIn, nextDue, taxRanges, npdPanel, usnPanel, taxMode, taxBonusOf, readTaxBonus, taxEstimate, NPD_LIMIT,
} from '../../src/core/money/tax.js';
import { blank } from '../../src/core/document/schema.js';

const NB = '\u00a0';
const plain = (s) => s.replace(/\u00a0/g, ' ');
const R = (roubles) => roubles * 100; // kopecks

function journal(payments) {
  const db = blank();
  db.students = [
    { id: 'p', name: 'Маша Иванова', payer: 'person' },
    { id: 'o', name: 'ООО Знание', payer: 'org' },
  ];
  db.payments = payments.map(([studentId, date, amount], i) => ({ id: `x${i}`, studentId, date, lessons: 1, amount, method: 'СБП', note: '' }));
  return db;
}

test('the professional income tax with its deduction, in kopecks', () => {
  const cases = [
    // [persons, orgs, deduction left] in roubles → [tax, full, used, left] in kopecks
    [[100000, 0, 10000], [R(3000), R(4000), R(1000), R(9000)]],
    [[0, 100000, 1500], [R(4500), R(6000), R(1500), 0]],
    // 500 left: persons take 1 % of 30 000 = 300 first, organisations the remaining 200 of their 2 %
    [[30000, 20000, 500], [R(1200 + 1200 - 500), R(2400), R(500), 0]],
    [[0, 0, 10000], [0, 0, 0, R(10000)]],
    // kopecks: 4 % of 1 234,56 is 49,3824; 1 % is 12,3456
    [[1234.56, 0, 10000], [3704, 4938, 1235, 998765]],
    // refunds above the month's payments: no tax, and the deduction never grows
    [[-5000, 0, 10000], [0, 0, 0, R(10000)]],
    [[-5000, 10000, 10000], [R(400), R(600), R(200), R(9800)]],
    [[10000, 0, -300], [R(400), R(400), 0, 0]],
  ];
  for (const [[p, o, b], [tax, full, used, left]] of cases) {
    assert.deepEqual(taxNpd(R(p), R(o), R(b)), { tax, full, bonusUsed: used, bonusLeft: left }, `${p} / ${o} / ${b}`);
  }
  assert.deepEqual(taxNpd(123456, 0, 0), { tax: 4938, full: 4938, bonusUsed: 0, bonusLeft: 0 });
});

test('due dates: the 28th after a month; the fourth quarter of the simplified tax is due in April', () => {
  assert.equal(nextDue('2025-12'), '2026-01-28');
  assert.equal(nextDue('2025-09'), '2025-10-28');
  assert.equal(nextDue('2025-01', 3), '2025-04-28');
  assert.equal(nextDue('2025-03', -3), '2024-12-28');
  const due = (today) => usnPanel(incomeIn(blank(), taxRanges(today)), today).rows[2][1];
  assert.equal(due('2025-08-15'), '28 октября 2025 г.');
  assert.equal(due('2025-02-10'), '28 апреля 2025 г.');
  assert.equal(due('2025-11-30'), '28 апреля 2026 г.', 'the year\'s tax, not 28 January');
});

test('income by payer: persons and organisations, refunds count, a deleted student\'s payments drop out', () => {
  const db = journal([['p', '2025-03-01', 6000], ['o', '2025-03-10', 20000], ['p', '2025-03-15', -1500], ['gone', '2025-03-05', 9000], ['p', '2025-04-01', 100]]);
  assert.deepEqual(incomeBy(db, '2025-03-01', '2025-03-31'), { person: R(4500), org: R(20000), total: R(24500) });
  assert.deepEqual(incomeBy(db, '2025-03-10', '2025-03-10'), { person: 0, org: R(20000), total: R(20000) });
});

test('a payment later this quarter counts in the simplified advance but not in the self-employed month', () => {
  const today = '2025-08-15';
  const db = journal([['p', '2025-07-02', 10000], ['p', '2025-08-10', 5000], ['p', '2025-08-25', 30000], ['p', '2025-09-20', 5000], ['o', '2025-06-30', 1000]]);
  const inc = incomeIn(db, taxRanges(today));
  const usn = usnPanel(inc, today);
  assert.deepEqual(usn.rows.map(([label, v]) => [label, plain(v)]), [
    ['Доход за 3-й квартал', '50 000 ₽'],
    ['Аванс за квартал', '3 000 ₽'],
    ['Заплатить до', '28 октября 2025 г.'],
    ['Доход с начала года', '16 000 ₽'], // up to today
  ]);
  const npd = npdPanel(inc, 10000, today);
  assert.deepEqual(npd.rows.map((r) => [r.month, plain(r.income), plain(r.tax), r.due]), [
    ['Июль', 'доход 10 000 ₽', '300 ₽', 'заплатить до 28 августа 2025 г.'],
    ['Август (пока)', 'доход 5 000 ₽', '150 ₽', 'до 28 сентября 2025 г.'],
  ]);
  assert.equal(npd.bonusText, `Вычет: 10${NB}000${NB}₽`);
});

test('the self-employed panel: organisations named, the deduction carried from the previous month, the limit', () => {
  const today = '2025-03-20';
  const db = journal([['p', '2025-02-03', 100000], ['o', '2025-02-05', 50000], ['p', '2025-03-02', 100000]]);
  // February takes 1000 + 1000 of the 2500 left, March the remaining 500
  const npd = npdPanel(incomeIn(db, taxRanges(today)), 2500, today);
  assert.deepEqual(npd.rows.map((r) => [plain(r.income), plain(r.tax)]), [
    ['доход 150 000 ₽ (от организаций 50 000 ₽)', '5 000 ₽'],
    ['доход 100 000 ₽', '3 500 ₽'],
  ]);
  assert.deepEqual([npd.year.warn, npd.year.line], [false, '']);
  assert.equal(plain(npd.year.text), 'Доход с начала года: 250 000 ₽ из 2 400 000 ₽');

  // exactly 80 % of the limit warns and names the remaining 20 %
  const at80 = journal([['p', '2025-01-10', NPD_LIMIT * 0.8]]);
  const y = npdPanel(incomeIn(at80, taxRanges(today)), 0, today).year;
  assert.deepEqual([y.share, y.warn], [80, true]);
  assert.equal(plain(y.line), 'До лимита осталось 480 000 ₽. При превышении статус самозанятого теряется — заранее подумайте об ИП.');
  const below = journal([['p', '2025-01-10', NPD_LIMIT * 0.8 - 1]]);
  assert.equal(npdPanel(incomeIn(below, taxRanges(today)), 0, today).year.warn, false);
  const over = journal([['p', '2025-01-10', NPD_LIMIT + 500]]);
  const o = npdPanel(incomeIn(over, taxRanges(today)), 0, today).year;
  assert.equal(o.share, 100);
  assert.ok(plain(o.line).startsWith('До лимита осталось 0 ₽. '), o.line);
});

test('settings read from old or foreign values', () => {
  assert.deepEqual(['npd', 'usn6', 'none', undefined, 'usn15', 7].map((t) => taxMode({ tax: t })), ['npd', 'usn6', 'none', 'npd', 'npd', 'npd']);
  assert.deepEqual([undefined, 3000, -5, 20000, 'abc'].map((b) => taxBonusOf({ taxBonus: b })), [10000, 3000, 0, 10000, 10000]);
  const typed = [['7 500', 7500], ['1234,56', 1234.56], ['', 0], ['много', 0], ['-100', 0], ['50 000 ₽', 10000]];
  for (const [text, want] of typed) assert.equal(readTaxBonus(text), want, text);
});

test('the month\'s tax estimate by mode', () => {
  const db = journal([['p', '2025-03-01', 30000], ['o', '2025-03-10', 10000], ['p', '2025-04-01', 99999]]);
  const cases = [['npd', R(1200 + 600)], ['usn6', R(2400)], ['none', 0], ['bogus', R(1800)]];
  for (const [mode, want] of cases) {
    db.teacher.tax = mode;
    assert.equal(taxEstimate(db, '2025-03'), want, mode);
  }
  const refunds = journal([['p', '2025-03-01', -3000]]);
  refunds.teacher.tax = 'usn6';
  assert.equal(taxEstimate(refunds, '2025-03'), 0, 'never below 0');
});
