import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testSheet } from '../../src/core/print/test-sheet.js';
import { shuffledRights } from '../../src/core/teaching/tests.js';
import { LETTERS } from '../../src/core/teaching/question.js';

const match = { type: 'match', q: 'Соедините', pairs: [['cat', 'кошка'], ['dog', 'собака'], ['cow', 'корова']] };
const test1 = {
  title: 'Животные',
  questions: [
    { q: 'Кто мяукает?', options: ['собака', 'кошка'], correct: 1 },
    { type: 'text', q: 'Перевод слова cat', answers: ['кошка', 'кот'] },
    { type: 'text', q: 'The ___ is black', answers: ['cat'] },
    match,
  ],
};

test('a printed test: choices lettered, an answer line unless the text has a gap, a matching in its fixed order', () => {
  const p = testSheet(test1);
  assert.equal(p.subtitle, '4 вопроса');
  assert.deepEqual(p.questions.map((q) => [q.n, q.kind]), [[1, 'choice'], [2, 'text'], [3, 'text'], [4, 'match']]);
  assert.deepEqual(p.questions[0].options, ['а) собака', 'б) кошка']);
  assert.deepEqual(p.questions.slice(1, 3).map((q) => q.blank), [true, false]);
  const order = shuffledRights(match, 3);
  assert.deepEqual(p.questions[3].left, ['1) cat', '2) dog', '3) cow']);
  assert.deepEqual(p.questions[3].right, order.map((k, r) => `${LETTERS[r]}) ${match.pairs[k][1]}`));
  assert.deepEqual(p.questions[3].pairs, ['1 —', '2 —', '3 —']);
});

test('the answer sheet: accepted answers, each pair to the letter it is printed under, the right option', () => {
  const p = testSheet(test1);
  assert.equal(p.key.title, 'Ответы: Животные');
  assert.equal(p.key.subtitle, 'Лист для преподавателя');
  const printed = testSheet(test1).questions[3].right;
  // each pair's letter points at its own right part on the printed test
  const pairs = p.key.rows[3][1].split(', ');
  pairs.forEach((code, k) => {
    const letter = code.slice(String(k + 1).length);
    assert.equal(printed.find((r) => r.startsWith(`${letter})`)), `${letter}) ${match.pairs[k][1]}`);
  });
  assert.deepEqual(p.key.rows.slice(0, 3), [['1', 'б) кошка'], ['2', 'кошка / кот'], ['3', 'cat']]);
});

test('a test of choices only asks to circle one answer; the count takes its form', () => {
  const one = { title: 'T', questions: [{ q: 'x', options: ['a', 'b'], correct: 0 }] };
  assert.equal(testSheet(one).subtitle, '1 вопрос · обведите один верный ответ');
  const five = { title: 'T', questions: Array.from({ length: 5 }, () => one.questions[0]) };
  assert.equal(testSheet(five).subtitle, '5 вопросов · обведите один верный ответ');
});
