// Switching the link on (first device, a pairing code, a recovery code), showing a pairing code,
// switching off, and the profile the server keeps for the inbox.

import { S } from '../shell/state.js';
import { nat, errText } from '../shell/nat.js';
import { maySync } from '../shell/persist.js';
import { deviceGet, deviceSet } from '../shell/device.js';
import { reportError } from '../shell/errors.js';
import { uid } from '../../core/document/ids.js';
import { stable } from '../../core/sync/merge.js';
import { fromB64, toB64 } from '../../core/sync/b64.js';
import { boxFrom, openSecret } from '../../core/sync/seal.js';
import { pairCode, pairHash, pairPackage, normPair, openPairPackage, recDecode, recMark, PAIR_LEN } from '../../core/sync/codes.js';
import { cloud } from './cloud-state.js';
import { api } from './cloud-api.js';
import { stashGet, stashSet, readSyncKey, storeSyncKey } from './cloud-store.js';
import { syncJournal, mig } from './journal-sync.js';
import { startCycles, stopCycles, afterJournal } from './sync-cycle.js';

const random = (n) => crypto.getRandomValues(new Uint8Array(n));
let lastProfile = '';

function linkOn(key, rev) {
  cloud.key = key;
  cloud.box = boxFrom(key);
  cloud.on = true;
  cloud.rev = rev;
  cloud.keyError = '';
}

function mustOpen() {
  if (!maySync()) throw new Error('журнал не открылся — сначала восстановите копию в разделе «Данные»');
}

export async function cloudInit() {
  try {
    const info = await nat('nativeInfo');
    cloud.server = Boolean(info && info.cloud);
  } catch {
    cloud.server = false;
  }
  if (!cloud.server) return;
  try {
    cloud.device = await stashGet('device');
    if (!cloud.device) {
      cloud.device = uid(Date.now(), random);
      await stashSet('device', cloud.device);
    }
    lastProfile = await stashGet('profile');
    // A key that cannot be read is not a missing key: the link stays off and says why.
    const text = await readSyncKey();
    if (!text) return;
    const key = fromB64(text);
    if (!key || key.length !== 32) throw new Error('ключ синхронизации повреждён');
    linkOn(key, parseInt(await stashGet('sync-rev'), 10) || 0);
    startCycles();
  } catch (e) {
    cloud.keyError = errText(e);
    reportError('Облако: ' + cloud.keyError, { quiet: true }); // the panel tells why
  }
}

export async function pushProfile(force) {
  if (!cloud.on) return;
  const profile = { boxPub: toB64(cloud.box.publicKey), teacher: (S.db && S.db.teacher.name) || '' };
  const text = stable(profile);
  if (!force && text === lastProfile) return;
  await api('PUT', '/v1/account', profile);
  lastProfile = text;
  await stashSet('profile', text);
}
afterJournal.unshift(() => pushProfile(false));

// After a key is stored: a fresh base, the first sync, the cycles.
async function firstSync() {
  await stashSet('sync-base', '');
  await stashSet('sync-rev', '0');
  try {
    await pushProfile(true);
    await syncJournal(++cloud.gen);
    cloud.last = Date.now();
  } finally {
    startCycles(); // a first sync that failed is tried again like any other
  }
}

// "Включить": this device starts the journal on the server.
export async function cloudEnable() {
  mustOpen();
  const key = random(32);
  await storeSyncKey(key);
  linkOn(key, 0);
  const got = await api('GET', '/v1/sync');
  if (got.json.rev > 0) {
    await cloudOff(false);
    throw new Error('облако уже включено на другом устройстве. Нажмите там «Подключить устройство» и введите код здесь');
  }
  await firstSync();
}

// "Подключить устройство": a one-time code for a new device; gives the code.
export async function showPairCode() {
  const code = pairCode(random);
  await api('POST', '/v1/pair', { hash: pairHash(code), enc: pairPackage(code, cloud.key, random) });
  return code;
}

// "Подключить к уже включённому".
export async function cloudJoin(typed) {
  mustOpen();
  const code = normPair(typed);
  if (code.length !== PAIR_LEN) throw new Error('в коде 10 знаков — проверьте его');
  let got;
  try {
    got = await api('GET', '/v1/pair?h=' + pairHash(code));
  } catch (e) {
    throw new Error(errText(e) || 'код не подошёл');
  }
  const key = typeof got.json.enc === 'string' ? openPairPackage(code, got.json.enc) : null;
  if (!key) throw new Error('код не подошёл');
  await storeSyncKey(key);
  linkOn(key, 0);
  await firstSync();
}

// "Восстановить по коду". The request needs the account's credential, which the host makes from
// the stored key: the decoded key is stored first and taken back if it does not fit.
export async function cloudRestore(typed) {
  mustOpen();
  const key = recDecode(typed);
  await storeSyncKey(key);
  try {
    const got = await api('GET', '/v1/sync');
    if (!(got.json.rev > 0 && typeof got.json.data === 'string')) {
      throw new Error('на сервере нет журнала для этого кода восстановления');
    }
    try {
      mig(openSecret(got.json.data, key));
    } catch {
      throw new Error('код восстановления не подходит к журналу на сервере');
    }
  } catch (e) {
    await storeSyncKey(null).catch(() => {});
    throw e;
  }
  linkOn(key, 0);
  markRecoverySaved();
  await firstSync();
}

// "Отключить здесь": the journal on this device stays.
export async function cloudOff(removeFromServer) {
  if (removeFromServer) await api('DELETE', '/v1/sync');
  stopCycles();
  await storeSyncKey(null);
  await stashSet('sync-base', '');
  await stashSet('sync-rev', '');
  Object.assign(cloud, { on: false, key: null, box: null, rev: 0, tg: null, err: '', note: '', sideErr: '', fails: 0, syncedRev: -1 });
}

export const recoverySaved = () => Boolean(cloud.key) && deviceGet('recsaved') === recMark(cloud.key);
export function markRecoverySaved() {
  if (cloud.key) deviceSet('recsaved', recMark(cloud.key));
}
