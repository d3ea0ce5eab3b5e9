// The page's side of the PIN: the journal's record read once per change, the attempt counter in
// this device's storage, and checks of a typed PIN or code against it. The PIN and the code are
// never logged, shown or stored as typed.

import { S } from '../shell/state.js';
import { deviceGet, deviceSet } from '../shell/device.js';
import { reportError } from '../shell/errors.js';
import { errText } from '../shell/nat.js';
import { readSecurity } from '../../core/security/record.js';
import { SALT_BYTES } from '../../core/security/secrets.js';
import { pinCheck, codeCheck } from '../../core/security/pin-checks.js';
import { FRESH, readAttempts, refusedMs, begun, wrong } from '../../core/security/attempts.js';

let told = '';

// The PIN settings; a record that cannot be checked is a PIN that is off, logged once.
export function sec() {
  const { rec, problem } = readSecurity(S.db && S.db.security);
  if (problem && problem !== told) {
    told = problem;
    reportError(`Защита ПИН-кодом выключена: ${problem}`, { quiet: true });
  }
  return rec;
}

// Argon2id runs in WebAssembly; without it no PIN can be set (a fast hash would not protect it).
export const hashingOffered = () => typeof WebAssembly === 'object' && WebAssembly !== null;
export const UNAVAILABLE = 'Поставить ПИН-код здесь недоступно: без WebAssembly его нельзя сохранить надёжно.';

export const newSalt = () => crypto.getRandomValues(new Uint8Array(SALT_BYTES));

const KEY = 'pin-attempts';
const keep = (st) => deviceSet(KEY, JSON.stringify(st));
export const refusedS = () => Math.ceil(refusedMs(readAttempts(deviceGet(KEY)), Date.now()) / 1000);

// One entry against the shared counter: {refusedS} while refused, {ok: true, ...what the check
// gave}, {ok: false, waitS} (waitS over 0 when this entry started a refusal) or {error} when the
// check itself failed.
async function counted(check) {
  const before = readAttempts(deviceGet(KEY));
  const left = refusedMs(before, Date.now());
  if (left) return { refusedS: Math.ceil(left / 1000) };
  const st = begun(before);
  keep(st);
  let got;
  try {
    got = await check();
  } catch (e) {
    keep(before);
    reportError('Проверка ПИН-кода: ' + errText(e), { quiet: true });
    return { error: 'Не удалось проверить: на этом устройстве не работает защита ПИН-кодом.' };
  }
  if (got === true || got.ok) {
    keep(FRESH);
    return { ...got, ok: true };
  }
  const out = wrong(st, Date.now());
  keep(out.state);
  return { ok: false, waitS: out.waitS };
}

// A right PIN in an older form also gives its new form as pinHash.
export const checkPin = (rec, pin) => counted(() => pinCheck(rec, pin, newSalt()));
export const checkCode = (rec, typed) => counted(() => codeCheck(rec, typed));
