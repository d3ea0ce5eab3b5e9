// Opening an inbox item, and the items that never open: they are kept aside on this device
// (a later version may read them) instead of being tried and reported on every cycle.

import { openSealed } from './seal.js';

export const ITEM_UNREADABLE = 'ответ расшифрован, но не читается';

// → {message} (an object), or {error} when the item can never be opened here.
export function openItem(item, box) {
  let text;
  try {
    text = openSealed(item, box);
  } catch (e) {
    return { error: e.message };
  }
  let message;
  try {
    message = JSON.parse(text);
  } catch {
    return { error: ITEM_UNREADABLE };
  }
  if (!message || typeof message !== 'object' || Array.isArray(message)) return { error: ITEM_UNREADABLE };
  return { message };
}

// The aside list lives in the device's stash, beside the sync base: it stays small.
export const ASIDE_MAX = 20;
export const ASIDE_CHARS = 1000000;

const size = (x) => JSON.stringify(x).length;

// The list with the item added (once, stamped with `at`), the oldest dropped beyond the limits.
export function putAside(list, item, at) {
  if (list.some((x) => x.id === item.id)) return list;
  const kept = { id: item.id, kind: item.kind, data: item.data, nonce: item.nonce, epk: item.epk, at };
  const out = [...list, kept];
  let total = out.reduce((n, x) => n + size(x), 0);
  while (out.length && (out.length > ASIDE_MAX || total > ASIDE_CHARS)) total -= size(out.shift());
  return out;
}
