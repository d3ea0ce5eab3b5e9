import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { pinCheck, codeCheck, pinHashes, withPin, withoutPin } from '../../src/core/security/pin-checks.js';
import { readSecurity } from '../../src/core/security/record.js';
import { fnvText, formOf } from '../../src/core/security/secrets.js';

const sha = (text) => createHash('sha256').update(text, 'utf8').digest('hex');
const salt = (n) => new Uint8Array(16).fill(n);
const rec = (security) => readSecurity(security).rec;

test('a PIN set, checked, changed: wrong PINs fail, the code in any case and spacing opens, the old code not', async () => {
  const first = withPin({ lockMin: 30, salt: 'OLDSALT1', other: 1 }, await pinHashes('0123', 'ABCD2345', [salt(1), salt(2)]));
  assert.deepEqual(Object.keys(first).sort(), ['lockMin', 'other', 'pinHash', 'recoveryHash']);
  assert.equal(first.lockMin, 30);
  assert.ok(!JSON.stringify(first).includes('0123') && !JSON.stringify(first).includes('ABCD2345'), 'neither is kept as typed');
  const r1 = rec(first);
  assert.equal(r1.on, true);
  for (const [pin, ok] of [['0123', true], ['123', false], ['01230', false], ['0124', false], ['', false]]) {
    assert.deepEqual(await pinCheck(r1, pin, salt(9)), { ok, pinHash: '' }, pin);
  }
  for (const [typed, ok] of [['abcd 2345', true], ['ABCD-2345', true], [' Abcd-23 45 ', true], ['ABCD-2346', false], ['', false]]) {
    assert.equal(await codeCheck(r1, typed), ok, typed);
  }
  const second = withPin(first, await pinHashes('9876', 'WXYZ7777', [salt(3), salt(4)]));
  const r2 = rec(second);
  assert.equal((await pinCheck(r2, '0123', salt(9))).ok, false, 'the old PIN');
  assert.equal(await codeCheck(r2, 'abcd 2345'), false, 'the old code');
  assert.equal(await codeCheck(r2, 'wxyz-7777'), true);
  const off = withoutPin(second);
  assert.deepEqual([off.pinHash, off.recoveryHash, off.lockMin, rec(off).on], ['', '', 30, false]);
  assert.equal(withPin('junk', await pinHashes('1111', 'AAAA2222', [salt(5), salt(6)])).lockMin, 15);
});

test('a PIN in an older fast form opens once and comes back as Argon2id; its code still works', async () => {
  const olds = [
    { salt: 'K7M2P9QX', pinHash: sha('K7M2P9QX:4321'), recoveryHash: sha('K7M2P9QX:R:ABCD2345') },
    { salt: 'K7M2P9QX', pinHash: fnvText('K7M2P9QX:4321'), recoveryHash: fnvText('K7M2P9QX:R:ABCD2345') },
  ];
  for (const old of olds) {
    const r = rec(old);
    assert.equal((await pinCheck(r, '4322', salt(7))).ok, false);
    const got = await pinCheck(r, '4321', salt(7));
    assert.equal(got.ok, true);
    assert.equal(formOf(got.pinHash), 'argon2id');
    const upgraded = rec({ ...old, pinHash: got.pinHash });
    assert.deepEqual(await pinCheck(upgraded, '4321', salt(8)), { ok: true, pinHash: '' }, 'nothing more to replace');
    assert.equal((await pinCheck(upgraded, '4322', salt(8))).ok, false);
    assert.equal(await codeCheck(upgraded, 'abcd 2345'), true, 'the code keeps the old salt');
  }
});
