// A page's key travels in the link's fragment as Base64url without padding: 43 characters for
// its 32 bytes.

import { toB64, fromB64 } from '../sync/b64.js';

export const KEY_BYTES = 32;

export const toB64url = (bytes) => toB64(bytes).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

// The bytes, or null when the text is not Base64url.
export function fromB64url(text) {
  if (typeof text !== 'string' || !/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const std = text.replace(/-/g, '+').replace(/_/g, '/');
  return fromB64(std + '='.repeat((4 - (std.length % 4)) % 4));
}

// The 32-byte key of a link's fragment ("#" + key, perhaps followed by "&…"), or null.
export function keyFromFragment(hash) {
  const text = String(hash || '').replace(/^#/, '').split('&')[0];
  const key = fromB64url(text);
  return key && key.length === KEY_BYTES ? key : null;
}
