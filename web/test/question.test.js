import { test } from 'node:test';
import assert from 'node:assert/strict';
import { normQ } from '../src/core/question.js';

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
