// The one normaliser for test questions, whatever made them: the builder, the AI, the exam bank,
// an import or an old journal.

import { asText, cut, isBlank } from '../text/text.js';
import { toNum, isPlainObject } from '../document/formats.js';

export const MATCH_DEFAULT = 'Установите соответствие';

function answersOf(v) {
  const all = Array.isArray(v) ? v : v === undefined || v === null ? [] : [v];
  const out = [];
  for (const a of all) {
    const s = asText(a).trim();
    if (s !== '' && out.length < 10) out.push(s);
  }
  return out;
}

// Gives the question rebuilt, or null. Fields of other kinds are kept untouched.
export function normQ(v) {
  if (!isPlainObject(v)) return null;
  const q = asText(v.q);
  if (v.type === 'text') {
    const answers = answersOf(v.answers);
    if (isBlank(q) || answers.length === 0) return null;
    const out = { ...v, q, answers };
    const n = Math.round(toNum(v.num));
    if (n > 0 && n < 100) out.num = n;
    else delete out.num;
    if (typeof v.topic === 'string') out.topic = cut(v.topic, 80);
    else delete out.topic;
    return out;
  }
  if (v.type === 'match') {
    const pairs = [];
    for (const p of Array.isArray(v.pairs) ? v.pairs : []) {
      if (!Array.isArray(p)) continue;
      const l = asText(p[0]);
      const r = asText(p[1]);
      if (!isBlank(l) && !isBlank(r) && pairs.length < 10) pairs.push([l, r]);
    }
    if (pairs.length < 2) return null;
    return { ...v, q: isBlank(q) ? MATCH_DEFAULT : q, pairs };
  }
  if (!Array.isArray(v.options) || v.options.length < 2) return null;
  const options = v.options.map(asText);
  const c = Math.round(toNum(v.correct));
  const correct = Number.isFinite(c) ? Math.min(options.length - 1, Math.max(0, c)) : 0;
  return { ...v, q, options, correct };
}

// The kinds, by `type` ('' for a choice, which has none).
export const Q_TYPES = Object.freeze([
  { type: '', name: 'Выбор ответа' },
  { type: 'text', name: 'Свой ответ или пропуск' },
  { type: 'match', name: 'Соответствие' },
]);

export const qType = (q) => (q.type === 'text' || q.type === 'match' ? q.type : '');

export const qTypeName = (q) => Q_TYPES.find((t) => t.type === qType(q)).name;

// Letters of options and of a matching's right parts; "й" is skipped.
export const LETTERS = Object.freeze(['а', 'б', 'в', 'г', 'д', 'е', 'ж', 'з', 'и', 'к']);

// A gap is three or more underscores in the question text.
export const hasGap = (text) => /_{3,}/.test(String(text));

// The comparison form of an own answer: case, "ё", dashes, doubled blanks, quotes and closing
// punctuation do not count.
export function ansNorm(text) {
  return String(text ?? '')
    .toLowerCase()
    .replace(/ё/g, 'е')
    .replace(/[\u2212\u2013\u2014]/g, '-')
    .replace(/\s+/g, ' ')
    .replace(/^[\s"'«»]+/, '')
    .replace(/[\s"'«».,!?;:]+$/, '')
    .trim();
}

// answer: an option index for a choice, a text for an own answer, and for a matching a list
// giving for each left part the index of the pair whose right part was picked (empty: none).
export function checkAnswer(q, answer) {
  const t = qType(q);
  if (t === 'text') {
    const a = ansNorm(answer);
    return a !== '' && q.answers.some((x) => ansNorm(x) === a);
  }
  if (t === 'match') {
    if (!Array.isArray(answer) || answer.length !== q.pairs.length) return false;
    return q.pairs.every((p, i) => {
      const k = answer[i];
      if (k === '' || k === null || k === undefined) return false;
      const picked = q.pairs[Number(k)];
      return Boolean(picked) && picked[1] === p[1];
    });
  }
  return answer !== '' && answer !== null && answer !== undefined && Number(answer) === q.correct;
}

export function qRightText(q) {
  const t = qType(q);
  if (t === 'text') return q.answers.join(' / ');
  if (t === 'match') return q.pairs.map((p) => `${p[0]} — ${p[1]}`).join('; ');
  return q.options[q.correct];
}
