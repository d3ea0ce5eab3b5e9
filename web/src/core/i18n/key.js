// A text's dictionary pattern: its dates, weekdays, months, times and numbers replaced by
// placeholders, with the values taken out in the order their placeholders stand in the pattern.

import { WEEKDAYS, WEEKDAYS_SHORT, MONTHS_GEN, MONTHS_NOM, MONTHS_PREP, MONTHS_SHORT } from './values.js';

const alt = (words) => words.join('|');
// Whole words: no letter of any script right before or after (Cyrillic, Kazakh and Latin alike).
const word = (body) => new RegExp(`(?<!\\p{L})(?:${body})(?!\\p{L})`, 'gu');

// By kind, in the order they run: a date's month must go before the short month "мар" finds it,
// a time's digits before the numbers do.
const KINDS = [
  ['d', new RegExp(`(?<![\\p{L}\\p{N}])(\\d{1,2}) (${alt(MONTHS_GEN)})(?: (\\d{4})(?!\\p{N})(?: г\\.)?)?(?!\\p{L})`, 'gu'),
    (m) => ({ day: Number(m[1]), month: MONTHS_GEN.indexOf(m[2]), year: m[3] || '' })],
  ['W', word(alt(WEEKDAYS)), (m) => ({ index: WEEKDAYS.indexOf(m[0]) })],
  ['M', word(alt(MONTHS_NOM)), (m) => ({ index: MONTHS_NOM.indexOf(m[0]) })],
  ['P', word(alt(MONTHS_PREP)), (m) => ({ index: MONTHS_PREP.indexOf(m[0]) })],
  ['w', word(alt(WEEKDAYS_SHORT)), (m) => ({ index: WEEKDAYS_SHORT.indexOf(m[0]) })],
  ['m', word(alt(MONTHS_SHORT)), (m) => ({ index: MONTHS_SHORT.indexOf(m[0]) })],
  ['t', /(?<!\p{N})\d{1,2}:\d{2}(?!\p{N})/gu, () => ({})],
  ['n', /(?<![\p{N}.,])(?:\d{1,3}(?:[ \u00a0\u202f]\d{3})+|\d+)(?:[.,]\d+)?(?!\p{N})/gu, () => ({})],
];

// Each value found is first replaced by one private-use character that stands for its place in
// `found`; neither letters nor digits, so no later kind can match inside it.
const MARK = 0xe000;
const MARKS = /[\ue000-\uf8ff]/g;

export function i18nKey(text) {
  const found = [];
  let s = String(text);
  for (const [kind, re, read] of KINDS) {
    s = s.replace(re, (...m) => {
      found.push({ kind, text: m[0], ...read(m) });
      return String.fromCharCode(MARK + found.length - 1);
    });
  }
  const values = [];
  const pattern = s.replace(MARKS, (c) => {
    const v = found[c.charCodeAt(0) - MARK];
    values.push(v);
    return `{${v.kind}}`;
  });
  return { pattern, values };
}
