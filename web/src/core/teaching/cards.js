// Flash cards as text: "вопрос — ответ" lines read and written back, cards taken from a test, and
// the identifiers of unchanged cards kept across an edit (a student's progress refers to them).

import { qType } from './question.js';
import { uid } from '../document/ids.js';

export const CARDS_MAX = 500;

const FIRST = /\t| — /;
const ANY = /\t| — | – | - |=|;/;

function cut(line, re) {
  const m = re.exec(line);
  if (!m) return null;
  const q = line.slice(0, m.index).trim();
  const a = line.slice(m.index + m[0].length).trim();
  return q && a ? { q, a } : null;
}

// A line is split at its first tab or " — " when both sides say something, else at the first of
// tab, " — ", " – ", " - ", "=" or ";" — so "E = mc²" is a card, and in "Энергия — E = mc²" the
// long dash wins over "=".
export const cardOf = (line) => cut(line, FIRST) || cut(line, ANY);

// {cards: [{q, a}] (at most 500), bad: lines that are not cards, over: cards past the 500th}.
export function cardsParse(text) {
  const cards = [];
  let bad = 0;
  let over = 0;
  for (const line of String(text ?? '').split(/\r\n|\r|\n/)) {
    if (!line.trim()) continue;
    const c = cardOf(line);
    if (!c) bad++;
    else if (cards.length < CARDS_MAX) cards.push(c);
    else over++;
  }
  return { cards, bad, over };
}

const flat = (s) => String(s).replace(/\r\n|\r|\n/g, ' ');

export function cardsToText(cards) {
  return cards.map((c) => `${flat(c.q)} — ${flat(c.a)}`).join('\n');
}

// Matching pairs; an own answer with its first accepted answer; a choice with its right option.
// Pairs with an empty side are left out.
export function cardsFromTest(test) {
  const out = [];
  const put = (q, a) => {
    const Q = String(q ?? '').trim();
    const A = String(a ?? '').trim();
    if (Q && A) out.push({ q: Q, a: A });
  };
  for (const q of test.questions || []) {
    const t = qType(q);
    if (t === 'match') for (const p of q.pairs) put(p[0], p[1]);
    else if (t === 'text') put(q.q, q.answers[0]);
    else put(q.q, q.options[q.correct]);
  }
  return out;
}

// The new cards with identifiers: a card whose question and answer are both unchanged keeps its
// old identifier (each old one used once); the others get new ones. env = {now, random}.
export function keepCardIds(old, cards, env) {
  const ids = new Map();
  for (const c of old) {
    const k = c.q + '\u0000' + c.a;
    if (!ids.has(k)) ids.set(k, []);
    ids.get(k).push(c.id);
  }
  return cards.map((c) => {
    const free = ids.get(c.q + '\u0000' + c.a);
    return { id: free && free.length ? free.shift() : uid(env.now, env.random), q: c.q, a: c.a };
  });
}
