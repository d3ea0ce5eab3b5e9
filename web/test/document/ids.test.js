import { test } from 'node:test';
import assert from 'node:assert/strict';
import { uid, famKey, whenOf, IdSet } from '../../src/core/document/ids.js';
import { makeRng } from '../../../bench/synth/rng.js';

const NOW = Date.UTC(2025, 2, 5, 9, 30);
const bytes = (...values) => (n) => Uint8Array.from({ length: n }, (_, i) => values[i % values.length]);

test('uid: the moment in base 36 and eight random characters', () => {
  const id = uid(NOW, bytes(1, 2, 3, 35));
  assert.equal(id, NOW.toString(36) + '123z123z');
  assert.equal(whenOf(id), NOW);
  // zero bytes still give a full tail (a base-36 text of a random fraction can be short)
  assert.equal(uid(NOW, bytes(0)), NOW.toString(36) + '00000000');
});

test('uid never uses the four top byte values, which would favour some characters', () => {
  // 252..255 are skipped; the source is asked again until eight characters are drawn
  let calls = 0;
  const source = (n) => {
    calls++;
    return Uint8Array.from({ length: n }, (_, i) => (calls === 1 ? 255 : i === 0 ? 251 : 37));
  };
  assert.equal(uid(NOW, source), NOW.toString(36) + 'z1111111');
  assert.equal(calls, 2);
});

test('a year of lessons made in one millisecond gets distinct identifiers of one length', () => {
  const r = makeRng(11);
  const made = new Set();
  for (let i = 0; i < 52 * 30; i++) made.add(uid(NOW, r.bytes));
  assert.equal(made.size, 52 * 30);
  for (const id of made) assert.equal(id.length, 16);
  assert.match(famKey(NOW, r.bytes), /^f[0-9a-z]{16}$/);
});

test('whenOf reads only identifiers that look made by uid', () => {
  const cases = [
    [NOW.toString(36) + 'abcde', NOW],
    ['m7vtxm6i', NaN], // no random tail
    ['abc', NaN],
    ['ZZZZZZZZZZZZZ', NaN],
    ['0000000000000', NaN], // 1970
    ['zzzzzzzzzzzzz', NaN], // after 2050: the prefix of replacements
    [42, NaN],
  ];
  for (const [id, want] of cases) assert.equal(whenOf(id), want, JSON.stringify(id));
});

test('IdSet: first comer keeps an identifier, later ones get replacements derived from place', () => {
  const a = new IdSet();
  const old = NOW.toString(36) + 'abcde';
  assert.equal(a.claim(old, 'lessons/0'), old);
  const r1 = a.claim(old, 'lessons/1');
  const r2 = a.claim(undefined, 'lessons/2');
  const r3 = a.claim('', 'lessons/3');
  assert.notEqual(r1, old);
  assert.equal(whenOf(r1), NOW, 'a replacement keeps the time of the identifier it replaces');
  assert.ok(Number.isNaN(whenOf(r2)), 'a made-up identifier carries no moment');
  assert.equal(new Set([old, r1, r2, r3]).size, 4);
  assert.equal(a.replaced, 3);

  // the same claims in the same order give the same identifiers: no clock, no randomness
  const b = new IdSet();
  assert.deepEqual(
    [b.claim(old, 'lessons/0'), b.claim(old, 'lessons/1'), b.claim(undefined, 'lessons/2'), b.claim('', 'lessons/3')],
    [old, r1, r2, r3],
  );
  // and a replacement that happens to be taken already is derived again
  const c = new IdSet();
  c.claim(r1, 'students/0');
  c.claim(old, 'lessons/0');
  const again = c.claim(old, 'lessons/1');
  assert.notEqual(again, r1);
  assert.notEqual(again, old);
});
