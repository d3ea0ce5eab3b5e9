import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cut } from '../../src/core/text/text.js';
import { isDate, isTime, isColor, isZoneName } from '../../src/core/document/formats.js';
import { safeUrl, fixUrl } from '../../src/core/text/urls.js';

test('cut keeps whole surrogate pairs', () => {
  const cases = [
    ['abcdef', 3, 'abc'],
    ['abc', 3, 'abc'],
    ['ab😀cd', 3, 'ab'], // the cut would fall between the halves of the emoji
    ['ab😀cd', 4, 'ab😀'],
    ['😀😀😀', 5, '😀😀'],
    ['Ёлка', 2, 'Ёл'],
    ['', 5, ''],
  ];
  for (const [s, n, want] of cases) assert.equal(cut(s, n), want, `${JSON.stringify(s)} to ${n}`);
});

test('isDate, isTime and isColor check the shape only', () => {
  const cases = [
    [isDate, '2025-03-05', true],
    [isDate, '2025-02-31', true], // the day is not checked
    [isDate, '2025-3-05', false],
    [isDate, '2025-03-5', false],
    [isDate, ' 2025-03-05', false],
    [isDate, '2025-03-05T10:00', false],
    [isDate, 20250305, false],
    [isTime, '09:30', true],
    [isTime, '9:30', false],
    [isTime, '09:30:00', false],
    [isTime, null, false],
    [isColor, '#2341a8', true],
    [isColor, '#2341A', false],
    [isColor, 'red', false],
  ];
  for (const [f, v, want] of cases) assert.equal(f(v), want, `${f.name}(${JSON.stringify(v)})`);
});

test('a zone name is judged by its form, not by this runtime', () => {
  const cases = [
    ['Europe/Moscow', true],
    ['Asia/Yekaterinburg', true],
    ['America/Argentina/Buenos_Aires', true],
    ['Etc/GMT+3', true],
    ['UTC', true],
    ['Mars/Olympus_Mons', true], // unknown here, maybe known elsewhere: the readers decide
    ['', false],
    ['Europe/Moscow ', false],
    ['../etc/passwd', false],
    ['<script>', false],
    [3, false],
  ];
  for (const [v, want] of cases) assert.equal(isZoneName(v), want, JSON.stringify(v));
});

test('safeUrl keeps http and https links only', () => {
  const cases = [
    ['https://zoom.us/j/1', 'https://zoom.us/j/1'],
    ['  HTTP://Example.org/a  ', 'HTTP://Example.org/a'],
    ['https://', ''],
    ['javascript:alert(1)', ''],
    ['ftp://example.org', ''],
    ['https://example.org/a b', ''],
    ['https://example.org/"onmouseover=x', ''],
    ["https://example.org/'x", ''],
    ['https://example.org/<b>', ''],
    ['example.org', ''],
    [null, ''],
    [42, ''],
  ];
  for (const [v, want] of cases) assert.equal(safeUrl(v), want, JSON.stringify(v));
});

test('fixUrl adds https to what the user typed, then checks it', () => {
  const cases = [
    ['zoom.us/j/1', 'https://zoom.us/j/1'],
    [' http://a.b ', 'http://a.b'],
    ['HTTPS://a.b', 'HTTPS://a.b'],
    ['', ''],
    ['   ', ''],
    ['a b', ''],
    // another scheme only becomes part of an https address, never a script link
    ['javascript:alert(1)', 'https://javascript:alert(1)'],
  ];
  for (const [v, want] of cases) assert.equal(fixUrl(v), want, JSON.stringify(v));
});
