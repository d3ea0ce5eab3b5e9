import { test } from 'node:test';
import assert from 'node:assert/strict';
import { i18nKey } from '../../src/core/i18n/key.js';

const kinds = (k) => k.values.map((v) => `${v.kind}:${v.text}`);

test('values are taken out by kind and given back in the order they stand in the text', () => {
  const table = [
    ['Пн, 5 марта · 3 урока', '{w}, {d} · {n} урока', ['w:Пн', 'd:5 марта', 'n:3']],
    ['В 10:30, 5 марта', 'В {t}, {d}', ['t:10:30', 'd:5 марта']],
    ['12 января 2026 г. в 9:05', '{d} в {t}', ['d:12 января 2026 г.', 't:9:05']],
    ['с 1 сентября 2025 по 31 мая', 'с {d} по {d}', ['d:1 сентября 2025', 'd:31 мая']],
    ['Понедельник, 3 000 ₽', '{W}, {n} ₽', ['W:Понедельник', 'n:3 000']],
    ['Декабрь: 1\u00a0500,50 и 2\u202f000', '{M}: {n} и {n}', ['M:Декабрь', 'n:1\u00a0500,50', 'n:2\u202f000']],
    ['в марте 1,5 ч', 'в {P} {n} ч', ['P:марте', 'n:1,5']],
    ['янв 26, Сб', '{m} {n}, {w}', ['m:янв', 'n:26', 'w:Сб']],
    ['Без значений', 'Без значений', []],
  ];
  for (const [text, pattern, values] of table) {
    const k = i18nKey(text);
    assert.equal(k.pattern, pattern, text);
    assert.deepEqual(kinds(k), values, text);
  }
});

test('word values match whole words only, whatever the script around them', () => {
  const table = [
    ['Майя', 'Майя'],
    ['марка и мартышка', 'марка и мартышка'],
    ['Срәлі Сб', 'Срәлі {w}'],
    ['Пнx и xВс', 'Пнx и xВс'],
    ['Средний балл', 'Средний балл'],
    ['декабрьский дек', 'декабрьский {m}'],
  ];
  for (const [text, pattern] of table) assert.equal(i18nKey(text).pattern, pattern, text);
});

test('a date keeps what it read: day, month and the year when given', () => {
  const [d] = i18nKey('5 марта 2026').values;
  assert.deepEqual([d.day, d.month, d.year], [5, 2, '2026']);
  const [e] = i18nKey('31 декабря').values;
  assert.deepEqual([e.day, e.month, e.year], [31, 11, '']);
});
