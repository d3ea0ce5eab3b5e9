// Damaged copies of a journal, deterministic from a seed: wrong types, nulls, arrays for objects,
// objects for arrays, duplicated identifiers, texts cut in the middle (halves of emoji included),
// fields and records gone. What a crash, a bad merge or a hand edit can leave behind.

import { makeRng } from './rng.js';

const WRONG = [null, 0, -1, 1, 2.5, '', ' ', 'x', '2025-13-45', '9:5', 'javascript:alert(1)', true, false, [], {}, [1, 'a'], { a: 1 }, 1e21, '😀'.repeat(3)];

function isContainer(v) {
  return v !== null && typeof v === 'object';
}

function keysOf(v) {
  return Array.isArray(v) ? v.map((_, i) => i) : Object.keys(v);
}

// A random place in the document: [holder, key]. Favours the collections, then goes deeper.
function randomPlace(r, doc) {
  let holder = doc;
  let key = r.pick(keysOf(doc));
  for (let depth = 0; depth < 5; depth++) {
    const v = holder[key];
    if (!isContainer(v) || keysOf(v).length === 0 || (depth > 0 && r.chance(0.35))) break;
    holder = v;
    key = r.pick(keysOf(v));
  }
  return [holder, key];
}

function allIds(doc) {
  const out = [];
  const walk = (v) => {
    if (!isContainer(v)) return;
    if (!Array.isArray(v) && typeof v.id === 'string') out.push(v.id);
    for (const k of keysOf(v)) walk(v[k]);
  };
  walk(doc);
  return out;
}

function cutText(r, s) {
  if (s.length < 2) return s.slice(0, 0);
  return s.slice(0, r.int(1, s.length - 1));
}

const MUTATIONS = [
  // a wrong value anywhere
  (r, doc) => {
    const [h, k] = randomPlace(r, doc);
    h[k] = structuredClone(r.pick(WRONG));
  },
  // a field or an element gone
  (r, doc) => {
    const [h, k] = randomPlace(r, doc);
    if (Array.isArray(h)) h.splice(k, 1);
    else delete h[k];
  },
  // an array where an object was, or the other way round
  (r, doc) => {
    const [h, k] = randomPlace(r, doc);
    const v = h[k];
    if (Array.isArray(v)) h[k] = { ...v };
    else if (isContainer(v)) h[k] = Object.values(v);
  },
  // a record carrying another record's identifier
  (r, doc, ids) => {
    const [h, k] = randomPlace(r, doc);
    const v = h[k];
    if (ids.length && isContainer(v) && !Array.isArray(v)) v.id = r.pick(ids);
    else if (ids.length && !Array.isArray(h)) h.id = r.pick(ids);
  },
  // a text cut short, perhaps between the halves of a surrogate pair
  (r, doc) => {
    const [h, k] = randomPlace(r, doc);
    if (typeof h[k] === 'string') h[k] = cutText(r, h[k]);
    else if (isContainer(h[k])) for (const j of keysOf(h[k])) if (typeof h[k][j] === 'string') h[k][j] = cutText(r, h[k][j] + '😀');
  },
  // a record copied, identifier and all
  (r, doc) => {
    const [h, k] = randomPlace(r, doc);
    if (Array.isArray(h)) h.push(structuredClone(h[k]));
  },
];

export function damage(doc, seed, count) {
  const r = makeRng(seed);
  const out = structuredClone(doc);
  const ids = allIds(doc);
  for (let i = 0; i < count; i++) r.pick(MUTATIONS)(r, out, ids);
  return out;
}
