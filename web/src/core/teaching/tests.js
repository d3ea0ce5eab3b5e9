// Tests: the fixed order of matching answers, scoring, the text for a messenger, the builder's
// drafts and what it saves, and the question bank.

import { normQ, qType, Q_TYPES, LETTERS, hasGap, ansNorm, checkAnswer, MATCH_DEFAULT } from './question.js';
import { cut, isBlank } from '../text/text.js';
import { word } from '../text/words.js';
import { shuffled } from './shuffle.js';

// The order of a matching's right parts at `pos` in its test. Printed tests, messenger texts,
// cabinet tests and answers mapped back to pairs all rely on it, so it is the same every time and
// on every device: the arithmetic is that of doubles cut to 32 bits, as every browser does it.
export function shuffledRights(q, pos) {
  const n = q.pairs.length;
  const order = Array.from({ length: n }, (_, i) => i);
  let h = pos * 7919 + n;
  for (let i = n - 1; i > 0; i--) {
    h = ((h * 1103515245 + 12345) | 0) & 0x7fffffff;
    const j = h % (i + 1);
    [order[i], order[j]] = [order[j], order[i]];
  }
  if (n > 1 && order.every((v, i) => v === i)) order.push(order.shift());
  return order;
}

// answers[i] as checkAnswer takes it. {score, total, right: [bool], wrong: texts (≤ 300)}.
export function scoreTest(questions, answers) {
  const right = questions.map((q, i) => checkAnswer(q, answers[i]));
  return {
    score: right.filter(Boolean).length,
    total: questions.length,
    right,
    wrong: questions.filter((_, i) => !right[i]).map((q) => cut(String(q.q), 300)),
  };
}

// Green from 75 %, amber from 50 %, red below.
export function scoreTone(score, total) {
  const p = Math.round((score / (total || 1)) * 100);
  return p >= 75 ? 'green' : p >= 50 ? 'amber' : 'red';
}

// "12 вопр. · свой ответ или пропуск, соответствие · прохождений: 3"
export function testMeta(test) {
  let out = `${test.questions.length} вопр.`;
  const kinds = Q_TYPES.filter((k) => test.questions.some((q) => qType(q) === k.type));
  if (kinds.some((k) => k.type !== '')) out += ' · ' + kinds.map((k) => k.name.toLowerCase()).join(', ');
  return out + ` · прохождений: ${test.results.length}`;
}

export const TEXT_TAIL = 'Пришлите ответы: номер вопроса и ответ, например «1а, 2 went, 3: 1в 2а 3б».';

export function testText(test) {
  const blocks = test.questions.map((q, i) => {
    const lines = [`${i + 1}. ${q.q}`];
    const t = qType(q);
    if (t === 'text') {
      if (!hasGap(q.q)) lines.push('   Ответ: ________');
    } else if (t === 'match') {
      q.pairs.forEach((p, k) => lines.push(`   ${k + 1}) ${p[0]}`));
      shuffledRights(q, i).forEach((k, r) => lines.push(`   ${LETTERS[r]}) ${q.pairs[k][1]}`));
    } else {
      q.options.forEach((o, k) => lines.push(`   ${LETTERS[k]}) ${o}`));
    }
    return lines.join('\n');
  });
  return [test.title, '', blocks.join('\n\n'), '', TEXT_TAIL].join('\n');
}

// ---- the builder ----

export function emptyQuestion(type) {
  if (type === 'text') return { type: 'text', q: '', answers: [''] };
  if (type === 'match') return { type: 'match', q: MATCH_DEFAULT, pairs: [['', ''], ['', ''], ['', '']] };
  return { q: '', options: ['', '', '', ''], correct: 0 };
}

// A copy to edit: choices padded to four options.
export function draftQuestions(questions) {
  const qs = (questions || []).map((q) => JSON.parse(JSON.stringify(q)));
  for (const q of qs) if (qType(q) === '') while (q.options.length < 4) q.options.push('');
  return qs.length ? qs : [emptyQuestion('')];
}

// The question as another kind: its text stays, an empty text takes the new kind's default.
export function retype(q, type) {
  const next = emptyQuestion(type);
  const own = qType(q) === 'match' && q.q === MATCH_DEFAULT ? '' : q.q;
  if (!isBlank(own)) next.q = own;
  return next;
}

// "Верные ответы": several through "/".
export const splitAnswers = (text) => String(text).split(/\s*\/\s*/);

function finishChoice(q) {
  const options = [];
  let correct = -1;
  q.options.forEach((o, i) => {
    const t = String(o).trim();
    if (t === '') return;
    if (i === q.correct) correct = options.length;
    options.push(t);
  });
  const text = String(q.q).trim();
  if (text === '' || options.length < 2 || correct < 0) return null;
  const { type, answers, pairs, ...rest } = q;
  return { ...rest, q: text, options, correct };
}

function finishOne(q) {
  const t = qType(q);
  if (t === 'text') return normQ({ ...q, q: String(q.q).trim(), answers: q.answers.map((a) => String(a).trim()) });
  if (t === 'match') return normQ({ ...q, q: String(q.q).trim(), pairs: q.pairs.map((p) => [String(p[0]).trim(), String(p[1]).trim()]) });
  return finishChoice(q);
}

// {questions: the ones filled in, invalid: how many are not}.
export function finishQuestions(draft) {
  const questions = [];
  let invalid = 0;
  for (const q of draft) {
    const done = finishOne(q);
    if (done) questions.push(done);
    else invalid++;
  }
  return { questions, invalid };
}

export function invalidMessage(n) {
  return `${n} ${word(n, 'вопрос не заполнен', 'вопроса не заполнены', 'вопросов не заполнены')} до конца и не сохранится. Нажмите «Сохранить» ещё раз`;
}

// ---- the question bank ----

const groupOf = (t) => (t.topic && !isBlank(t.topic) ? t.topic : t.title);

// [{name, count}] in order of first appearance, tests without questions left out.
export function bankGroups(tests) {
  const out = [];
  for (const t of tests) {
    if (!t.questions.length) continue;
    const name = groupOf(t);
    const g = out.find((x) => x.name === name);
    if (g) g.count += t.questions.length;
    else out.push({ name, count: t.questions.length });
  }
  return out;
}

export function bankTitle(names) {
  return cut('Повторение: ' + names.join(', '), 100);
}

// Up to `count` copies of the groups' questions, each question text once, in random order.
export function pickFromBank(tests, names, count, random) {
  const seen = new Set();
  const pool = [];
  for (const t of tests) {
    if (!names.includes(groupOf(t))) continue;
    for (const q of t.questions) {
      const key = ansNorm(q.q);
      if (seen.has(key)) continue;
      seen.add(key);
      pool.push(q);
    }
  }
  return shuffled(pool, random).slice(0, count).map((q) => JSON.parse(JSON.stringify(q)));
}

// The topics of the tests, for the filter and the builder's suggestions.
export function testTopics(tests) {
  const out = [];
  for (const t of tests) if (t.topic && !isBlank(t.topic) && !out.includes(t.topic)) out.push(t.topic);
  return out;
}
