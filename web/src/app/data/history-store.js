// The journal's history on this computer: IndexedDB "ud-history". Store "snap" holds the small
// records the panel lists; store "json" holds each record's journal text under the same id, so
// listing never reads the journals themselves.

import { S } from '../shell/state.js';
import { histId, histMeta, histExpired, newestFirst } from '../../core/document/history-rules.js';

const NAME = 'ud-history';
let opening = null;

function done(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

function finished(tx) {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error || new Error('запись прервана'));
  });
}

// The database, or null where the browser has none.
export function histOpen() {
  if (!opening) {
    opening = new Promise((resolve) => {
      if (typeof indexedDB === 'undefined') return resolve(null);
      const req = indexedDB.open(NAME, 1);
      req.onupgradeneeded = () => {
        req.result.createObjectStore('snap', { keyPath: 'id' });
        req.result.createObjectStore('json');
      };
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => resolve(null);
    });
  }
  return opening;
}

async function need() {
  const idb = await histOpen();
  if (!idb) throw new Error('история недоступна в этом браузере');
  return idb;
}

export async function histList() {
  const idb = await need();
  return newestFirst(await done(idb.transaction('snap').objectStore('snap').getAll()));
}

export async function histHas(id) {
  const idb = await need();
  return (await done(idb.transaction('snap').objectStore('snap').count(id))) > 0;
}

export async function histRead(id) {
  const idb = await need();
  const tx = idb.transaction(['snap', 'json']);
  const [meta, json] = await Promise.all([done(tx.objectStore('snap').get(id)), done(tx.objectStore('json').get(id))]);
  if (!meta || typeof json !== 'string') throw new Error('копия не найдена');
  return { meta, json };
}

// Keeps the journal as it is now; `why` names the occasion of a "before" record.
export async function histPut(kind, why) {
  const idb = await need();
  const now = Date.now();
  const id = histId(kind, S.today, now);
  const json = JSON.stringify(S.db);
  const tx = idb.transaction(['snap', 'json'], 'readwrite');
  tx.objectStore('snap').put(histMeta(id, kind, now, S.db, json.length, why));
  tx.objectStore('json').put(json, id);
  await finished(tx);
  await histTrim(idb);
  return id;
}

async function histTrim(idb) {
  const all = await done(idb.transaction('snap').objectStore('snap').getAll());
  const old = histExpired(all);
  if (!old.length) return;
  const tx = idb.transaction(['snap', 'json'], 'readwrite');
  for (const id of old) {
    tx.objectStore('snap').delete(id);
    tx.objectStore('json').delete(id);
  }
  await finished(tx);
}
