import { test } from 'node:test';
import assert from 'node:assert/strict';
import { word, lw, nb, rub, balText, balBadge, balChip } from '../../src/core/text/words.js';
import { round2, roundTo } from '../../src/core/money/round.js';

test('rounding: halves towards positive infinity as the decimals read, for both signs', () => {
  const cases = [
    [1.005, 1.01], // round(1.005 × 100) ÷ 100 gives 1 in binary
    [-1.005, -1],
    [2.675, 2.68],
    [-2.675, -2.67],
    [1.345, 1.35],
    [0.125, 0.13],
    [-0.125, -0.12],
    [0.1 + 0.2, 0.3],
    [0.8333333333333334 * 3, 2.5], // three 50-minute lessons
    [0.02 + 0.145, 0.17], // a sum that is a half in decimals comes out as 0.16499999999999998
    [-0.004, 0],
    [1e-7, 0],
    [123456.785, 123456.79],
    [-7, -7],
  ];
  for (const [x, want] of cases) assert.equal(round2(x), want, String(x));
  assert.ok(Object.is(round2(-0.001), 0), 'never −0');
  assert.deepEqual([1499.5, -1499.5, 2.5, -0.4].map((x) => roundTo(x, 0)), [1500, -1499, 3, 0]);
  assert.ok(Object.is(roundTo(-0.4, 0), 0));
});

test('word picks the Russian plural form', () => {
  const first = [1, 21, 101, 121, 1001, -1, -21];
  const second = [2, 3, 4, 22, 24, 102, 104, -3, -24];
  const third = [0, -0, 5, 10, 11, 12, 13, 14, 15, 19, 20, 25, 100, 111, 112, 113, 114, 211, -11, -112];
  for (const n of first) assert.equal(word(n, 'a', 'b', 'c'), 'a', String(n));
  for (const n of second) assert.equal(word(n, 'a', 'b', 'c'), 'b', String(n));
  for (const n of third) assert.equal(word(n, 'a', 'b', 'c'), 'c', String(n));
});

test('lesson counts: lw and nb', () => {
  const cases = [
    [1, '1', 'урок'],
    [2, '2', 'урока'],
    [5, '5', 'уроков'],
    [11, '11', 'уроков'],
    [14, '14', 'уроков'],
    [21, '21', 'урок'],
    [111, '111', 'уроков'],
    [114, '114', 'уроков'],
    [0, '0', 'уроков'],
    [-0, '0', 'уроков'],
    [-1, '-1', 'урок'],
    [-3, '-3', 'урока'],
    [0.75, '0,75', 'урока'],
    [1.5, '1,5', 'урока'],
    [2.25, '2,25', 'урока'],
    [-1.5, '-1,5', 'урока'],
    [1.333, '1,33', 'урока'],
    [0.8333333333333334, '0,83', 'урока'],
    [1.001, '1', 'урок'], // as nb writes it: "1 урок", never "1 урока"
    [4.999, '5', 'уроков'],
    [-0.001, '0', 'уроков'],
  ];
  for (const [n, num, form] of cases) {
    assert.equal(nb(n), num, `nb(${n})`);
    assert.equal(lw(n), form, `lw(${n})`);
  }
});

test('money: whole roubles in the Russian format', () => {
  const NB = '\u00a0';
  const cases = [
    [1800, `1${NB}800\u00a0₽`],
    [0, '0\u00a0₽'],
    [999, '999\u00a0₽'],
    [1234567, `1${NB}234${NB}567\u00a0₽`],
    [-1800, `-1${NB}800\u00a0₽`],
    [1499.5, `1${NB}500\u00a0₽`],
    [494.99999999999994, '495\u00a0₽'],
    [-0.3, '0\u00a0₽'],
  ];
  for (const [n, want] of cases) assert.equal(rub(n), want, String(n));
});

test('balance wording', () => {
  const texts = [
    [-2, 'долг 2 урока'],
    [-1, 'долг 1 урок'],
    [-0.75, 'долг 0,75 урока'],
    [0, 'оплаченные уроки закончились'],
    [1, 'на балансе 1 урок'],
    [5, 'на балансе 5 уроков'],
    [2.25, 'на балансе 2,25 урока'],
  ];
  for (const [b, want] of texts) assert.equal(balText(b), want, String(b));

  const badges = [
    [-3, 'долг 3 урока', 'red'],
    [0, 'баланс 0', 'amber'],
    [0.5, 'осталось 0,5', 'amber'],
    [2, 'осталось 2', 'amber'],
    [2.5, '2,5 урока', 'green'],
    [5, '5 уроков', 'green'],
  ];
  for (const [b, text, tone] of badges) assert.deepEqual(balBadge(b), { text, tone }, String(b));

  const chips = [
    [-1.5, 1800, 'Долг: 1,5 урока · 2\u00a0700\u00a0₽', 'red'],
    [0, 1800, 'Баланс 0 — пора оплатить', 'amber'],
    [1, 1800, 'Оплачен ещё 1 урок', 'amber'],
    [1.5, 1800, 'Оплачено вперёд: 1,5 урока', 'green'],
    [8, 1800, 'Оплачено вперёд: 8 уроков', 'green'],
  ];
  for (const [b, rate, text, tone] of chips) assert.deepEqual(balChip(b, rate), { text, tone }, String(b));
});
