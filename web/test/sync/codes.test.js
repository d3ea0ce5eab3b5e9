import { test } from 'node:test';
import assert from 'node:assert/strict';
import nacl from 'tweetnacl';
import {
  pairCode, showPair, normPair, pairHash, pairKey, pairPackage, openPairPackage, recEncode, recDecode, recMark, PAIR_ABC, REC_ABC,
} from '../../src/core/sync/codes.js';
import { sealBytes } from '../../src/core/sync/seal.js';
import { BOX_LABEL } from '../../src/core/sync/seal.js';
import { PAIR_ID_LABEL, PAIR_KEY_LABEL } from '../../src/core/sync/codes.js';

test('the labels have their lengths and differ', () => {
  assert.deepEqual([BOX_LABEL.length, PAIR_ID_LABEL.length, PAIR_KEY_LABEL.length], [7, 11, 12]);
  assert.equal(new Set([BOX_LABEL, PAIR_ID_LABEL, PAIR_KEY_LABEL]).size, 3);
  for (const l of [BOX_LABEL, PAIR_ID_LABEL, PAIR_KEY_LABEL]) assert.match(l, /^[\x20-\x7e]+:$/);
});

test('pairing code: alphabet, display, entry and package', () => {
  const bytes = Uint8Array.from([0, 30, 31, 62, 255, 1, 2, 3, 4, 5]);
  const code = pairCode(() => bytes);
  assert.equal(code, 'A9AAHBCDEF', 'each byte modulo 31');
  assert.equal(showPair(code), 'A9AAH-BCDEF');
  for (const typed of ['a9aah-bcdef', ' A9AAH BCDEF ', 'a9aah—bcdef\n']) assert.equal(normPair(typed), code);
  assert.match(pairHash(code), /^[0-9a-f]{64}$/);
  assert.notEqual(pairHash(code), Buffer.from(pairKey(code)).toString('hex'), 'hash and key are different derivations');

  const key = nacl.randomBytes(32);
  const enc = pairPackage(code, key, nacl.randomBytes);
  assert.deepEqual(openPairPackage(code, enc), key);
  assert.equal(openPairPackage('A9A9JBCDEG', enc), null, 'another code');
  assert.deepEqual(openPairPackage(code, sealBytes(key, pairKey(code), nacl.randomBytes)), key, 'bare key bytes');
  assert.equal(openPairPackage(code, sealBytes(new Uint8Array(31), pairKey(code), nacl.randomBytes)), null);
  for (let i = 0; i < 50; i++) for (const ch of pairCode(nacl.randomBytes)) assert.ok(PAIR_ABC.includes(ch));
});

test('recovery code: round trips, the forgiving reading, typos', () => {
  for (let i = 0; i < 200; i++) {
    const key = nacl.randomBytes(32);
    const code = recEncode(key);
    assert.match(code, /^([0-9A-HJKMNP-TV-Z]{6}-){8}[0-9A-HJKMNP-TV-Z]{6}$/);
    assert.deepEqual(recDecode(code), key);
  }
  const key = new Uint8Array(32).fill(0);
  key[0] = 0x08; // gives a "1" in the code
  const code = recEncode(key);
  const relaxed = code.toLowerCase().replace(/-/g, '  ').replace(/0/g, 'O').replace(/1/g, () => 'l');
  assert.deepEqual(recDecode(relaxed), key);
  assert.deepEqual(recDecode(code.replace(/1/g, 'I').replace(/V/g, 'U')), key);

  assert.throws(() => recDecode(code.slice(0, -3)), { message: 'в коде восстановления 54 знака, а здесь 51 — проверьте, всё ли переписано' });
  assert.throws(() => recDecode(''), { message: /а здесь 0 —/ });
  const swap = (c, i) => c.slice(0, i) + REC_ABC[(REC_ABC.indexOf(c[i]) + 1) % 32] + c.slice(i + 1);
  // One wrong symbol is a typo wherever it changes a key or check bit; the last symbol carries
  // one check bit and four filling bits, and a change of those alone still gives the right key.
  const clean = code.replace(/-/g, '');
  for (let i = 0; i < clean.length; i++) {
    const typo = swap(clean, i);
    if (i < clean.length - 1) assert.throws(() => recDecode(typo), { message: 'в коде опечатка — проверьте знаки' }, 'symbol ' + i);
    else assert.deepEqual(recDecode(typo), key);
  }
  assert.throws(() => recDecode(clean.slice(0, -1) + REC_ABC[REC_ABC.indexOf(clean[53]) ^ 16]), { message: 'в коде опечатка — проверьте знаки' });
  assert.notEqual(recMark(key), recMark(nacl.randomBytes(32)));
});
