// A student's vocabulary deck, filled from the conduct-lesson chain: "слово — перевод" per line.

import { uid } from '../document/ids.js';
import { firstName } from '../text/words.js';

export const DECK_MAX = 500;

// A line splits at a tab or " — ", else at " – ", " - ", "=" or ";". Lines without both parts
// are not cards.
export function vocabPairs(text) {
  const out = [];
  for (const line of String(text || '').split('\n')) {
    const at = [/\t| — /, / – | - |=|;/].map((re) => re.exec(line)).find(Boolean);
    if (!at) continue;
    const q = line.slice(0, at.index).trim();
    const a = line.slice(at.index + at[0].length).trim();
    if (q && a) out.push([q, a]);
  }
  return out;
}

// Adds the pairs to the student's deck (made when missing), skipping words it already has
// (letter case aside); returns how many were added. env = {now, random, today}.
export function addVocab(db, s, pairs, env) {
  if (!Array.isArray(db.decks)) db.decks = [];
  let deck = db.decks.find((d) => d.vocab === s.id);
  const known = new Set(deck ? deck.cards.map((c) => c.q.toLowerCase()) : []);
  const fresh = pairs.filter(([q]) => {
    const k = q.toLowerCase();
    if (known.has(k)) return false;
    known.add(k);
    return true;
  });
  if (!fresh.length) return 0;
  if (!deck) {
    deck = { id: uid(env.now, env.random), title: `Словарик: ${firstName(s.name)}`, cards: [], all: false, students: [s.id], vocab: s.id, created: env.today };
    db.decks.push(deck);
  }
  for (const [q, a] of fresh) deck.cards.push({ id: uid(env.now, env.random), q, a });
  if (deck.cards.length > DECK_MAX) deck.cards.splice(0, deck.cards.length - DECK_MAX);
  return fresh.length;
}
