// The .ics entries of a calendar export packed as a .zip. The directory is read here because every
// size in it is only a claim: each entry is inflated by fflate in small pieces and stopped as soon
// as its output passes the limit, so a small archive that would inflate to gigabytes costs at most
// the limit in memory and time. ZIP64 and encrypted entries are refused.

import { Inflate } from 'fflate';
import { concat } from '../sync/b64.js';

const MiB = 1024 * 1024;
export const ZIP_LIMITS = Object.freeze({ entry: 20 * MiB, total: 50 * MiB, entries: 2000 });

const EOCD = 0x06054b50;
const EOCD64_LOCATOR = 0x07064b50;
const CENTRAL = 0x02014b50;
const LOCAL = 0x04034b50;
const PIECE = 16 * 1024;

export const ZIP_BROKEN = 'архив повреждён';
export const ZIP_NO_ICS = 'в архиве нет файлов .ics';
export const ZIP64 = 'архив в формате ZIP64 не поддерживается';
export const ZIP_LOCKED = 'архив защищён паролем';
export const ZIP_CROWDED = 'в архиве слишком много файлов';
export const ZIP_ENTRY_BIG = 'календарь в архиве больше 20 МБ';
export const ZIP_TOTAL_BIG = 'календари в архиве больше 50 МБ вместе';

// Whether the bytes begin like a zip archive (a local header, or the end record of an empty one).
export const looksZipped = (b) => b.length >= 4 && b[0] === 0x50 && b[1] === 0x4b && (b[2] === 3 || b[2] === 5);

class Refused extends Error {}
const refuse = (why) => {
  throw new Refused(why);
};

// Raw deflate → bytes, refused past cap.
function inflateCapped(raw, cap, overCap) {
  const parts = [];
  let size = 0;
  let done = false;
  const inf = new Inflate((chunk, final) => {
    size += chunk.length;
    if (size > cap) refuse(overCap);
    parts.push(chunk);
    if (final) done = true;
  });
  if (!raw.length) refuse(ZIP_BROKEN);
  for (let at = 0; at < raw.length; at += PIECE) inf.push(raw.subarray(at, at + PIECE), at + PIECE >= raw.length);
  if (!done) refuse(ZIP_BROKEN);
  return concat(...parts);
}

function endRecord(v) {
  const last = v.byteLength - 22;
  for (let at = last; at >= 0 && last - at <= 0xffff; at--) {
    if (v.getUint32(at, true) === EOCD) return at;
  }
  return -1;
}

// bytes → {entries: [{name, bytes}]} (the .ics entries, in directory order) or {error, log}.
export function unzipEntries(bytes, limits = ZIP_LIMITS) {
  try {
    return { entries: readEntries(bytes, limits) };
  } catch (e) {
    if (e instanceof Refused) return { error: e.message };
    return { error: ZIP_BROKEN, log: String((e && e.message) || e) };
  }
}

function readEntries(bytes, limits) {
  const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const end = endRecord(v);
  if (end < 0) refuse(ZIP_BROKEN);
  if (end >= 20 && v.getUint32(end - 20, true) === EOCD64_LOCATOR) refuse(ZIP64);
  const count = v.getUint16(end + 10, true);
  const dirAt = v.getUint32(end + 16, true);
  if (count === 0xffff || dirAt === 0xffffffff) refuse(ZIP64);
  if (count > limits.entries) refuse(ZIP_CROWDED);
  const names = new TextDecoder('utf-8');
  const out = [];
  let total = 0;
  let p = dirAt;
  for (let i = 0; i < count; i++) {
    if (p + 46 > bytes.length || v.getUint32(p, true) !== CENTRAL) refuse(ZIP_BROKEN);
    const flags = v.getUint16(p + 8, true);
    const method = v.getUint16(p + 10, true);
    const packed = v.getUint32(p + 20, true);
    const size = v.getUint32(p + 24, true);
    const nameLen = v.getUint16(p + 28, true);
    const local = v.getUint32(p + 42, true);
    const name = names.decode(bytes.subarray(p + 46, p + 46 + nameLen));
    p += 46 + nameLen + v.getUint16(p + 30, true) + v.getUint16(p + 32, true);
    if (!/\.ics$/i.test(name)) continue;
    if (packed === 0xffffffff || size === 0xffffffff || local === 0xffffffff) refuse(ZIP64);
    if (flags & 1) refuse(ZIP_LOCKED);
    if (method !== 0 && method !== 8) continue;
    if (local + 30 > bytes.length || v.getUint32(local, true) !== LOCAL) refuse(ZIP_BROKEN);
    const data = local + 30 + v.getUint16(local + 26, true) + v.getUint16(local + 28, true);
    if (data + packed > bytes.length) refuse(ZIP_BROKEN);
    const raw = bytes.subarray(data, data + packed);
    const room = Math.min(limits.entry, limits.total - total);
    const overCap = room < limits.entry ? ZIP_TOTAL_BIG : ZIP_ENTRY_BIG;
    let body;
    if (method === 0) {
      if (raw.length > room) refuse(overCap);
      body = raw;
    } else {
      body = inflateCapped(raw, room, overCap);
    }
    total += body.length;
    out.push({ name, bytes: body });
  }
  if (!out.length) refuse(ZIP_NO_ICS);
  return out;
}
