// Words inside typed texts, for Russian and any other script: case and "ё" do not matter, and a
// whole word touches no letter on the sides that count, so "Маша" is not found in "Машенька" nor
// "был" in "забыл".

const LETTER = /\p{L}/u;
const WORD = /[\p{L}\p{N}]+(?:[-'’][\p{L}\p{N}]+)*/gu;

// Lower case with "ё" as "е", each character kept in its place: an index into the result is an
// index into the text as typed (a character whose lower case is longer stays as it is).
export function foldCase(text) {
  const s = String(text ?? '');
  const low = s.toLowerCase();
  if (low.length === s.length) return low.replaceAll('ё', 'е');
  let out = '';
  for (const ch of s) {
    const one = ch.toLowerCase();
    out += (one.length === ch.length ? one : ch).replace('ё', 'е');
  }
  return out;
}

// The words of a text, folded: letters and digits of any script, a hyphen or an apostrophe inside
// a word keeping it whole ("Нью-Йорк", "д'Артаньян").
export function wordsOf(text) {
  return foldCase(text).match(WORD) || [];
}

// Whether the words of phrase stand in text one after another, each a whole word. An empty phrase
// is found nowhere.
export function hasWords(text, phrase) {
  const want = wordsOf(phrase);
  if (!want.length) return false;
  const have = wordsOf(text);
  for (let i = 0; i + want.length <= have.length; i++) {
    let k = 0;
    while (k < want.length && have[i + k] === want[k]) k++;
    if (k === want.length) return true;
  }
  return false;
}

// Whether two texts are the same words, whatever the case, "ё", spaces and punctuation around them.
export const sameWords = (a, b) => wordsOf(a).join(' ') === wordsOf(b).join(' ');

// Where word stands in an already folded text as a whole word, or −1. start: only its beginning
// must be free ("был" also finds "была").
export function wordAt(text, word, { start = false } = {}) {
  for (let i = text.indexOf(word); i >= 0; i = text.indexOf(word, i + 1)) {
    const before = i > 0 ? text[i - 1] : '';
    const after = text[i + word.length] || '';
    if (!LETTER.test(before) && (start || !LETTER.test(after))) return i;
  }
  return -1;
}

export const hasWord = (text, word, opts) => wordAt(text, word, opts) >= 0;

// Whether any of the pieces is there at all, inside words too.
export const hasAny = (text, pieces) => pieces.some((p) => text.includes(p));
