import { test } from 'node:test';
import assert from 'node:assert/strict';
import { diagOf, weakNums, weakVariant, parseNumKey, diagTone, NOTHING_IN_BANK } from '../../src/core/teaching/diagnosis.js';
import { repeatHint } from '../../src/core/views/today-repeat.js';
import { blank } from '../../src/core/document/schema.js';

const today = '2025-03-05';
const now = Date.UTC(2025, 2, 5, 9);
const env = { today, now, random: (n) => crypto.getRandomValues(new Uint8Array(n)) };
const S = { id: 'ann', name: 'Аня Петрова' };

const q = (text, extra = {}) => ({ type: 'text', q: text, answers: ['1'], ...extra });
const res = (score, total, extra = {}) => ({ studentId: 'ann', score, total, date: '2025-03-01', ...extra });
const row = (rows, key) => rows.find((r) => r.key === key);

function fixture() {
  const db = blank();
  db.students = [S, { id: 'bob', name: 'Боря' }];
  db.tests = [
    { id: 't1', title: 'Вариант', topic: 'Математика (профиль)', bank: { exam: 'ЕГЭ', subject: 'Математика (профиль)' },
      questions: [q('№ 4. A', { num: 4, topic: 'Вероятность' }), q('№ 7. B', { num: 7, topic: 'Логарифмы' }), q('№ 7. C', { num: 7 })],
      results: [
        res(1, 3, { wrong: ['№ 7. B', '№ 7. C'] }),
        // another student's and an old result do not count
        { ...res(0, 3, { wrong: ['№ 4. A', '№ 7. B', '№ 7. C'] }), studentId: 'bob' },
        res(0, 3, { wrong: ['№ 4. A', '№ 7. B', '№ 7. C'], date: '2024-11-04' }),
        // a full score with an empty list is judged question by question
        res(3, 3, { wrong: [], date: '2024-11-05' }),
      ] },
    // no wrong list: a share of the test's topic
    { id: 't2', title: 'Дроби', topic: 'Дроби', questions: [q('x')], results: [res(3, 5)] },
    // an empty list with a lower score is incomplete: the topic share again
    { id: 't3', title: 'Степени', topic: 'Степени', questions: [q('a'), q('b')], results: [res(1, 2, { wrong: [] })] },
    // the test lost a question since: the topic share
    { id: 't4', title: 'Корни', topic: 'Корни', questions: [q('a'), q('b')], results: [res(2, 3, { wrong: ['c'] })] },
    // without a topic and without per-question judging nothing counts
    { id: 't5', title: 'Без темы', questions: [q('a')], results: [res(0, 4)] },
  ];
  db.decks = [
    { id: 'd1', title: 'Формулы', cards: [], progress: { ann: { known: 3, total: 10, at: now, test: { score: 6, total: 10, at: now - 86400000, wrong: ['E'] } } } },
    { id: 'd2', title: 'Пустая проверка', cards: [], progress: { ann: { known: 0, total: 0, at: now, test: { score: 0, total: 0, at: now } } } },
    { id: 'd3', title: 'Старая', cards: [], progress: { ann: { known: 1, total: 2, at: now, test: { score: 0, total: 2, at: Date.UTC(2024, 9, 1) } } } },
    { id: 'd4', title: 'Без проверки', cards: [], progress: { ann: { known: 1, total: 2, at: now } } },
  ];
  return db;
}

test('diagOf: per question for complete records, topic shares otherwise, card checks, weakest first', () => {
  const d = diagOf(fixture(), S, today);
  assert.deepEqual(d.nums, [
    { key: 'ЕГЭ Математика (профиль): № 7', right: 2, total: 4, percent: 50 },
    { key: 'ЕГЭ Математика (профиль): № 4', right: 2, total: 2, percent: 100 },
  ]);
  assert.deepEqual(d.topics, [
    { key: 'Логарифмы', right: 1, total: 2, percent: 50 },
    // a question without a topic counts under the test's
    { key: 'Математика (профиль)', right: 1, total: 2, percent: 50 },
    { key: 'Степени', right: 1, total: 2, percent: 50 },
    // equal percents: the larger total first
    { key: 'Карточки: Формулы', right: 6, total: 10, percent: 60 },
    { key: 'Дроби', right: 3, total: 5, percent: 60 },
    { key: 'Корни', right: 2, total: 3, percent: 67 },
    { key: 'Вероятность', right: 2, total: 2, percent: 100 },
  ]);
  assert.deepEqual(diagOf(fixture(), { id: 'nobody' }, today), { topics: [], nums: [] });
});

test('known limit: two questions with the same text in one test are judged together', () => {
  const db = blank();
  db.tests = [{ id: 't', title: 'T', topic: 'Тема', questions: [q('Одинаковый'), q('Одинаковый'), q('Другой')], results: [res(2, 3, { wrong: ['Одинаковый'] })] }];
  // the student got one of the twins right, yet both count as wrong
  assert.deepEqual(diagOf(db, S, today).topics, [{ key: 'Тема', right: 1, total: 3, percent: 33 }]);
});

test('the weak variant takes the numbers below 75 % of the weakest one\'s exam, two tasks each', () => {
  const db = blank();
  db.students = [S];
  const phys = { exam: 'ЕГЭ', subject: 'Физика' };
  const oge = { exam: 'ОГЭ', subject: 'Математика' };
  const t = (bank, num, score) => ({ id: `t${bank.exam}${num}`, title: 'T', bank, questions: Array.from({ length: 5 }, (_, i) => q(`${num}-${i}`, { num })),
    results: [res(score, 5, { wrong: Array.from({ length: 5 - score }, (_, i) => `${num}-${i}`) })] });
  db.tests = [t(phys, 1, 0), t(oge, 6, 1), t(phys, 3, 2), t(phys, 11, 4), t(oge, 8, 0)];
  const d = diagOf(db, S, today);
  assert.deepEqual(d.nums.map((r) => r.key), ['ЕГЭ Физика: № 1', 'ОГЭ Математика: № 8', 'ОГЭ Математика: № 6', 'ЕГЭ Физика: № 3', 'ЕГЭ Физика: № 11']);
  assert.deepEqual(weakNums(d), [{ exam: 'ЕГЭ', subject: 'Физика', num: 1 }, { exam: 'ЕГЭ', subject: 'Физика', num: 3 }]);
  const { test: v } = weakVariant(db, S, env);
  assert.equal(v.title, 'ЕГЭ, слабые номера: Аня, 5 марта');
  assert.equal(v.topic, 'Физика');
  assert.deepEqual(v.bank, phys);
  assert.deepEqual(v.cab, { ann: now });
  assert.equal(v.instant, true);
  assert.deepEqual(v.questions.map((x) => x.num), [1, 1, 3, 3]);
  assert.ok(v.questions.every((x) => x.q.startsWith(`№ ${x.num}. `) && x.answers.length));
  assert.equal(new Set(v.questions.map((x) => x.q)).size, 4);

  // only own tasks of other numbers: nothing to give
  db.teacher.bankNoSample = true;
  db.bank = [{ id: 'b1', exam: 'ЕГЭ', subject: 'Физика', num: 5, topic: '', q: 'Q', a: ['1'], sol: '' }];
  assert.deepEqual(weakVariant(db, S, env), { error: NOTHING_IN_BANK });
  db.bank.push({ id: 'b2', exam: 'ЕГЭ', subject: 'Физика', num: 3, topic: '', q: 'Q3', a: ['1'], sol: '' });
  assert.deepEqual(weakVariant(db, S, env).test.questions.map((x) => x.q), ['№ 3. Q3']);
  db.tests = [];
  assert.deepEqual(weakVariant(db, S, env), { error: NOTHING_IN_BANK });
});

test('number keys, tones and the lesson hint', () => {
  assert.deepEqual(parseNumKey('ЕГЭ Математика (профиль): № 12'), { exam: 'ЕГЭ', subject: 'Математика (профиль)', num: 12 });
  assert.deepEqual(parseNumKey('Другое Физика: механика: № 3'), { exam: 'Другое', subject: 'Физика: механика', num: 3 });
  assert.equal(parseNumKey('Дроби'), null);
  assert.deepEqual([75, 74, 50, 49].map(diagTone), ['green', 'amber', 'amber', 'red']);

  const db = fixture();
  // below 60 % with at least two answers, numbers first
  assert.deepEqual(repeatHint(db, S, today), ['ЕГЭ Математика (профиль): № 7', 'Логарифмы', 'Математика (профиль)']);
  const withAi = { ...S, weak: { date: today, items: [{ topic: 'Степени' }, { topic: 'Проценты' }] } };
  assert.deepEqual(repeatHint(db, withAi, today), ['Степени', 'Проценты', 'ЕГЭ Математика (профиль): № 7']);
});
