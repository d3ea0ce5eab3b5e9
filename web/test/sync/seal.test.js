import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import nacl from 'tweetnacl';
import { sealSecret, openSecret, boxFrom, openSealed, sealTo, OPEN_FAILED, ITEM_FAILED } from '../../src/core/sync/seal.js';
import { toB64, fromB64 } from '../../src/core/sync/b64.js';

// The same vectors are checked against libsodium by host/tests/seal_vectors_test.cpp.
const fx = JSON.parse(readFileSync(new URL('../fixtures/sealed.json', import.meta.url), 'utf8'));
const key = fromB64(fx.key);

test('sealed values: the shared vectors, round trips and the wrong key', () => {
  assert.equal(sealSecret(JSON.parse(fx.plain), key, () => fromB64(fx.nonce)), fx.sealed);
  assert.deepEqual(openSecret(fx.sealed, key), JSON.parse(fx.plain));
  const big = { text: 'ж'.repeat(300000), list: Array.from({ length: 1000 }, (_, i) => ({ id: 'x' + i })) };
  assert.deepEqual(openSecret(sealSecret(big, key, nacl.randomBytes), key), big);
  const other = nacl.randomBytes(32);
  for (const bad of [sealSecret(1, other, nacl.randomBytes), '', 'не base64', fx.sealed.slice(0, 40), toB64(new Uint8Array(30))]) {
    assert.throws(() => openSecret(bad, key), { message: OPEN_FAILED });
  }
  const flipped = fromB64(fx.sealed);
  flipped[30] ^= 1;
  assert.throws(() => openSecret(toB64(flipped), key), { message: OPEN_FAILED });
});

test('inbox items: the tutor box opens what a student sealed, nothing else', () => {
  const box = boxFrom(key);
  assert.equal(toB64(box.publicKey), fx.boxPublic, 'the same box pair on every device');
  assert.equal(openSealed(fx.item, box), fx.itemText);
  const mine = sealTo('{"a":1}', box.publicKey, nacl.randomBytes);
  assert.equal(openSealed(mine, box), '{"a":1}');
  const stranger = boxFrom(nacl.randomBytes(32));
  for (const bad of [sealTo('x', stranger.publicKey, nacl.randomBytes), { ...mine, nonce: 'AAAA' }, {}, null]) {
    assert.throws(() => openSealed(bad, box), { message: ITEM_FAILED });
  }
});

test('Base64 agrees with node and refuses what is not Base64', () => {
  for (let n = 0; n < 70; n++) {
    const bytes = nacl.randomBytes(n);
    const text = Buffer.from(bytes).toString('base64');
    assert.equal(toB64(bytes), text);
    assert.deepEqual(fromB64(text), bytes);
  }
  for (const bad of ['A', 'AB=C', 'A===', 'AB$=', 'ABC', '=AAA', 'ЖЖЖЖ']) assert.equal(fromB64(bad), null, bad);
});
