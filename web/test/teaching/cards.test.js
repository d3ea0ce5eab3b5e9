import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cardsParse, cardsToText, cardsFromTest, keepCardIds, cardOf } from '../../src/core/teaching/cards.js';
import { vocabPairs } from '../../src/core/teaching/vocab.js';

const env = { now: Date.UTC(2025, 2, 5), random: (n) => crypto.getRandomValues(new Uint8Array(n)) };

test('cardsParse: where a line splits', () => {
  const cases = [
    ['E = mc²', { q: 'E', a: 'mc²' }],
    // the long dash wins over "=" and over a hyphen inside a word
    ['Энергия покоя — E = mc²', { q: 'Энергия покоя', a: 'E = mc²' }],
    ['a = b — c', { q: 'a = b', a: 'c' }],
    ['well-known — известный', { q: 'well-known', a: 'известный' }],
    ['cat\tкот — кошка', { q: 'cat', a: 'кот — кошка' }],
    ['sun – солнце', { q: 'sun', a: 'солнце' }],
    ['sky - небо', { q: 'sky', a: 'небо' }],
    ['x=икс', { q: 'x', a: 'икс' }],
    ['y ; игрек', { q: 'y', a: 'игрек' }],
    ['🍎 — яблоко 🍏', { q: '🍎', a: 'яблоко 🍏' }],
    ['be — was | were, been', { q: 'be', a: 'was | were, been' }],
    // the tab or long dash with an empty side: the first of all separators decides
    ['x=1 — ', { q: 'x', a: '1 —' }],
    [' — ', null],
    ['—', null],
    ['x — ', null],
    ['= y', null],
    ['одно слово', null],
    ['well-known', null],
  ];
  for (const [line, want] of cases) assert.deepEqual(cardOf(line), want, line);
});

test('cardsParse: blank lines dropped, the rest counted, at most 500', () => {
  assert.deepEqual(cardsParse('a — 1\r\n\n  \nне карточка\r\nb\t2\n — '), { cards: [{ q: 'a', a: '1' }, { q: 'b', a: '2' }], bad: 2, over: 0 });
  const big = cardsParse(Array.from({ length: 620 }, (_, i) => `w${i} — ${i}`).join('\n') + '\nлишнее');
  assert.equal(big.cards.length, 500);
  assert.equal(big.cards[499].q, 'w499');
  assert.equal(big.over, 120);
  assert.equal(big.bad, 1);
  assert.deepEqual(cardsParse(undefined), { cards: [], bad: 0, over: 0 });
  // the chain's vocabulary reads lines the same way
  assert.deepEqual(vocabPairs('cat — кот\nE = mc²\nодно'), [['cat', 'кот'], ['E', 'mc²']]);
});

test('cardsToText writes lines that read back as the same cards', () => {
  const cards = [{ q: 'Закон Ома', a: 'I = U/R' }, { q: 'две\nстроки', a: 'ответ\r\nв две' }, { q: 'sin 30°', a: '1/2 | 0,5' }];
  const text = cardsToText(cards);
  assert.equal(text, 'Закон Ома — I = U/R\nдве строки — ответ в две\nsin 30° — 1/2 | 0,5');
  assert.deepEqual(cardsParse(text).cards, [cards[0], { q: 'две строки', a: 'ответ в две' }, cards[2]]);
});

test('cardsFromTest: pairs, first accepted answers, right options; empty sides dropped', () => {
  const t = {
    questions: [
      { type: 'match', q: 'M', pairs: [['go', 'went'], ['see', ' '], ['do', 'did']] },
      { type: 'text', q: ' Столица Франции ', answers: ['Париж', 'Paris'] },
      { q: 'Выберите', options: ['a', 'b'], correct: 1 },
      { q: ' ', options: ['a', 'b'], correct: 0 },
    ],
  };
  assert.deepEqual(cardsFromTest(t), [{ q: 'go', a: 'went' }, { q: 'do', a: 'did' }, { q: 'Столица Франции', a: 'Париж' }, { q: 'Выберите', a: 'b' }]);
  assert.deepEqual(cardsFromTest({ questions: [] }), []);
});

test('an edit keeps the identifiers of cards whose question and answer are unchanged', () => {
  const old = [{ id: 'c1', q: 'a', a: '1' }, { id: 'c2', q: 'b', a: '2' }, { id: 'c3', q: 'a', a: '1' }, { id: 'c4', q: 'c', a: '3' }];
  const next = keepCardIds(old, [{ q: 'b', a: '2' }, { q: 'a', a: '1' }, { q: 'c', a: '33' }, { q: 'a', a: '1' }, { q: 'a', a: '1' }], env);
  assert.deepEqual(next.slice(0, 2), [{ id: 'c2', q: 'b', a: '2' }, { id: 'c1', q: 'a', a: '1' }]);
  assert.equal(next[3].id, 'c3');
  assert.ok(!['c1', 'c2', 'c3', 'c4'].includes(next[2].id), 'a changed answer is a new card');
  assert.ok(!['c1', 'c2', 'c3', 'c4'].includes(next[4].id), 'each old identifier is used once');
  assert.notEqual(next[2].id, next[4].id);
});
