import { test } from 'node:test';
import assert from 'node:assert/strict';
import { appliedList, withApplied, APPLIED_MAX } from '../../src/core/sync/applied-ids.js';

test('applied inbox items: the last thousand, each once, anything unreadable as none', () => {
  let list = appliedList('');
  assert.deepEqual(list, []);
  for (let i = 0; i < APPLIED_MAX + 5; i++) list = withApplied(list, `i${i}`);
  assert.equal(list.length, APPLIED_MAX);
  assert.equal(list[0], 'i5');
  list = withApplied(list, 'i7');
  assert.equal(list.length, APPLIED_MAX);
  assert.equal(list[list.length - 1], 'i7');
  assert.equal(list.filter((x) => x === 'i7').length, 1);
  assert.deepEqual(appliedList(JSON.stringify(list)), list);
  for (const bad of ['{', '{"a":1}', 'null', '[1, "x", null]']) assert.deepEqual(appliedList(bad), bad === '[1, "x", null]' ? ['x'] : []);
});
