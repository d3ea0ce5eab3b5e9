import { test } from 'node:test';
import assert from 'node:assert/strict';
import { linkOrder, testLinkContent, testAnswers, addTestResult, cabinetQuestions, cabinetOrder } from '../../src/core/links/test-link.js';
import { shuffledRights } from '../../src/core/teaching/tests.js';
import { checkAnswer } from '../../src/core/teaching/question.js';

// A random source handing out the given 32-bit draws in turn (each as four bytes).
function draws(...values) {
  const left = values.slice();
  return (n) => {
    assert.equal(n, 4, 'numbers are drawn four bytes at a time');
    const v = left.shift();
    assert.ok(v !== undefined, 'no more draws were planned');
    return Uint8Array.of(v >>> 24, (v >>> 16) & 255, (v >>> 8) & 255, v & 255);
  };
}
const real = (n) => crypto.getRandomValues(new Uint8Array(n));

test('the link order: a draw that leaves everything in place is turned by one; over-range draws are drawn again', () => {
  // i = 1: 1 % 2 = 1 keeps both pairs in place, so the rotation shows them swapped
  assert.deepEqual(linkOrder(2, draws(1)), [1, 0]);
  // i = 2: 2 % 3 → 2, i = 1: 1 % 2 → 1: the identity, turned
  assert.deepEqual(linkOrder(3, draws(2, 1)), [1, 2, 0]);
  // 0xFFFFFFFF lies above the last whole run of threes and is drawn again, not taken as 0
  assert.deepEqual(linkOrder(3, draws(0xffffffff, 1, 0)), [2, 0, 1]);
  assert.deepEqual(linkOrder(1, draws()), [0]);
  assert.deepEqual(linkOrder(0, draws()), []);
  for (let n = 2; n <= 10; n++) {
    for (let k = 0; k < 30; k++) {
      const o = linkOrder(n, real);
      assert.deepEqual(o.slice().sort((a, b) => a - b), [...Array(n).keys()]);
      if (n === 2) assert.deepEqual(o, [1, 0], 'two pairs are never shown as written');
    }
  }
});

const quiz = {
  id: 't1', title: 'Present Simple', results: [],
  questions: [
    { q: 'He ___ to school', options: ['go', 'goes', 'going'], correct: 1 },
    { type: 'text', q: 'Столица Франции', answers: ['Париж'] },
    { type: 'match', q: 'Соедините', pairs: [['cat', 'кошка'], ['dog', 'собака'], ['cow', 'корова']] },
  ],
};

test('a test link shows the questions without their answers and keeps the drawn order', () => {
  const { content, order } = testLinkContent(quiz, { name: 'Аня Петрова' }, draws(1, 0));
  assert.deepEqual(order, [[], [], [2, 0, 1]]);
  assert.deepEqual(content, {
    title: 'Present Simple', student: 'Аня',
    questions: [
      { q: 'He ___ to school', options: ['go', 'goes', 'going'] },
      { type: 'text', q: 'Столица Франции' },
      { type: 'match', q: 'Соедините', left: ['cat', 'dog', 'cow'], right: ['корова', 'кошка', 'собака'] },
    ],
  });
  assert.ok(!JSON.stringify(content).includes('Париж') && !JSON.stringify(content).includes('correct'));
});

test('answers come back through the order; anything else counts as empty', () => {
  const order = [[], [], [2, 0, 1]];
  const table = [
    // [sent answers, what is checked]
    [[1, 'париж.', [1, 2, 0]], [1, 'париж.', [0, 1, 2]]],
    [['1', ' Париж ', ['1', '2', '0']], [1, ' Париж ', [0, 1, 2]]],
    [[3, 7, [5, -1, '']], ['', '', ['', '', '']]],
    [[{}, ['x'], [1.5, null, 'x']], ['', '', ['', '', '']]],
    [[null, null, 'abc'], ['', '', ['', '', '']]],
    [[], ['', '', ['', '', '']]],
    [[-1, 'x'.repeat(5000), [1]], ['', 'x'.repeat(1000), [0, '', '']]],
  ];
  for (const [answers, want] of table) assert.deepEqual(testAnswers(quiz, { answers }, order), want, JSON.stringify(answers));
  assert.deepEqual(testAnswers(quiz, 'garbage', order), ['', '', ['', '', '']]);
  assert.deepEqual(testAnswers(quiz, { answers: [1, 'Париж', [0, 1, 2]] }, [[], []]), [1, 'Париж', ['', '', '']], 'no stored order: empty');
  const got = testAnswers(quiz, { answers: [1, 'париж.', [1, 2, 0]] }, order);
  assert.deepEqual(quiz.questions.map((q, i) => checkAnswer(q, got[i])), [true, true, true]);
});

test('a cabinet shows the fixed order, and its answers map back through it', () => {
  const m = quiz.questions[2];
  const fixed = shuffledRights(m, 2);
  assert.deepEqual(cabinetQuestions(quiz)[2].right, fixed.map((k) => m.pairs[k][1]));
  // the student picks, for each left part, the position of its right part in what was shown
  const picked = m.pairs.map((_, i) => fixed.indexOf(i));
  const got = testAnswers(quiz, { answers: [0, 'Лондон', picked] }, cabinetOrder(quiz));
  assert.deepEqual(got[2], [0, 1, 2]);
  assert.deepEqual(quiz.questions.map((q, i) => checkAnswer(q, got[i])), [false, false, true]);
});

test('every result is appended, its wrong questions cut to 300 characters', () => {
  const t = structuredClone(quiz);
  t.questions[1].q = 'Ж'.repeat(400);
  const first = addTestResult(t, 'ann', [1, 'Париж', [0, 1, 2]], '2025-03-05');
  const second = addTestResult(t, 'ann', [0, '', ['', '', '']], '2025-03-06', { at: 7, via: 'cab' });
  assert.deepEqual(first, { studentId: 'ann', score: 3, total: 3, date: '2025-03-05', wrong: [] });
  assert.equal(second.score, 0);
  assert.equal(second.wrong[1].length, 300);
  assert.deepEqual([second.at, second.via], [7, 'cab']);
  assert.equal(t.results.length, 2, 'a student who answers twice gets two results');
});
