// A test as a student's page shows it, and the student's answers brought back to the test's own
// terms: a link shows each matching's right column in an order drawn for that link, a cabinet in
// the test's fixed order; both keep the order so a picked position maps back to its pair.

import { qType } from '../teaching/question.js';
import { shuffledRights, scoreTest } from '../teaching/tests.js';
import { randomBelow } from '../teaching/shuffle.js';
import { firstName } from '../text/words.js';
import { asText, cut } from '../text/text.js';
import { isPlainObject } from '../document/formats.js';

// The order a link shows n right parts in: Fisher–Yates over unbiased draws; an order that leaves
// every part in place (n ≥ 2) is turned by one, so two pairs are never shown as written.
export function linkOrder(n, random) {
  const order = Array.from({ length: n }, (_, i) => i);
  for (let i = n - 1; i > 0; i--) {
    const j = randomBelow(i + 1, random);
    [order[i], order[j]] = [order[j], order[i]];
  }
  if (n > 1 && order.every((v, i) => v === i)) order.push(order.shift());
  return order;
}

// One question as the page shows it; right: the order of a matching's right parts.
function shown(q, right) {
  const t = qType(q);
  if (t === 'text') return { type: 'text', q: q.q };
  if (t === 'match') return { type: 'match', q: q.q, left: q.pairs.map((p) => p[0]), right: right.map((k) => q.pairs[k][1]) };
  return { q: q.q, options: q.options.slice() };
}

// A test link: {content, order}; order holds, per question, the drawn order of a matching and []
// for other questions.
export function testLinkContent(test, student, random) {
  const order = test.questions.map((q) => (qType(q) === 'match' ? linkOrder(q.pairs.length, random) : []));
  return {
    content: { title: test.title, student: firstName(student.name), questions: test.questions.map((q, i) => shown(q, order[i])) },
    order,
  };
}

// The same questions for a cabinet, in the fixed order every print and text of the test uses.
export const cabinetQuestions = (test) => test.questions.map((q, i) => shown(q, qType(q) === 'match' ? shuffledRights(q, i) : []));

// The order a cabinet's answers come back in.
export const cabinetOrder = (test) => test.questions.map((q, i) => (qType(q) === 'match' ? shuffledRights(q, i) : []));

const TEXT_MAX = 1000;

const whole = (v) => (typeof v === 'number' && Number.isInteger(v) && v >= 0) || (typeof v === 'string' && /^\d{1,3}$/.test(v));

// One answer from a student's page in the form checkAnswer takes; anything else counts as empty.
// A matching's picked positions go through the order the page showed (out of range: empty).
function answerOf(q, a, order) {
  const t = qType(q);
  if (t === 'text') return typeof a === 'string' ? cut(a, TEXT_MAX) : '';
  if (t === 'match') {
    const list = Array.isArray(a) ? a : [];
    return q.pairs.map((_, i) => {
      const p = list[i];
      if (!whole(p)) return '';
      const k = Array.isArray(order) ? order[Number(p)] : undefined;
      return Number.isInteger(k) && k >= 0 && k < q.pairs.length ? k : '';
    });
  }
  return whole(a) && Number(a) < q.options.length ? Number(a) : '';
}

// The answers of a message ({answers}) for the test, mapped through `order`.
export function testAnswers(test, msg, order) {
  const given = isPlainObject(msg) && Array.isArray(msg.answers) ? msg.answers : [];
  const orders = Array.isArray(order) ? order : [];
  return test.questions.map((q, i) => answerOf(q, given[i], orders[i]));
}

// Scores the answers and appends the result; extra: {at, via} of a cabinet. Gives the result.
export function addTestResult(test, sid, answers, today, extra = {}) {
  const { score, total, wrong } = scoreTest(test.questions, answers);
  const result = { studentId: sid, score, total, date: today, wrong: wrong.map((w) => cut(asText(w), 300)), ...extra };
  test.results.push(result);
  return result;
}
