// What the journal server stores and relays is sealed on the device: the journal and the pairing
// package under a 32-byte key (NaCl secret box), the students' and the bot's messages to the
// tutor's box key pair, derived from the sync key so that every device of the tutor has it.
// `random(n)` gives n random bytes.

import nacl from 'tweetnacl';
import { toB64, fromB64, utf8, fromUtf8, concat } from './b64.js';

export const OPEN_FAILED = 'не удалось расшифровать — ключ синхронизации не подходит';
export const ITEM_FAILED = 'ответ не расшифровывается';

// Fixed labels, the same on every device; each derivation has its own.
export const BOX_LABEL = 'uk-box:';

const NONCE = nacl.secretbox.nonceLength;

// Base64 of a fresh nonce followed by the secret box of the bytes.
export function sealBytes(bytes, key, random) {
  const nonce = random(NONCE);
  return toB64(concat(nonce, nacl.secretbox(bytes, nonce, key)));
}

// The plain bytes, or null when the text does not open with this key.
export function openBytes(text, key) {
  const all = fromB64(text);
  if (!all || all.length < NONCE + nacl.secretbox.overheadLength) return null;
  return nacl.secretbox.open(all.subarray(NONCE), all.subarray(0, NONCE), key);
}

export function sealSecret(value, key, random) {
  return sealBytes(utf8(JSON.stringify(value)), key, random);
}

export function openSecret(text, key) {
  const plain = openBytes(text, key);
  if (!plain) throw new Error(OPEN_FAILED);
  try {
    return JSON.parse(fromUtf8(plain));
  } catch {
    throw new Error(OPEN_FAILED);
  }
}

const digest = (label, bytes) => nacl.hash(concat(utf8(label), bytes)).subarray(0, 32);

// The tutor's box key pair: the same on every device that holds the sync key.
export function boxFrom(key) {
  return nacl.box.keyPair.fromSecretKey(digest(BOX_LABEL, key));
}

// An inbox item {data, nonce, epk} boxed by a sender's one-time key to the tutor: its JSON text.
export function openSealed(item, box) {
  const data = fromB64(item && item.data);
  const nonce = fromB64(item && item.nonce);
  const epk = fromB64(item && item.epk);
  let plain = null;
  if (data && nonce && epk && nonce.length === nacl.box.nonceLength && epk.length === nacl.box.publicKeyLength) {
    plain = nacl.box.open(data, nonce, epk, box.secretKey);
  }
  if (!plain) throw new Error(ITEM_FAILED);
  try {
    return fromUtf8(plain);
  } catch {
    throw new Error(ITEM_FAILED);
  }
}

// What a student's page does: seal a message to the tutor's public key (tests, and the same
// format for every sender).
export function sealTo(text, boxPub, random) {
  const eph = nacl.box.keyPair.fromSecretKey(random(32));
  const nonce = random(nacl.box.nonceLength);
  return {
    data: toB64(nacl.box(utf8(text), nonce, boxPub, eph.secretKey)),
    nonce: toB64(nonce),
    epk: toB64(eph.publicKey),
  };
}

export { digest };
