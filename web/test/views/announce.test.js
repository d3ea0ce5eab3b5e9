import { test } from 'node:test';
import assert from 'node:assert/strict';
import { announcement } from '../../src/core/views/announce.js';

test('an announcement keeps only a web address and a cut text', () => {
  assert.deepEqual(announcement({ id: 'n1', text: ' Новая версия ', url: 'https://x.ru/new' }),
    { id: 'n1', text: 'Новая версия', url: 'https://x.ru/new', button: 'Подробнее' });
  assert.deepEqual(announcement({ text: '<b>жирно</b>', url: 'javascript:alert(1)', button: 'Жми' }),
    { id: '<b>жирно</b>', text: '<b>жирно</b>', url: '', button: '' });
  assert.equal(announcement({ text: 'x'.repeat(1000) }).text.length, 600);
  for (const bad of [null, 'текст', [], { text: '   ' }, { text: {} }]) assert.equal(announcement(bad), null, JSON.stringify(bad));
});
