// The one normaliser for test questions, whatever made them: the builder, the AI, the exam bank,
// an import or an old journal.

import { asText, cut, isBlank } from './text.js';
import { toNum, isPlainObject } from './formats.js';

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
