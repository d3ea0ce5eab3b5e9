// The PIN and the recovery code against the journal's record, and the records that setting and
// removing a PIN make. Salts are given, so that the page's random source stays the page's.

import { matches, hashSecret, codeKey, formOf } from './secrets.js';
import { pinLegacyText, codeLegacyText, lockMinOf } from './record.js';

// -> {ok, pinHash}: pinHash is the PIN's new Argon2id form when it matched an older fast form
// (to be stored at once), else ''.
export async function pinCheck(rec, pin, salt) {
  if (!(await matches(rec.pinHash, pin, pinLegacyText(rec, pin)))) return { ok: false, pinHash: '' };
  return { ok: true, pinHash: formOf(rec.pinHash) === 'argon2id' ? '' : await hashSecret(pin, salt) };
}

export function codeCheck(rec, typed) {
  const code = codeKey(typed);
  return matches(rec.recoveryHash, code, codeLegacyText(rec, code));
}

// The hashes of a new PIN and its code (the code as made, without its dash).
export async function pinHashes(pin, code, salts) {
  return { pinHash: await hashSecret(pin, salts[0]), recoveryHash: await hashSecret(code, salts[1]) };
}

// The record with a new PIN: other fields kept, the idle limit kept or the default, the old
// salt dropped (the new hashes carry their own).
export function withPin(raw, hashes) {
  const old = raw && typeof raw === 'object' && !Array.isArray(raw) ? raw : {};
  const { salt, ...kept } = old;
  return { ...kept, pinHash: hashes.pinHash, recoveryHash: hashes.recoveryHash, lockMin: lockMinOf(old.lockMin) };
}

// The PIN off: both hashes cleared, the rest kept.
export const withoutPin = (raw) => ({ ...(raw && typeof raw === 'object' && !Array.isArray(raw) ? raw : {}), pinHash: '', recoveryHash: '' });
