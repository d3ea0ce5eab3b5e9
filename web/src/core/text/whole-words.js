// Whole-word matching for Russian and any other script: "Маша" is found in "урок с Машей?" only as
// a word of its own, never inside "Машенька"; case and "ё" do not matter.

const WORD = /[\p{L}\p{N}]+(?:[-'’][\p{L}\p{N}]+)*/gu;

const fold = (s) => String(s ?? '').toLowerCase().replace(/ё/g, 'е');

// The words of a text, folded: letters and digits of any script, a hyphen or an apostrophe inside
// a word keeping it whole ("Нью-Йорк", "д'Артаньян").
export function wordsOf(text) {
  return fold(text).match(WORD) || [];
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
