// The codes a tutor copies between devices: the pairing code (short-lived, typed on the new
// device) and the recovery code (the sync key itself, kept on paper). `random(n)` gives n random
// bytes.

import nacl from 'tweetnacl';
import { utf8, hex, fromB64, toB64, fromUtf8 } from './b64.js';
import { digest, sealSecret, openBytes } from './seal.js';

export const PAIR_ABC = 'ABCDEFGHJKMNPQRSTUVWXYZ23456789';
export const REC_ABC = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
export const PAIR_ID_LABEL = 'uk-pair-id:';
export const PAIR_KEY_LABEL = 'uk-pair-key:';

export const PAIR_LEN = 10;
export const REC_LEN = 54;

// 10 characters of PAIR_ABC, each a random byte modulo 31.
export function pairCode(random) {
  return Array.from(random(PAIR_LEN), (b) => PAIR_ABC[b % PAIR_ABC.length]).join('');
}

export const showPair = (code) => code.slice(0, 5) + '-' + code.slice(5);

export const normPair = (text) => String(text).toUpperCase().replace(/[^A-Z0-9]/g, '');

// The server finds the package by this hash and never sees the code.
export const pairHash = (code) => hex(digest(PAIR_ID_LABEL, utf8(code)));
export const pairKey = (code) => digest(PAIR_KEY_LABEL, utf8(code));

export function pairPackage(code, syncKey, random) {
  return sealSecret({ k: toB64(syncKey) }, pairKey(code), random);
}

// The sync key from a package, or null when the code does not open it. A package that holds the
// 32 key bytes themselves is accepted too.
export function openPairPackage(code, enc) {
  const plain = openBytes(enc, pairKey(code));
  if (!plain) return null;
  if (plain.length === 32) return plain;
  try {
    const v = JSON.parse(fromUtf8(plain));
    const key = v && typeof v.k === 'string' ? fromB64(v.k) : null;
    return key && key.length === 32 ? key : null;
  } catch {
    return null;
  }
}

const check = (key) => {
  const d = nacl.hash(key);
  return (d[0] << 2) | (d[1] >> 6); // the first 10 bits
};

// The 256 key bits and a 10-bit check, in 5-bit symbols: nine groups of six joined by "-".
export function recEncode(key) {
  const bits = [];
  for (const b of key) for (let i = 7; i >= 0; i--) bits.push((b >> i) & 1);
  const c = check(key);
  for (let i = 9; i >= 0; i--) bits.push((c >> i) & 1);
  while (bits.length % 5) bits.push(0);
  let s = '';
  for (let i = 0; i < bits.length; i += 5) {
    let v = 0;
    for (let j = 0; j < 5; j++) v = (v << 1) | bits[i + j];
    s += REC_ABC[v];
  }
  return s.match(/.{6}/g).join('-');
}

const LOOKS_LIKE = { I: '1', L: '1', O: '0', U: 'V' };

// The key, or an error with the message for the tutor.
export function recDecode(text) {
  const clean = String(text).toUpperCase().replace(/[ILOU]/g, (c) => LOOKS_LIKE[c]).replace(/[^0-9A-Z]/g, '');
  if (clean.length !== REC_LEN) {
    throw new Error(`в коде восстановления ${REC_LEN} знака, а здесь ${clean.length} — проверьте, всё ли переписано`);
  }
  const bits = [];
  for (const ch of clean) {
    const v = REC_ABC.indexOf(ch);
    for (let i = 4; i >= 0; i--) bits.push((v >> i) & 1);
  }
  const key = new Uint8Array(32);
  for (let i = 0; i < 256; i++) key[i >> 3] |= bits[i] << (7 - (i & 7));
  let c = 0;
  for (let i = 256; i < 266; i++) c = (c << 1) | bits[i];
  if (c !== check(key)) throw new Error('в коде опечатка — проверьте знаки');
  return key;
}

// The mark kept in browser storage once the tutor has saved the code of this key.
export const recMark = (key) => toB64(nacl.hash(key).subarray(0, 6));
