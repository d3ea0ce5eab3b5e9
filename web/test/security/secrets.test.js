import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { pinValid, codeKey, makeCode, codeText, hashSecret, matches, formOf, fnvText, ARGON } from '../../src/core/security/secrets.js';
import { readSecurity, pinLegacyText, codeLegacyText, LOCK_DEFAULT, idleDue } from '../../src/core/security/record.js';

const sha = (text) => createHash('sha256').update(text, 'utf8').digest('hex');
const salt = (n) => new Uint8Array(16).fill(n);

test('a PIN is 4 to 8 ASCII digits, taken as text', () => {
  for (const ok of ['0000', '0123', '12345678']) assert.equal(pinValid(ok), true, ok);
  for (const bad of ['123', '123456789', '12a4', '１２３４', '12 34', '', '١٢٣٤']) assert.equal(pinValid(bad), false, bad);
});

test('a recovery code is read whatever its case, blanks and dash', () => {
  for (const typed of ['abcd 2345', 'ABCD-2345', ' abcd-2345 ', 'ab cd23 45']) assert.equal(codeKey(typed), 'ABCD2345', typed);
  const code = makeCode(Uint32Array.from([0, 1, 31, 32, 33, 63, 0xffffffff, 23]));
  assert.equal(code, 'AB9AB99Z');
  assert.equal(codeText(code), 'AB9A-B99Z');
  assert.throws(() => makeCode(new Uint32Array(7)));
});

test('a secret hashed with Argon2id names its parameters and salt, and only the same text matches', async () => {
  const stored = await hashSecret('0123', salt(7));
  assert.match(stored, new RegExp(`^\\$argon2id\\$v=19\\$m=${ARGON.memorySize},t=${ARGON.iterations},p=1\\$`));
  assert.equal(formOf(stored), 'argon2id');
  assert.notEqual(stored, await hashSecret('0123', salt(8)), 'the salt changes the hash');
  assert.equal(await matches(stored, '0123', 'x'), true);
  for (const wrong of ['123', '01230', '0124', '']) assert.equal(await matches(stored, wrong, 'x'), false, wrong);
  await assert.rejects(() => hashSecret('0123', new Uint8Array(8)));
});

test('the older SHA-256 and FNV forms still match their salt and text', async () => {
  assert.equal(fnvText(''), 'f811c9dc5');
  assert.equal(fnvText('a'), 'fe40c292c');
  assert.equal(fnvText('foobar'), 'fbf9cf968');
  const rec = { salt: 'ABCDEFGH' };
  const cases = [
    [sha('ABCDEFGH:1234'), pinLegacyText(rec, '1234'), pinLegacyText(rec, '1235')],
    [sha('ABCDEFGH:R:WXYZ2345'), codeLegacyText(rec, 'WXYZ2345'), codeLegacyText(rec, 'WXYZ2346')],
    [fnvText('ABCDEFGH:1234'), pinLegacyText(rec, '1234'), pinLegacyText(rec, '4321')],
  ];
  for (const [stored, right, wrong] of cases) {
    assert.equal(await matches(stored, 'ignored', right), true, right);
    assert.equal(await matches(stored, 'ignored', wrong), false, wrong);
  }
  assert.equal(await matches('not a hash', '1234', 'ABCDEFGH:1234'), false);
});

test('the PIN settings from elsewhere: anything unreadable is PIN off with a reason, never a lock', async () => {
  const argon = await hashSecret('1234', salt(1));
  const old = sha('S:1234');
  const cases = [
    [undefined, false, ''],
    [{ lockMin: 30 }, false, ''],
    [{ pinHash: '', recoveryHash: '', salt: 'S', lockMin: 5 }, false, ''],
    [{ pinHash: argon, recoveryHash: argon }, true, ''],
    [{ pinHash: old, recoveryHash: old, salt: 'S' }, true, ''],
    ['pin', false, 'не объект'],
    [[1], false, 'не объект'],
    [{ pinHash: 42, recoveryHash: argon }, false, 'ПИН-кода'],
    [{ pinHash: 'zz', recoveryHash: argon }, false, 'ПИН-кода'],
    [{ pinHash: argon, recoveryHash: null }, false, 'восстановления'],
    [{ pinHash: old, recoveryHash: old }, false, 'соли'],
  ];
  for (const [raw, on, why] of cases) {
    const { rec, problem } = readSecurity(raw);
    assert.equal(rec.on, on, JSON.stringify(raw));
    if (why) assert.match(problem, new RegExp(why), JSON.stringify(raw));
    else assert.equal(problem, '', JSON.stringify(raw));
  }
  for (const [raw, lockMin] of [[5, 5], [0, 0], [60, 60], [7, LOCK_DEFAULT], ['15', LOCK_DEFAULT], [undefined, LOCK_DEFAULT]]) {
    assert.equal(readSecurity({ lockMin: raw }).rec.lockMin, lockMin, String(raw));
  }
});

test('the idle lock comes only with a PIN, a limit over 0 and that long without use', () => {
  const on = (lockMin) => ({ on: true, lockMin });
  const cases = [
    [on(15), 15 * 60000, true],
    [on(15), 15 * 60000 - 1, false],
    [on(5), 60 * 60000, true],
    [on(0), 365 * 24 * 3600000, false],
    [{ on: false, lockMin: 5 }, 60 * 60000, false],
  ];
  for (const [rec, idleMs, due] of cases) assert.equal(idleDue(rec, idleMs), due, JSON.stringify([rec, idleMs]));
});
