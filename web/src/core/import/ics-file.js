// A calendar file as chosen: an .ics, or a .zip with one .ics per calendar → the calendars' texts.
// Lines are unfolded on the bytes before decoding: a fold every 75 octets may cut a letter's UTF-8
// sequence in two, which decoded piece by piece would turn into replacement characters.

import { unzipEntries, looksZipped } from './zip-texts.js';

export const FILE_MAX = 20 * 1024 * 1024;
export const FILE_BIG = 'файл больше 20 МБ';
export const NOT_UTF8 = 'текст календаря не в кодировке UTF-8';
export const NOT_ICS = 'это не файл календаря (.ics)';

// Removes every line break followed by a blank or a tab (CR LF or a bare LF).
export function unfoldBytes(b) {
  const out = new Uint8Array(b.length);
  let n = 0;
  for (let i = 0; i < b.length; i++) {
    const c = b[i];
    if (c === 13 && b[i + 1] === 10 && (b[i + 2] === 32 || b[i + 2] === 9)) {
      i += 2;
      continue;
    }
    if (c === 10 && (b[i + 1] === 32 || b[i + 1] === 9)) {
      i += 1;
      continue;
    }
    out[n++] = c;
  }
  return out.subarray(0, n);
}

// bytes of one calendar → {text} or {error}.
export function calendarText(bytes) {
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(unfoldBytes(bytes));
  } catch {
    return { error: NOT_UTF8 };
  }
  if (!/^\s*BEGIN:VCALENDAR\s*$/im.test(text.slice(0, 4096))) return { error: NOT_ICS };
  return { text };
}

// The bytes of the chosen file → {texts} or {error, log}.
export function calendarTexts(bytes) {
  if (bytes.length > FILE_MAX) return { error: FILE_BIG };
  if (!looksZipped(bytes)) {
    const one = calendarText(bytes);
    return one.error ? one : { texts: [one.text] };
  }
  const z = unzipEntries(bytes);
  if (z.error) return z;
  const texts = [];
  for (const e of z.entries) {
    const one = calendarText(e.bytes);
    if (one.error) return { error: `${e.name}: ${one.error}` };
    texts.push(one.text);
  }
  return { texts };
}
