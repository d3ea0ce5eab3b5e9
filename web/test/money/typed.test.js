import { test } from 'node:test';
import assert from 'node:assert/strict';
import { typedNumber, numberIn, TYPED } from '../../src/core/money/typed.js';

test('a number as a field holds it: blanks between digits, a decimal comma, what a number field gives', () => {
  const cases = [
    ['1500', 1500], [' 1 500 ', 1500], ['1\u00a0500', 1500], ['15,5', 15.5], ['15.5', 15.5], ['-2', -2], ['1e3', 1000],
    [',5', 0.5], [1800, 1800],
    ['', NaN], ['полторы тысячи', NaN], ['1500abc', NaN], ['1,2,3', NaN], ['--1', NaN], [null, NaN], [undefined, NaN], [Infinity, NaN],
  ];
  for (const [text, want] of cases) assert.equal(numberIn(text), want, JSON.stringify(text));
});

test('every field refuses what is no number, below its least and past its most; empty optional fields take their default', () => {
  const cases = [
    // [field, typed, result]
    ['rate', '1499.6', { value: 1500 }],
    ['rate', '0', { value: 0 }],
    ['rate', '', { error: TYPED.rate.ask }],
    ['rate', 'полторы тысячи', { error: TYPED.rate.ask }],
    ['rate', '1 500 р', { error: TYPED.rate.ask }],
    ['rate', '-1', { error: TYPED.rate.below }],
    ['rate', '-0.4', { value: 0 }],
    ['rate', '1000001', { error: TYPED.rate.over }],
    ['price', 'много', { error: 'Укажите цену числом, например 1500' }],
    ['subjectPrice', '', { value: null }],
    ['subjectPrice', '  ', { value: null }],
    ['groupRate', '', { value: 0 }],
    ['groupRate', '900', { value: 900 }],
    ['start', '-2.5', { value: -2.5 }],
    ['start', '-1001', { error: TYPED.start.below }],
    ['travel', '240', { value: 240 }],
    ['travel', '241', { error: TYPED.travel.over }],
    ['prep', '7.4', { value: 7 }],
  ];
  for (const [key, text, want] of cases) assert.deepEqual(typedNumber(text, key), want, `${key} ${JSON.stringify(text)}`);
});
