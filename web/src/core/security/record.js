// The PIN settings of the journal, read defensively: the record may come from another device or
// an older version. Anything that cannot be checked turns the PIN off and says why; a lock that
// nobody could open is worse than no lock.

import { formOf } from './secrets.js';

export const LOCK_CHOICES = [
  { value: 5, label: '5 минут' },
  { value: 15, label: '15 минут' },
  { value: 30, label: '30 минут' },
  { value: 60, label: '1 час' },
  { value: 0, label: 'Только при запуске' },
];
export const LOCK_DEFAULT = 15;

export const lockMinOf = (raw) => (LOCK_CHOICES.some((c) => c.value === raw) ? raw : LOCK_DEFAULT);

const EMPTY = { on: false, pinHash: '', recoveryHash: '', salt: '', lockMin: LOCK_DEFAULT };

// -> {rec: {on, pinHash, recoveryHash, salt, lockMin}, problem: '' or why the PIN is treated as off}
export function readSecurity(raw) {
  if (raw === undefined || raw === null) return { rec: EMPTY, problem: '' };
  if (typeof raw !== 'object' || Array.isArray(raw)) return { rec: EMPTY, problem: 'запись защиты ПИН-кодом не объект' };
  const lockMin = lockMinOf(raw.lockMin);
  const salt = typeof raw.salt === 'string' ? raw.salt : '';
  const off = { ...EMPTY, salt, lockMin };
  const pin = raw.pinHash;
  if (pin === undefined || pin === '') return { rec: off, problem: '' };
  const pinForm = formOf(pin);
  const codeForm = formOf(raw.recoveryHash);
  if (!pinForm) return { rec: off, problem: 'хеш ПИН-кода в непонятном виде' };
  if (!codeForm) return { rec: off, problem: 'хеш кода восстановления в непонятном виде' };
  if ((pinForm !== 'argon2id' || codeForm !== 'argon2id') && !salt) return { rec: off, problem: 'у старой записи ПИН-кода нет соли' };
  return { rec: { on: true, pinHash: pin, recoveryHash: raw.recoveryHash, salt, lockMin }, problem: '' };
}

// What the old forms hashed for the PIN and for the recovery code.
export const pinLegacyText = (rec, pin) => `${rec.salt}:${pin}`;
export const codeLegacyText = (rec, code) => `${rec.salt}:R:${code}`;

// The clock's idle lock: a PIN, a limit over 0, and that long without a mouse, key or touch.
export const idleDue = (rec, idleMs) => rec.on && rec.lockMin > 0 && idleMs >= rec.lockMin * 60000;
