// The PIN and the recovery code are kept only as slow hashes: Argon2id, 64 MiB and 3 passes (about
// half a second on a tutor's computer), written self-describing (parameters, salt, hash) so that a
// later change of the parameters still reads older records. Journals from older versions carry a
// fast SHA-256 or FNV form; it is checked once and then replaced.

import { argon2id, argon2Verify, sha256 } from 'hash-wasm';

export const ARGON = { parallelism: 1, iterations: 3, memorySize: 65536, hashLength: 32 };
export const SALT_BYTES = 16;
export const CODE_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';

export const pinValid = (pin) => /^[0-9]{4,8}$/.test(pin);

// What the tutor typed as a recovery code: case, blanks and dashes do not matter.
export const codeKey = (typed) => String(typed).toUpperCase().replace(/[\s-]+/g, '');

// 8 characters of the alphabet from 8 random 32-bit values (the alphabet has 32 letters, so the
// remainder is unbiased); shown as two groups of four.
export function makeCode(random32) {
  if (random32.length < 8) throw new Error('Мало случайных чисел для кода');
  return Array.from(random32.slice(0, 8), (n) => CODE_ALPHABET[n % 32]).join('');
}
export const codeText = (code) => `${code.slice(0, 4)}-${code.slice(4)}`;

export async function hashSecret(text, salt) {
  if (!(salt instanceof Uint8Array) || salt.length !== SALT_BYTES) throw new Error('Соль должна быть из 16 случайных байтов');
  return argon2id({ ...ARGON, password: text, salt, outputType: 'encoded' });
}

const ARGON_FORM = /^\$argon2id\$v=19\$m=\d+,t=\d+,p=\d+\$[A-Za-z0-9+/]+\$[A-Za-z0-9+/]+$/;
export function formOf(stored) {
  if (typeof stored !== 'string') return null;
  if (ARGON_FORM.test(stored)) return 'argon2id';
  if (/^[0-9a-f]{64}$/.test(stored)) return 'sha256';
  if (/^f[0-9a-f]{1,8}$/.test(stored)) return 'fnv';
  return null;
}

// 32-bit FNV-1a over code points, as older versions wrote it.
export function fnvText(text) {
  let h = 2166136261;
  for (const ch of text) {
    h ^= ch.codePointAt(0);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return 'f' + h.toString(16);
}

// Whether text is the secret behind stored. legacyText is what the old forms hashed (their salt
// and a separator before the secret).
export async function matches(stored, text, legacyText) {
  switch (formOf(stored)) {
    case 'argon2id': return text !== '' && argon2Verify({ password: text, hash: stored });
    case 'sha256': return (await sha256(legacyText)) === stored;
    case 'fnv': return fnvText(legacyText) === stored;
    default: return false;
  }
}
