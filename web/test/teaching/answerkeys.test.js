import { test } from 'node:test';
import assert from 'node:assert/strict';
import { keyParse, keyNorm, keyAlternatives, keyCheck, keyGrade, autoGrade, keyMistakeLines, keyComment } from '../../src/core/teaching/answerkeys.js';

const parsed = (text) => keyParse(text).map((a) => [a.no, a.text]);

test('keyParse: numbered answers', () => {
  const cases = [
    ['three on one line', '1) 12 2) б 3) x=4', [[1, '12'], [2, 'б'], [3, 'x=4']]],
    ['every mark', '1. a 2: b 3- c 4– d 5— e', [[1, 'a'], [2, 'b'], [3, 'c'], [4, 'd'], [5, 'e']]],
    ['semicolons and commas', '1) a;2) b, 3) c', [[1, 'a'], [2, 'b,'], [3, 'c']]],
    ['line ends end an answer', '1) a\nпояснение\n2) b', [[1, 'a'], [2, 'b']]],
    ['a decimal is one answer', '1) 2.5 2) 3', [[1, '2.5'], [2, '3']]],
    ['a range is one answer', '1) 3-4\n2) 5:6', [[1, '3-4'], [2, '5:6']]],
    ['a time is one answer', '5) 10:30', [[5, '10:30']]],
    ['three digits at most', '1234) a 12) b', [[12, 'b']]],
    ['a number glued to a word is no mark', 'x1) a', [[1, 'x1) a']]],
    ['without numbers: one answer a line', 'да\n\n  нет \nможет быть', [[1, 'да'], [2, 'нет'], [3, 'может быть']]],
    ['empty', '', []],
  ];
  for (const [label, text, want] of cases) assert.deepEqual(parsed(text), want, label);
});

// What stays ambiguous: a number with a mark after a word inside an answer starts a new one, and
// an answer that is itself only a mark takes the next answer as its text.
test('keyParse: the ambiguity that remains', () => {
  assert.deepEqual(parsed('1) в 2.5 раза'), [[1, 'в'], [2, '5 раза']]);
  assert.deepEqual(parsed('1) время 10:30'), [[1, 'время'], [10, '30']]);
  assert.deepEqual(parsed('1) 2) b'), [[1, '2) b']]);
});

test('keyNorm and alternatives', () => {
  const norms = [
    ['Ёлка', 'елка'],
    ['«Б»', 'б'],
    ['"x" `y`', 'xy'],
    [' x = 4 ', 'x=4'],
    ['2,5', '2.5'],
    ['ответ...;', 'ответ'],
  ];
  for (const [input, want] of norms) assert.equal(keyNorm(input), want, input);
  const alts = [
    ['1/2', ['1/2']],
    ['да/нет', ['да', 'нет']],
    ['a|b', ['a', 'b']],
    ['лев или тигр', ['лев', 'тигр']],
    ['Да ИЛИ нет', ['да', 'нет']],
    ['x/2', ['x/2']],
  ];
  for (const [input, want] of alts) assert.deepEqual(keyAlternatives(input), want, input);
});

test('keyCheck', () => {
  const all = keyCheck('1) 12 2) б 3) x=4', '1) 12; 2) Б; 3) x = 4');
  assert.deepEqual(all, { right: 3, n: 3, grade: '5', wrong: [] });

  assert.equal(keyCheck('1) 1/2', '1) 1').right, 0);
  assert.equal(keyCheck('1) 1/2', '1) 1/2').right, 1);
  assert.equal(keyCheck('1) да/нет', '1) нет').right, 1);
  assert.equal(keyCheck('1) 2,5', '1) 2.5').right, 1);

  const some = keyCheck('1) a 2) b 3) c', '1) a\n3) d');
  assert.deepEqual(some.wrong, [{ no: 2, answer: null, key: 'b' }, { no: 3, answer: 'd', key: 'c' }]);
  assert.deepEqual(keyMistakeLines(some), ['№2: нет ответа, верно «b»', '№3: ответ «d», верно «c»']);
  assert.equal(keyComment(some), 'Верно 1 из 3. Повторить: №2, №3');
  assert.equal(keyComment(all), 'Все 3 верно, молодец!');

  // an empty numbered answer is no answer, not a match for an empty key alternative
  assert.equal(keyCheck('1) a', '1) ').right, 0);
  assert.equal(keyCheck('', 'что угодно'), null);
  assert.equal(keyCheck('  \n ', '1) a'), null);
  // a number given twice in the key counts once, as first written
  assert.deepEqual(keyCheck('1) a 1) b', '1) a'), { right: 1, n: 1, grade: '5', wrong: [] });
  assert.equal(keyMistakeLines({ wrong: Array.from({ length: 25 }, (_, i) => ({ no: i + 1, answer: null, key: 'x' })) }).length, 20);
});

test('grades by key and by automatic checks', () => {
  const cases = [
    [9, 10, '5', '5'],
    [8, 10, '4', '4'],
    [7, 10, '3', '4'],
    [5, 10, '3', '3'],
    [4, 10, '2', '2'],
    [0, 0, '2', '2'],
  ];
  for (const [right, n, byKey, auto] of cases) {
    assert.equal(keyGrade(right, n), byKey, `${right} of ${n} by key`);
    assert.equal(autoGrade(right, n), auto, `${right} of ${n} automatic`);
  }
});
