// Finding a student by the words of a phrase: a name in any case ("Маши", "у Маши"), a surname, or
// the everyday form of a first name (Мария → Маша).

import { active } from '../document/lookups.js';
import { foldCase } from '../text/whole-words.js';

// Full first names and their everyday forms.
export const DIM = Object.freeze({
  михаил: 'миша', александр: 'саша', александра: 'саша', алексей: 'леша', дмитрий: 'дима', мария: 'маша',
  екатерина: 'катя', анастасия: 'настя', елизавета: 'лиза', владимир: 'вова', николай: 'коля', сергей: 'сережа',
  иван: 'ваня', евгений: 'женя', евгения: 'женя', татьяна: 'таня', ольга: 'оля', наталья: 'наташа', анна: 'аня',
  софия: 'соня', софья: 'соня', павел: 'паша', петр: 'петя', андрей: 'андрюша', кирилл: 'кирюша', максим: 'макс',
  полина: 'поля', виктория: 'вика', дарья: 'даша', ксения: 'ксюша', юлия: 'юля', варвара: 'варя', вероника: 'ника',
  георгий: 'гоша', константин: 'костя', станислав: 'стас', ярослав: 'слава', вячеслав: 'слава', валерия: 'лера',
  людмила: 'люда', светлана: 'света', маргарита: 'рита',
});

// The first letters that stay in every case of a word: its length less one, at least 3, at most 5.
export function stem(word) {
  const w = foldCase(word);
  const n = Math.min(5, Math.max(3, [...w].length - 1));
  return [...w].slice(0, n).join('');
}

export const splitWords = (phrase) => String(phrase).split(/[\s,.!?;:]+/u).filter(Boolean);

function keysOf(s) {
  const keys = new Set();
  for (const w of splitWords(foldCase(s.name))) {
    if ([...w].length < 3) continue;
    keys.add(stem(w));
    if (DIM[w]) keys.add(stem(DIM[w]));
  }
  return [...keys];
}

// The student the phrase names: the first word that exactly one active student answers to
// decides; a word several answer to is passed over. → the student or null
export function phraseStudent(db, phrase, tutor) {
  const people = active(db, tutor).map((s) => ({ s, keys: keysOf(s) }));
  for (const w of splitWords(phrase)) {
    const st = stem(w);
    const head = [...st].length >= 4 ? [...st].slice(0, 4).join('') : null;
    const found = people.filter(({ keys }) => keys.some((k) => k === st || (head && k.startsWith(head))));
    if (found.length === 1) return found[0].s;
  }
  return null;
}
