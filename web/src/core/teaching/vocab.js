// A student's vocabulary deck, filled from the conduct-lesson chain: "слово — перевод" per line.

import { uid } from '../document/ids.js';
import { firstName } from '../text/words.js';
import { cardsParse, CARDS_MAX } from './cards.js';

// "слово — перевод" lines read as cards are read.
export const vocabPairs = (text) => cardsParse(text).cards.map((c) => [c.q, c.a]);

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
  if (deck.cards.length > CARDS_MAX) deck.cards.splice(0, deck.cards.length - CARDS_MAX);
  return fresh.length;
}
