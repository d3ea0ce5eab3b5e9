import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readNumber } from '../../src/core/text/numbers.js';

test('sums, prices and percentages are read as people type them', () => {
  const cases = [
    ['1500', 1500],
    [' 1 500 ', 1500],
    ['1\u00a0500', 1500], // a no-break space, as copied from a screen of this program
    ['1\u202f500,50', 1500.5],
    ['1 500 ₽', 1500],
    ['2000 руб.', 2000],
    ['2000р', 2000],
    ['7%', 7],
    ['7 %', 7],
    ['-300', -300],
    ['2.5', 2.5],
    [1800, 1800],
    ['', NaN],
    ['   ', NaN],
    ['много', NaN],
    ['12abc34', NaN],
    ['1,2,3', NaN],
    ['₽', NaN],
    [null, NaN],
    [undefined, NaN],
    [Infinity, NaN],
  ];
  for (const [typed, want] of cases) assert.equal(readNumber(typed), want, JSON.stringify(typed));
});
