// The link's values outside the journal: the stash (errors read as empty, writes ignore them)
// and the sync key among the secrets (errors reach the caller).

import { nat } from '../shell/nat.js';
import { toB64 } from '../../core/sync/b64.js';

export async function stashGet(name) {
  try {
    return String((await nat('nativeStashGet', name)) || '');
  } catch {
    return '';
  }
}

export function stashSet(name, value) {
  return nat('nativeStashSet', name, value).catch(() => {});
}

export const readSyncKey = () => nat('nativeSecretGet', 'sync-key');
export const storeSyncKey = (key) => nat('nativeSecretSet', 'sync-key', key ? toB64(key) : '');
