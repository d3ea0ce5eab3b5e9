// Which column of a students' table holds which field: the fields a column can be loaded into,
// the guess from the column's title, and the sample table offered for download.

export const IMPORT_FIELDS = Object.freeze([
  ['', 'Не загружать'],
  ['name', 'Имя и фамилия'],
  ['first', 'Имя'],
  ['last', 'Фамилия'],
  ['subject', 'Предмет'],
  ['level', 'Класс, уровень'],
  ['rate', 'Стоимость урока'],
  ['phone', 'Телефон'],
  ['parent', 'Родитель'],
  ['start', 'Оплачено уроков (остаток)'],
  ['link', 'Ссылка на урок'],
  ['notes', 'Заметки'],
].map(([key, title]) => Object.freeze({ key, title })));

const has = (t, words) => words.some((w) => t.includes(w));

// A title about a parent ("Имя родителя", "ФИО мамы", "Телефон папы") is the parent's column even
// though it also names a name or a phone: asked first.
const RULES = [
  [(t) => has(t, ['родител', 'мам', 'пап', 'parent']), 'parent'],
  [(t) => t.includes('фамил'), 'last'],
  [(t) => t === 'имя' || t === 'name' || t.includes('first'), 'first'],
  [(t) => has(t, ['фио', 'ученик', 'имя', 'name', 'студент']), 'name'],
  [(t) => has(t, ['предмет', 'subject', 'курс']), 'subject'],
  [(t) => has(t, ['класс', 'уровень', 'цель', 'level', 'grade']), 'level'],
  [(t) => has(t, ['цена', 'стоим', 'ставк', 'руб', 'price', 'rate', 'оплата за']), 'rate'],
  [(t) => has(t, ['телеф', 'phone', 'whats', 'номер']) || /^тел(?:[.\s]|$)/.test(t), 'phone'],
  [(t) => has(t, ['баланс', 'остат', 'оплачено', 'осталось']), 'start'],
  [(t) => has(t, ['ссылк', 'zoom', 'link', 'телемост', 'meet']), 'link'],
  [(t) => has(t, ['замет', 'коммент', 'примеч', 'note']), 'notes'],
];

// A column title → the key of its field, "" when nothing fits.
export function guessField(title) {
  const t = String(title ?? '').trim().toLowerCase();
  if (!t) return '';
  const rule = RULES.find(([test]) => test(t));
  return rule ? rule[1] : '';
}

const NAMES = ['name', 'first', 'last'];

// The guesses for a row of titles, by column index. A field guessed twice stays with its first
// column (the later ones are not loaded); a table with no name column at all takes its first
// column as the names, unless that column was recognised as something else.
export function guessColumns(titles) {
  const seen = new Set();
  const fields = titles.map((title) => {
    const f = guessField(title);
    if (!f || seen.has(f)) return '';
    seen.add(f);
    return f;
  });
  if (fields.length && !fields.some((f) => NAMES.includes(f)) && !fields[0]) fields[0] = 'name';
  return fields;
}

export const SAMPLE_NAME = 'ученики-шаблон.csv';

// The sample table as saved: a byte order mark, so that Excel reads it as UTF-8, ";" between
// cells, as Excel in a Russian system expects, and CR LF line ends.
export function sampleCsv() {
  const rows = [
    'Имя;Предмет;Класс;Стоимость;Телефон;Родитель;Оплачено уроков',
    'Анна Смирнова;Математика;7 класс;1500;+7 900 123-45-67;Ольга Смирнова, мама;4',
    'Иван Петров;Английский язык;ОГЭ;1800;+7 901 765-43-21;;0',
  ];
  return '\ufeff' + rows.join('\r\n') + '\r\n';
}
