import { test } from 'node:test';
import assert from 'node:assert/strict';
import { normQ } from '../../src/core/teaching/question.js';

test('normQ', () => {
  const cases = [
    ['not an object', 'Q?', null],
    ['null', null, null],
    ['an array', [1], null],
    // own answer
    ['one answer as a value', { type: 'text', q: 'Столица?', answers: ' Москва ' }, { type: 'text', q: 'Столица?', answers: ['Москва'] }],
    ['answers trimmed, blanks out, at most 10', { type: 'text', q: 'Q', answers: ['', ' a ', 3, null, ...'bcdefghijkl'] },
      { type: 'text', q: 'Q', answers: ['a', '3', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'] }],
    ['no answers', { type: 'text', q: 'Q', answers: [' '] }, null],
    ['blank question', { type: 'text', q: ' ', answers: ['a'] }, null],
    ['number and topic', { type: 'text', q: 'Q', answers: ['a'], num: 5.4, topic: 'т'.repeat(90) }, { type: 'text', q: 'Q', answers: ['a'], num: 5, topic: 'т'.repeat(80) }],
    ['number out of range', { type: 'text', q: 'Q', answers: ['a'], num: 100, topic: 5 }, { type: 'text', q: 'Q', answers: ['a'] }],
    ['number zero', { type: 'text', q: 'Q', answers: ['a'], num: 0 }, { type: 'text', q: 'Q', answers: ['a'] }],
    // matching
    ['pairs', { type: 'match', q: '', pairs: [['a', 'b'], ['c', ''], 'x', [1, 2], ['d', 'e']] },
      { type: 'match', q: 'Установите соответствие', pairs: [['a', 'b'], ['1', '2'], ['d', 'e']] }],
    ['one pair is no matching', { type: 'match', q: 'Q', pairs: [['a', 'b']] }, null],
    ['at most 10 pairs', { type: 'match', q: 'Q', pairs: Array.from({ length: 12 }, (_, i) => [`l${i}`, `r${i}`]) },
      { type: 'match', q: 'Q', pairs: Array.from({ length: 10 }, (_, i) => [`l${i}`, `r${i}`]) }],
    // choice
    ['choice', { q: 'Q', options: ['a', 'b', 'c'], correct: 2 }, { q: 'Q', options: ['a', 'b', 'c'], correct: 2 }],
    ['one option', { q: 'Q', options: ['a'], correct: 0 }, null],
    ['options not a list', { q: 'Q', options: 'ab' }, null],
    ['correct held in range', { q: 'Q', options: ['a', 'b'], correct: 7 }, { q: 'Q', options: ['a', 'b'], correct: 1 }],
    ['correct negative', { q: 'Q', options: ['a', 'b'], correct: -3 }, { q: 'Q', options: ['a', 'b'], correct: 0 }],
    ['correct rounded', { q: 'Q', options: ['a', 'b', 'c'], correct: 1.6 }, { q: 'Q', options: ['a', 'b', 'c'], correct: 2 }],
    ['correct not a number', { q: 'Q', options: ['a', 'b'], correct: 'b' }, { q: 'Q', options: ['a', 'b'], correct: 0 }],
    ['options made text', { q: 5, options: [1, null] }, { q: '5', options: ['1', ''], correct: 0 }],
  ];
  for (const [label, input, want] of cases) {
    const out = normQ(input);
    assert.deepEqual(out, want, label);
    if (out) assert.deepEqual(normQ(out), out, `${label}: again`);
  }
});

import { ansNorm, checkAnswer, qRightText, qTypeName, hasGap } from '../../src/core/teaching/question.js';

test('ansNorm', () => {
  const cases = [
    ['Ёлка', 'елка'],
    [' ёлка.', 'елка'],
    ['«елка»', 'елка'],
    ['"Ёлка"!?', 'елка'],
    ['New\u00a0  York', 'new york'],
    ['a\u2212b', 'a-b'],
    ['a\u2013b\u2014c', 'a-b-c'],
    ['  ', ''],
    ['3,5', '3,5'],
    ['he said: "go";', 'he said: "go'],
  ];
  for (const [input, want] of cases) assert.equal(ansNorm(input), want, input);
});

test('checkAnswer by kind', () => {
  const own = { type: 'text', q: 'Дерево ___', answers: ['елка', 'ель'] };
  const choice = { q: 'Q', options: ['a', 'b', 'c'], correct: 1 };
  const match = { type: 'match', q: 'M', pairs: [['x', 'a'], ['y', 'a'], ['z', 'b']] };
  const cases = [
    [own, 'Ёлка', true],
    [own, ' ёлка.', true],
    [own, '«елка»', true],
    [own, 'ЕЛЬ', true],
    [own, 'сосна', false],
    [own, '', false],
    [own, '...', false],
    [choice, 1, true],
    [choice, '1', true],
    [choice, 0, false],
    [choice, '', false],
    [choice, undefined, false],
    // equal right parts are interchangeable
    [match, [0, 1, 2], true],
    [match, [1, 0, 2], true],
    [match, [0, 0, 2], true],
    [match, [2, 1, 0], false],
    [match, [0, 1, ''], false],
    [match, [0, 1], false],
    [match, [0, 1, 7], false],
    [match, 'abc', false],
  ];
  for (const [q, answer, want] of cases) assert.equal(checkAnswer(q, answer), want, `${q.q}: ${JSON.stringify(answer)}`);
});

test('right answer texts, kind names and gaps', () => {
  assert.equal(qRightText({ type: 'text', q: 'Q', answers: ['a', 'b'] }), 'a / b');
  assert.equal(qRightText({ type: 'match', q: 'Q', pairs: [['x', '1'], ['y', '2']] }), 'x — 1; y — 2');
  assert.equal(qRightText({ q: 'Q', options: ['a', 'b'], correct: 1 }), 'b');
  assert.equal(qTypeName({ q: 'Q', options: [] }), 'Выбор ответа');
  assert.equal(qTypeName({ type: 'text' }), 'Свой ответ или пропуск');
  assert.equal(qTypeName({ type: 'match' }), 'Соответствие');
  assert.equal(hasGap('I ___ here'), true);
  assert.equal(hasGap('I __ here'), false);
});
