import { test } from 'node:test';
import assert from 'node:assert/strict';
import { themeAttr, normTheme, normZoom } from '../../src/core/views/theme.js';

test('the theme in force at a local hour', () => {
  const cases = [
    ['light', 23, 'light'], ['dark', 12, 'dark'], ['auto', 23, null],
    ['sched', 20, 'light'], ['sched', 21, 'dark'], ['sched', 0, 'dark'], ['sched', 6, 'dark'], ['sched', 7, 'light'],
    ['purple', 23, null], [undefined, 12, null], ['DARK', 12, null],
  ];
  for (const [choice, hour, want] of cases) assert.equal(themeAttr(choice, hour), want, `${choice} at ${hour}`);
  assert.equal(normTheme('sched'), 'sched');
  assert.equal(normTheme(null), 'auto');
});

test('text size is 100, 115 or 130', () => {
  const cases = [[115, 115], ['130', 130], [120, 100], [null, 100], ['abc', 100], [100, 100]];
  for (const [v, want] of cases) assert.equal(normZoom(v), want, String(v));
});
