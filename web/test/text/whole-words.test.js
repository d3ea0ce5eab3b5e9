import { test } from 'node:test';
import assert from 'node:assert/strict';
import { wordsOf, hasWords, sameWords, foldCase, wordAt } from '../../src/core/text/whole-words.js';

test('words of any script, folded; hyphens and apostrophes inside a word keep it whole', () => {
  const cases = [
    ['Урок с Машей, 16:00!', ['урок', 'с', 'машей', '16', '00']],
    ['Пётр ЁЖИКОВ', ['петр', 'ежиков']],
    ['Нью-Йорк — д\'Артаньян', ['нью-йорк', 'д\'артаньян']],
    ['Ελένη Müller 李雷', ['ελένη', 'müller', '李雷']],
    ['🙂  ', []],
    [null, []],
  ];
  for (const [text, want] of cases) assert.deepEqual(wordsOf(text), want, String(text));
});

test('a phrase is found only as whole words in a row', () => {
  const cases = [
    ['Урок с Машей?', 'машей', true],
    ['Урок с Машенькой', 'Маш', false],
    ['Математика: Петров Иван', 'иван петров', false],
    ['Математика: Петров Иван', 'петров иван', true],
    ['Семён Ёлкин', 'семен елкин', true],
    ['оплата 6 тыс', '6', true],
    ['оплата 16 тыс', '6', false],
    ['что угодно', '', false],
    ['a.*b (c)', '.*', false],
    ['x'.repeat(10000), 'x', false],
  ];
  for (const [text, phrase, want] of cases) assert.equal(hasWords(text, phrase), want, `${text.slice(0, 30)} / ${phrase}`);
});

test('the same words whatever the case, "ё" and punctuation', () => {
  assert.equal(sameWords(' отпуск. ', 'Отпуск'), true);
  assert.equal(sameWords('Отпуск летний', 'Отпуск'), false);
  assert.equal(sameWords('', ''), true);
});

test('positions in a folded text are positions in the text as typed; a word or a word\'s start', () => {
  for (const text of ['Ёжик İstanbul Маша', 'ЁЁЁ', 'ǅ']) assert.equal(foldCase(text).length, text.length, text);
  const cases = [
    // [folded text, word, only its start?, where]
    [' петя был ', 'был', false, 6],
    [' маша была ', 'был', false, -1],
    [' маша была ', 'был', true, 6],
    [' забыла ', 'был', true, -1],
    [' не пришел ', 'не пришел', true, 1],
    [' тема: дроби ', 'тема', false, 1],
    [' тематика ', 'тема', false, -1],
  ];
  for (const [text, word, start, at] of cases) assert.equal(wordAt(text, word, { start }), at, `${text}/${word}`);
});
