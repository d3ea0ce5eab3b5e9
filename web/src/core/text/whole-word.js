// Words inside typed phrases. Phrases are compared in lower case with "ё" read as "е"; a whole word
// touches no letter of any alphabet on the sides that count, so "был" is not found in "забыл".

const LETTER = /\p{L}/u;

// Lower case with "ё" as "е", each character kept in its place: an index into the result is an
// index into the phrase as typed (a character whose lower case is longer stays as it is).
export function foldCase(text) {
  const low = String(text).toLowerCase();
  if (low.length === String(text).length) return low.replaceAll('ё', 'е');
  let out = '';
  for (const ch of String(text)) {
    const low = ch.toLowerCase();
    out += (low.length === ch.length ? low : ch).replace('ё', 'е');
  }
  return out;
}

// Where word stands in text as a whole word, or −1; from: where to start looking. start: only its
// beginning must be free ("был" also finds "была").
export function wordAt(text, word, { start = false, from = 0 } = {}) {
  for (let i = text.indexOf(word, from); i >= 0; i = text.indexOf(word, i + 1)) {
    const before = i > 0 ? text[i - 1] : '';
    const after = text[i + word.length] || '';
    if (!LETTER.test(before) && (start || !LETTER.test(after))) return i;
  }
  return -1;
}

export const hasWord = (text, word, opts) => wordAt(text, word, opts) >= 0;

// Whether any of the words is there (as whole words, or only starting as one).
export const hasAnyWord = (text, words, opts) => words.some((w) => hasWord(text, w, opts));

// Whether any of the pieces is there at all, inside words too.
export const hasAny = (text, pieces) => pieces.some((p) => text.includes(p));
