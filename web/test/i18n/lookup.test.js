import { test } from 'node:test';
import assert from 'node:assert/strict';
import { i18nStr } from '../../src/core/i18n/lookup.js';

const DICT = {
  en: {
    '{w}, {d} · {n} урока': '{w}, {d} · {n} lessons',
    'Долг {n} ₽': 'Debt {n} ₽',
    '{n} ч': '{n} h',
    'Добрый вечер': 'Good evening',
    'Сегодня': 'Today',
    'Оплаты': 'Payments',
    'за месяц': 'for the month',
    'Ученик:': 'Student:',
    'Проведён': 'Done',
    'Далее': 'Next',
    'Сохраняем': 'Saving',
    'Сегодня уроков нет': 'No lessons today',
    'В {M}': 'in {M}',
    '{W}, {d} · сегодня уроков нет': '{W}, {d} · no lessons today',
  },
  kk: {
    '{w}, {d} · {n} урока': '{w}, {d} · {n} сабақ',
    'Долг {n} ₽': 'Қарыз {n} ₽',
    '{n} ч': '{n} сағ',
    'Добрый вечер': 'Қайырлы кеш',
    'Сегодня': 'Бүгін',
    'Ученик:': 'Оқушы:',
    '{W}, {d} · сегодня уроков нет': '{W}, {d} · бүгін сабақ жоқ',
  },
};
const tr = (text, lang, keep) => i18nStr(text, lang, DICT[lang], keep);

test('texts and patterns are translated with the values in the language\'s forms', () => {
  const table = [
    ['Пн, 5 марта · 3 урока', 'en', 'Mon, March 5 · 3 lessons'],
    ['Пн, 5 марта · 3 урока', 'kk', 'Дс, 5 наурыз · 3 сабақ'],
    ['Ср, 31 декабря 2026 г. · 2 урока', 'en', 'Wed, December 31, 2026 · 2 lessons'],
    ['Ср, 31 декабря 2026 г. · 2 урока', 'kk', 'Ср, 31 желтоқсан 2026 ж. · 2 сабақ'],
    ['Долг 3 000 ₽', 'en', 'Debt 3,000 ₽'],
    ['Долг 3 000 ₽', 'kk', 'Қарыз 3 000 ₽'],
    ['Долг 1 250 000,5 ₽', 'en', 'Debt 1,250,000.5 ₽'],
    ['Долг 3 000,125 ₽', 'en', 'Debt 3,000,125 ₽'],
    ['1,5 ч', 'en', '1.5 h'],
    ['1,5 ч', 'kk', '1,5 сағ'],
    ['Вторник, 7 апреля · сегодня уроков нет', 'en', 'Tuesday, April 7 · no lessons today'],
    ['Вторник, 7 апреля · сегодня уроков нет', 'kk', 'Сейсенбі, 7 сәуір · бүгін сабақ жоқ'],
    ['В Май', 'en', 'In May'],
    ['  Сегодня\n   уроков  нет ', 'en', 'No lessons today'],
  ];
  for (const [text, lang, want] of table) assert.equal(tr(text, lang), want, `${lang}: ${text}`);
});

test('shapes made of translatable parts', () => {
  const table = [
    ['Добрый вечер, Нина', 'en', 'Good evening, Нина'],
    ['Добрый вечер, Нина', 'kk', 'Қайырлы кеш, Нина'],
    ['Оплаты · Нина · Сегодня', 'en', 'Payments · Нина · Today'],
    ['Ученик: Нина', 'en', 'Student: Нина'],
    ['Ученик: Сегодня', 'kk', 'Оқушы: Бүгін'],
    ['Оплаты (за месяц)', 'en', 'Payments (for the month)'],
    ['Оплаты (Нина)', 'en', 'Payments (Нина)'],
    ['✓ Проведён', 'en', '✓ Done'],
    ['Далее →', 'en', 'Next →'],
    ['Далее→', 'en', 'Next →'],
    ['Сохраняем…', 'en', 'Saving…'],
    ['Нина · ✓ Далее →', 'en', null], // three levels deep: past the limit
  ];
  for (const [text, lang, want] of table) assert.equal(tr(text, lang), want, `${lang}: ${text}`);
});

test('what has no entry, no Cyrillic or is the journal\'s own stays as it is', () => {
  const keep = (s) => s === 'Сегодня' || s === 'Оплаты';
  const table = [
    ['Незнакомый текст', undefined, null],
    ['Hello, world 5', undefined, null],
    ['12:30', undefined, null],
    ['3 000 ₽', undefined, null],
    ['Сегодня', keep, null],
    ['Ученик: Сегодня', keep, 'Student: Сегодня'],
    ['Добрый вечер, Оплаты', keep, 'Good evening, Оплаты'],
    ['Оплаты · Сегодня', keep, null],
  ];
  for (const [text, k, want] of table) assert.equal(tr(text, 'en', k), want, text);
  assert.equal(i18nStr('Сегодня', 'en', null), null);
});

test('the journal\'s own texts are collected from every record but the program\'s feed', async () => {
  const { journalTexts } = await import('../../src/core/i18n/kept.js');
  const db = {
    teacher: { name: 'Анна  Петровна' },
    students: [{ name: 'Сегодня', parent: 'Мама', note: 'Latin only' }],
    lessons: [{ topic: 'Дроби\n и проценты', status: 'done' }],
    tests: [{ title: 'Оплаты' }],
    feed: [{ text: 'Урок проведён' }],
  };
  const kept = journalTexts(db);
  assert.deepEqual([...kept].sort(), ['Анна Петровна', 'Дроби и проценты', 'Мама', 'Оплаты', 'Сегодня']);
  assert.equal(i18nStr('Сегодня', 'en', DICT.en, (s) => kept.has(s)), null);
});
