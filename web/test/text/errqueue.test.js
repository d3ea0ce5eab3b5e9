import { test } from 'node:test';
import assert from 'node:assert/strict';
import { errClean, errQueue, ERRQ_MAX } from '../../src/core/text/errqueue.js';

test('errClean removes what could name a person or a key', () => {
  const cases = [
    ['GET https://api.example.ru/v1/sync?key=abc#frag failed', 'GET https://api.example.ru/v1/sync failed'],
    ['at http://127.0.0.1:8123/app.js:10:5', 'at http://127.0.0.1:8123/app.js:10:5'],
    ['письмо от masha.ivanova+tutor@mail.ru не ушло', 'письмо от <почта> не ушло'],
    ['ученик «Маша Иванова» не найден', 'ученик «…» не найден'],
    ['name "Маша" is not valid', 'name "…" is not valid'],
    ['"строка\nс переносом"', '"строка\nс переносом"'],
    ['token eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9 expired', 'token <…> expired'],
    ['short abcDEF123_-+/= stays', 'short abcDEF123_-+/= stays'],
    ['телефон 79001234567 и 1234', 'телефон <число> и 1234'],
    ['  с пробелами  ', 'с пробелами'],
    // order: the address loses its query before the long-run rule sees it
    ['https://x.ru/a?t=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA', 'https://x.ru/a'],
  ];
  for (const [input, want] of cases) assert.equal(errClean(input), want, input);
  // quoted texts longer than 200 characters are left for the other rules
  const long = '«' + 'а'.repeat(201) + '»';
  assert.equal(errClean(long), long);
});

test('errQueue splits, cleans and cuts a report', () => {
  const q = errQueue([], 'TypeError: «Маша» is undefined\n    at render (http://127.0.0.1:1/app.js?v=1:2:3)');
  assert.deepEqual(q, [{ msg: 'TypeError: «…» is undefined', stack: 'at render (http://127.0.0.1:1/app.js)' }]);
  const [big] = errQueue([], 'x'.repeat(10) + ' '.repeat(500) + 'y\n' + 'z '.repeat(2000));
  assert.equal(big.msg.length, 400);
  assert.equal(big.stack.length, 1500);
});

test('errQueue drops empty, repeated and overflowing reports', () => {
  let q = errQueue([], 'Ошибка раз\nстек 1');
  assert.equal(errQueue(q, 'Ошибка раз\nдругой стек'), q, 'the same first line is queued once');
  assert.equal(errQueue(q, '   \nстек'), q, 'an empty first line');
  // equal after cleaning counts as equal
  q = errQueue(q, 'не найден «Петя»');
  assert.equal(errQueue(q, 'не найден «Вася»'), q);
  for (let i = q.length; i < ERRQ_MAX; i++) q = errQueue(q, `ошибка номер ${i}`);
  assert.equal(q.length, 30);
  assert.equal(errQueue(q, 'тридцать первая'), q, 'the 31st distinct report is dropped');
});
