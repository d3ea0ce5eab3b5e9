// A test on paper and its answer sheet for the tutor. A matching's right parts stand in the same
// order as in the messenger text and the cabinet, so answers given either way read the same.

import { qType, LETTERS, hasGap } from '../teaching/question.js';
import { shuffledRights } from '../teaching/tests.js';
import { word } from '../text/words.js';

// {title, subtitle, questions: [{n, kind: 'text'|'match'|'choice', q, options, left, right,
// blank, pairs}], count, key: {title, subtitle, rows: [[n, answer]]}}.
export function testSheet(test) {
  const qs = test.questions;
  const allChoices = qs.length > 0 && qs.every((q) => qType(q) === '');
  const questions = qs.map((q, i) => {
    const n = i + 1;
    const t = qType(q);
    if (t === 'text') return { n, kind: 'text', q: q.q, blank: !hasGap(q.q) };
    if (t === 'match') {
      const order = shuffledRights(q, i);
      return {
        n,
        kind: 'match',
        q: q.q,
        left: q.pairs.map((p, k) => `${k + 1}) ${p[0]}`),
        right: order.map((k, r) => `${LETTERS[r]}) ${q.pairs[k][1]}`),
        pairs: q.pairs.map((_, k) => `${k + 1} —`),
      };
    }
    return { n, kind: 'choice', q: q.q, options: q.options.map((o, k) => `${LETTERS[k]}) ${o}`) };
  });
  return {
    title: test.title,
    subtitle: `${qs.length} ${word(qs.length, 'вопрос', 'вопроса', 'вопросов')}${allChoices ? ' · обведите один верный ответ' : ''}`,
    questions,
    count: qs.length,
    key: {
      title: `Ответы: ${test.title}`,
      subtitle: 'Лист для преподавателя',
      rows: qs.map((q, i) => [String(i + 1), keyOf(q, i)]),
    },
  };
}

function keyOf(q, i) {
  const t = qType(q);
  if (t === 'text') return q.answers.join(' / ');
  if (t === 'match') {
    const order = shuffledRights(q, i);
    return q.pairs.map((_, k) => `${k + 1}${LETTERS[order.indexOf(k)]}`).join(', ');
  }
  return `${LETTERS[q.correct]}) ${q.options[q.correct]}`;
}
