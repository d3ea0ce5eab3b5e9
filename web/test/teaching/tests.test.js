import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  shuffledRights, scoreTest, scoreTone, testMeta, testText, emptyQuestion, draftQuestions, retype, splitAnswers,
  finishQuestions, invalidMessage, bankGroups, bankTitle, pickFromBank, testTopics,
} from '../../src/core/teaching/tests.js';
import { randomBelow, shuffled } from '../../src/core/teaching/shuffle.js';

const pairs = (n) => Array.from({ length: n }, (_, i) => [`L${i}`, `R${i}`]);
const match = (n, q = 'M') => ({ type: 'match', q, pairs: pairs(n) });

test('shuffledRights: the fixed order', () => {
  assert.deepEqual(shuffledRights(match(3), 0), [2, 0, 1]);
  assert.deepEqual(shuffledRights(match(4), 0), [3, 2, 0, 1]);
  assert.deepEqual(shuffledRights(match(3), 1), [1, 0, 2]);
  for (let n = 2; n <= 10; n++) {
    for (let pos = 0; pos < 40; pos++) {
      const order = shuffledRights(match(n), pos);
      assert.deepEqual([...order].sort((a, b) => a - b), [...Array(n).keys()], `a permutation: ${n} at ${pos}`);
      assert.notDeepEqual(order, [...Array(n).keys()], `never the written order: ${n} at ${pos}`);
    }
  }
  // only the position and the number of pairs count, not the texts
  assert.deepEqual(shuffledRights({ type: 'match', q: 'other', pairs: [['a', 'b'], ['c', 'd'], ['e', 'f']] }, 0), [2, 0, 1]);
});

test('scoring', () => {
  const qs = [
    { q: 'Выбор', options: ['a', 'b'], correct: 1 },
    { type: 'text', q: 'Свой', answers: ['елка'] },
    { type: 'match', q: 'Пары', pairs: [['x', '1'], ['y', '2']] },
    { type: 'text', q: 'Длинный ' + 'в'.repeat(400), answers: ['a'] },
  ];
  const r = scoreTest(qs, [1, 'Ёлка', [1, 0], '']);
  assert.equal(r.score, 2);
  assert.equal(r.total, 4);
  assert.deepEqual(r.right, [true, true, false, false]);
  assert.equal(r.wrong[0], 'Пары');
  assert.equal(r.wrong[1].length, 300);
  const tones = [[3, 4, 'green'], [2, 4, 'amber'], [1, 4, 'red'], [0, 0, 'red'], [37, 74, 'amber'], [36, 74, 'red']];
  for (const [score, total, want] of tones) assert.equal(scoreTone(score, total), want, `${score}/${total}`);
});

test('testMeta names the kinds unless all are choices', () => {
  const choice = { q: 'Q', options: ['a', 'b'], correct: 0 };
  assert.equal(testMeta({ questions: [choice, choice], results: [] }), '2 вопр. · прохождений: 0');
  assert.equal(testMeta({ questions: [match(2), choice, { type: 'text', q: 'Q', answers: ['a'] }], results: [{}] }),
    '3 вопр. · выбор ответа, свой ответ или пропуск, соответствие · прохождений: 1');
});

test('testText for a messenger', () => {
  const t = {
    title: 'Времена',
    questions: [
      { q: 'Выберите', options: ['go', 'went'], correct: 1 },
      { type: 'text', q: 'Yesterday I ___ home', answers: ['went'] },
      { type: 'text', q: 'Переведите: дом', answers: ['house'] },
      { type: 'match', q: 'Установите соответствие', pairs: [['go', 'went'], ['see', 'saw'], ['do', 'did']] },
    ],
  };
  assert.equal(testText(t), [
    'Времена',
    '',
    '1. Выберите',
    '   а) go',
    '   б) went',
    '',
    '2. Yesterday I ___ home',
    '',
    '3. Переведите: дом',
    '   Ответ: ________',
    '',
    '4. Установите соответствие',
    '   1) go',
    '   2) see',
    '   3) do',
    // the order at position 3 with 3 pairs
    ...shuffledRights(t.questions[3], 3).map((k, r) => `   ${'абв'[r]}) ${t.questions[3].pairs[k][1]}`),
    '',
    'Пришлите ответы: номер вопроса и ответ, например «1а, 2 went, 3: 1в 2а 3б».',
  ].join('\n'));
});

test('builder drafts and kinds', () => {
  assert.deepEqual(draftQuestions([]), [emptyQuestion('')]);
  assert.deepEqual(draftQuestions([{ q: 'Q', options: ['a', 'b'], correct: 1 }]), [{ q: 'Q', options: ['a', 'b', '', ''], correct: 1 }]);
  assert.deepEqual(emptyQuestion('match').pairs.length, 3);
  assert.deepEqual(retype({ q: 'Текст', options: ['a'], correct: 0 }, 'text'), { type: 'text', q: 'Текст', answers: [''] });
  assert.deepEqual(retype({ q: ' ', options: [], correct: 0 }, 'match').q, 'Установите соответствие');
  assert.deepEqual(retype(emptyQuestion('match'), 'text').q, '');
  assert.deepEqual(splitAnswers('went / go/gone'), ['went', 'go', 'gone']);
});

test('finishQuestions keeps what is filled in', () => {
  const { questions, invalid } = finishQuestions([
    { q: ' Вопрос ', options: [' a ', '', 'b', ''], correct: 2 },
    // the mark on an empty option: invalid
    { q: 'Q', options: ['', 'x', 'y'], correct: 0 },
    { q: ' ', options: ['a', 'b'], correct: 0 },
    { q: 'Q', options: ['a', '', '', ''], correct: 0 },
    { type: 'text', q: ' Свой ', answers: [' a ', ''] },
    { type: 'text', q: 'Свой', answers: [''] },
    { type: 'match', q: '', pairs: [[' x ', ' 1 '], ['y', '2'], ['', '']] },
    { type: 'match', q: 'M', pairs: [['x', '1'], ['', '2']] },
  ]);
  assert.deepEqual(questions, [
    { q: 'Вопрос', options: ['a', 'b'], correct: 1 },
    { type: 'text', q: 'Свой', answers: ['a'] },
    { type: 'match', q: 'Установите соответствие', pairs: [['x', '1'], ['y', '2']] },
  ]);
  assert.equal(invalid, 5);
  assert.equal(invalidMessage(1), '1 вопрос не заполнен до конца и не сохранится. Нажмите «Сохранить» ещё раз');
  assert.equal(invalidMessage(3), '3 вопроса не заполнены до конца и не сохранится. Нажмите «Сохранить» ещё раз');
  assert.equal(invalidMessage(5), '5 вопросов не заполнены до конца и не сохранится. Нажмите «Сохранить» ещё раз');
});

// A random source that replays the given 32-bit values.
function replay(values) {
  let i = 0;
  return (n) => {
    assert.equal(n, 4);
    const v = values[i++ % values.length];
    return Uint8Array.of(v >>> 24, (v >>> 16) & 255, (v >>> 8) & 255, v & 255);
  };
}

test('the shuffle is unbiased', () => {
  // 2^32 is not a multiple of 3: the values above the last whole multiple are drawn again
  const top = 2 ** 32 - 1;
  assert.equal(randomBelow(3, replay([top, 4])), 1);
  assert.equal(randomBelow(3, replay([2 ** 32 - (2 ** 32 % 3), 5])), 2);
  assert.equal(randomBelow(1, replay([top])), 0);
  // every order of three is reachable and, over all draws of the first values, equally often
  const counts = new Map();
  for (let a = 0; a < 3; a++) {
    for (let b = 0; b < 2; b++) {
      const key = shuffled(['x', 'y', 'z'], replay([a, b])).join('');
      counts.set(key, (counts.get(key) || 0) + 1);
    }
  }
  assert.equal(counts.size, 6);
  assert.ok([...counts.values()].every((n) => n === 1));
});

test('the question bank', () => {
  const choice = (q) => ({ q, options: ['a', 'b'], correct: 0 });
  const tests = [
    { title: 'Тест 1', topic: 'Дроби', questions: [choice('Сложите'), choice('Вычтите')], results: [] },
    { title: 'Тест 2', topic: 'Дроби', questions: [choice('сложите!'), choice('Умножьте')], results: [] },
    { title: 'Без темы', questions: [choice('Разделите')], results: [] },
    { title: 'Пустой', topic: 'Пусто', questions: [], results: [] },
  ];
  assert.deepEqual(bankGroups(tests), [{ name: 'Дроби', count: 4 }, { name: 'Без темы', count: 1 }]);
  assert.deepEqual(testTopics(tests), ['Дроби', 'Пусто']);
  assert.equal(bankTitle(['Дроби', 'Без темы']), 'Повторение: Дроби, Без темы');
  assert.equal(bankTitle(['д'.repeat(200)]).length, 100);
  const picked = pickFromBank(tests, ['Дроби'], 10, replay([0, 1, 2, 3]));
  // "сложите!" has the comparison form of "Сложите": it is left out
  assert.deepEqual(picked.map((q) => q.q).sort(), ['Вычтите', 'Сложите', 'Умножьте']);
  assert.equal(pickFromBank(tests, ['Дроби', 'Без темы'], 2, replay([7])).length, 2);
  picked[0].q = 'changed';
  assert.ok(tests.every((t) => t.questions.every((q) => q.q !== 'changed')), 'copies, not the tests own questions');
});
