// The students' import: the column guesses, the numbers as tables hold them, the reading of every
// kind of file through the library the window loads, and the students a table would add.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { guessField, guessColumns, sampleCsv } from '../../src/core/import/sheet-fields.js';
import { sheetRows, SHEET_MAX_BYTES, SHEET_MAX_ROWS, TOO_BIG, TOO_LONG, NO_ROWS } from '../../src/core/import/sheet-read.js';
import { sheetNumber, sheetStudents, sheetSummary, addSheetStudents } from '../../src/core/import/sheet-students.js';
import { blank, studentColor } from '../../src/core/document/schema.js';
import { loadSheetLib } from './sheet-lib.js';

const lib = loadSheetLib();
const fixture = (name) => new Uint8Array(readFileSync(new URL(`fixtures/${name}`, import.meta.url)));
const utf8 = (text) => new TextEncoder().encode(text);
let seed = 0;
const env = { now: Date.parse('2025-03-05T12:00:00Z'), random: (n) => Uint8Array.from({ length: n }, () => (seed += 37) % 256), today: '2025-03-05' };

function journal(names = ['Маша Иванова']) {
  const db = blank();
  db.students = names.map((name, i) => ({ id: `s${i}`, name, rate: 1000, color: studentColor(i) }));
  return db;
}

test('guessField: the title rules, a parent before a name or a phone', () => {
  for (const [title, field] of [
    ['Фамилия', 'last'], [' ИМЯ ', 'first'], ['name', 'first'], ['First name', 'first'],
    ['ФИО', 'name'], ['Ученик', 'name'], ['Имя ученика', 'name'], ['Full name', 'name'], ['Студент', 'name'],
    ['Предмет', 'subject'], ['Курс', 'subject'], ['Класс', 'level'], ['Цель занятий', 'level'], ['Grade', 'level'],
    ['Цена', 'rate'], ['Стоимость урока', 'rate'], ['Ставка, руб', 'rate'], ['Оплата за урок', 'rate'],
    ['Телефон', 'phone'], ['тел.', 'phone'], ['Тел', 'phone'], ['тел ученика', 'name'], ['WhatsApp', 'phone'], ['Номер', 'phone'],
    ['Родитель', 'parent'], ['Имя родителя', 'parent'], ['ФИО мамы', 'parent'], ['Папа', 'parent'], ['Телефон мамы', 'parent'],
    ['Фамилия родителя', 'parent'], ['Parent', 'parent'],
    ['Баланс', 'start'], ['Остаток уроков', 'start'], ['Оплачено уроков', 'start'], ['Осталось', 'start'],
    ['Ссылка', 'link'], ['Zoom', 'link'], ['Телемост', 'link'], ['Google Meet', 'link'],
    ['Заметки', 'notes'], ['Комментарий', 'notes'], ['Примечание', 'notes'], ['Notes', 'notes'],
    ['Телеграм', ''], ['Город', ''], ['', ''], ['телевизор', ''],
  ]) assert.equal(guessField(title), field, title);
});

test('guessColumns: a second column of one field is not loaded; the first column is the names only when nothing else can be', () => {
  for (const [titles, fields] of [
    [['ФИО', 'Телефон', 'Телефон родителя', 'Телефон 2'], ['name', 'phone', 'parent', '']],
    [['Имя родителя', 'ФИО мамы', 'Имя'], ['parent', '', 'first']],
    [['Фамилия', 'Имя'], ['last', 'first']],
    [['Кто', 'Предмет'], ['name', 'subject']],
    [['', 'Предмет'], ['name', 'subject']],
    [['Предмет', 'Кто'], ['subject', '']],
    [['Кто', 'Фамилия'], ['', 'last']],
    [['Телефон', 'Телефон'], ['phone', '']],
  ]) assert.deepEqual(guessColumns(titles), fields, titles.join(' | '));
});

test('sheetNumber: blanks, signs and words around, either decimal mark, grouped thousands', () => {
  for (const [text, n] of [
    ['1500', 1500], ['1 500 ₽', 1500], ['1\u00a0500 руб.', 1500], ['1500р.', 1500], ['2,5', 2.5], ['2.5', 2.5],
    ['1.500,00', 1500], ['1,500.00', 1500], ['1.500.000', 1500000], ['1,500,000', 1500000], ['1 500,50 ₽', 1500.5],
    ['-2', -2], ['-500', -500], ['нет', NaN], ['', NaN], ['—', NaN],
  ]) assert.ok(Object.is(sheetNumber(text), n), `${text} → ${sheetNumber(text)}`);
});

// What the fixture table adds to a journal that has "Маша Иванова", whatever the file's kind.
const ANNA = {
  name: 'Анна Смирнова', subject: 'Математика', level: '7 класс', rate: 1500, start: 4, phone: '89161234567',
  parent: 'Ольга Смирнова', link: 'https://zoom.us/j/123', notes: 'Любит задачи <b>со звёздочкой</b>',
};
const BORIS = { name: 'Борис Ким', subject: 'Физика', level: 'ОГЭ', rate: 1500, start: 2.5, phone: '380501234567', parent: '', link: '', notes: '' };
const PETR = { name: 'Пётр Сидоров', subject: 'Химия', level: '10', rate: 0, start: 0, phone: '', parent: '', link: '', notes: '' };
const DARIA = {
  name: 'Дарья "Даша" Орлова', subject: 'Русский язык', level: '5', rate: 2000, start: 1, phone: '+7 (999) 000-11-22',
  parent: '', link: '', notes: 'Заметка; с точкой с запятой',
};
const pick = (f) => Object.fromEntries(Object.keys(ANNA).map((k) => [k, f[k]]));

for (const file of ['students.csv', 'students-1251.csv', 'students.xlsx', 'students.xls', 'students.ods']) {
  test(`${file}: read, guessed and built with the repeats and the known names skipped`, () => {
    const r = sheetRows(lib, fixture(file));
    assert.equal(r.error, undefined);
    const [titles, ...rows] = r.rows;
    assert.equal(rows.length, 7);
    const fields = guessColumns(titles);
    assert.deepEqual(fields, ['name', 'subject', 'level', 'rate', 'phone', 'parent', '', 'start', 'link', 'notes']);
    const out = sheetStudents(journal(), rows, fields);
    assert.deepEqual(out.add.map(pick), [ANNA, BORIS, PETR, DARIA]);
    assert.deepEqual([out.existing, out.repeated, out.nameless, out.refused], [1, 1, 1, []]);
    assert.equal(sheetSummary(out), 'Будет добавлено учеников: 4. Уже есть в журнале и будут пропущены: 1. Повторы имён в таблице будут пропущены: 1.');
  });
}

test('a column changed on the check: the parent\'s second column chosen instead, the subject not loaded', () => {
  const [titles, ...rows] = sheetRows(lib, fixture('students.xlsx')).rows;
  const fields = guessColumns(titles);
  fields[5] = '';
  fields[6] = 'parent';
  fields[1] = '';
  const out = sheetStudents(journal(), rows, fields);
  assert.equal(out.add[0].parent, 'Ольга');
  assert.deepEqual(out.add.map((f) => f.subject), ['', '', '', '']);
  fields[0] = '';
  const none = sheetStudents(journal(), rows, fields);
  assert.equal(none.add.length, 0);
  assert.equal(sheetSummary(none), 'Не найдено ни одного имени. Укажите, в каком столбце имена.');
});

test('formulas come as their computed values, merged cells as one filled cell', () => {
  const f = sheetRows(lib, fixture('formulas.xlsx')).rows;
  assert.deepEqual(f, [['Имя', 'Стоимость', 'Оплачено уроков'], ['Ирина Лебедева', '1500', '4'], ['Олег Носов', '1200', 'Ирина Лебедева']]);
  const built = sheetStudents(journal(), f.slice(1), guessColumns(f[0])).add;
  assert.deepEqual(built.map((s) => [s.name, s.rate, s.start]), [['Ирина Лебедева', 1500, 4], ['Олег Носов', 1200, 0]]);
  const m = sheetRows(lib, fixture('merged.xlsx')).rows;
  assert.deepEqual(guessColumns(m[0]), ['name', 'subject', '', '']);
  assert.deepEqual(sheetStudents(journal(), m.slice(1), guessColumns(m[0])).add.map((s) => [s.name, s.subject]),
    [['Вера Белова', 'Математика'], ['Глеб Белов', '']]);
});

test('files that are no table, or too much of one, are refused with a reason', () => {
  const rows = (n) => utf8('Имя;Предмет\n' + Array.from({ length: n }, (_, i) => `Ученик ${i};Математика`).join('\n'));
  const big = new Uint8Array(SHEET_MAX_BYTES + 1).fill(0x41);
  for (const [what, bytes, error] of [
    ['a password', fixture('locked.xls'), 'Файл защищён паролем — снимите пароль в Excel и сохраните таблицу заново'],
    ['a zip that holds no workbook', fixture('renamed.xlsx'), 'Это не таблица — выберите файл Excel (.xlsx, .xls), OpenDocument (.ods) или CSV'],
    ['a picture', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]), 'Это не таблица — выберите файл Excel (.xlsx, .xls), OpenDocument (.ods) или CSV'],
    ['binary bytes', new Uint8Array([1, 2, 3, 0, 0, 200, 7, 8]), 'Это не таблица — выберите файл Excel (.xlsx, .xls), OpenDocument (.ods) или CSV'],
    ['an empty file', new Uint8Array(0), NO_ROWS],
    ['the titles alone', utf8('\ufeffИмя;Предмет\r\n\r\n;\r\n'), NO_ROWS],
    ['over 10 MB', big, TOO_BIG],
    [`${SHEET_MAX_ROWS + 1} rows`, rows(SHEET_MAX_ROWS + 1), TOO_LONG],
  ]) assert.equal(sheetRows(lib, bytes).error, error, what);
  assert.equal(sheetRows(lib, rows(SHEET_MAX_ROWS)).rows.length, SHEET_MAX_ROWS + 1);
});

test('a CSV keeps its cells as typed: long numbers, grouped prices, a title that is a key of every object', () => {
  const r = sheetRows(lib, utf8('Имя,__proto__,Телефон,Цена\r\nЮля,x,380501234567890,"1,500.00"\r\n'));
  assert.deepEqual(r.rows, [['Имя', '__proto__', 'Телефон', 'Цена'], ['Юля', 'x', '380501234567890', '1,500.00']]);
  const f = sheetStudents(journal([]), r.rows.slice(1), guessColumns(r.rows[0])).add[0];
  assert.deepEqual([f.name, f.phone, f.rate], ['Юля', '380501234567890', 1500]);
  assert.equal(Object.getPrototypeOf(f), Object.prototype);
});

test('"Фамилия" and "Имя" make "{Имя} {Фамилия}" in either order; a refused row is counted with its reason', () => {
  for (const rows of [[['Фамилия', 'Имя'], ['Петров', 'Иван']], [['Имя', 'Фамилия'], ['Иван', 'Петров']]]) {
    assert.equal(sheetStudents(journal([]), rows.slice(1), guessColumns(rows[0])).add[0].name, 'Иван Петров');
  }
  const out = sheetStudents(journal([]), [['Оля', '2 000 000'], ['Коля', '900']], ['name', 'rate']);
  assert.deepEqual(out.add.map((f) => f.name), ['Коля']);
  assert.deepEqual(out.refused, [{ line: 2, error: 'Стоимость урока — не больше 1 000 000 ₽' }]);
  assert.equal(sheetSummary(out), 'Будет добавлено учеников: 1. Не будут добавлены из-за ошибок: 1 (строка 2: Стоимость урока — не больше 1 000 000 ₽).');
});

test('adding: new ids, the next colours, billing by the lesson, the example journal becomes the tutor\'s own', () => {
  const db = journal(['Маша Иванова']);
  db.demo = true;
  const [titles, ...rows] = sheetRows(lib, fixture('students.csv')).rows;
  const n = addSheetStudents(db, sheetStudents(db, rows, guessColumns(titles)).add, env);
  assert.equal(n, 4);
  assert.equal(db.demo, false);
  const added = db.students.slice(1);
  assert.deepEqual(added.map((s) => s.color), [1, 2, 3, 4].map(studentColor));
  assert.ok(added.every((s) => s.billing === 'lesson' && !s.archived && Array.isArray(s.materials) && s.id && s.id !== 's0'));
  assert.equal(new Set(added.map((s) => s.id)).size, 4);
  assert.equal(added[1].start, 2.5);
  assert.equal(sheetStudents(db, rows, guessColumns(titles)).add.length, 0);
});

test('the sample table: a byte order mark, ";" and CR LF, and it reads back as two students', () => {
  const text = sampleCsv();
  assert.ok(text.startsWith('\ufeffИмя;Предмет;Класс;Стоимость;Телефон;Родитель;Оплачено уроков\r\n'));
  assert.equal(text.split('\r\n').length, 4);
  const r = sheetRows(lib, utf8(text));
  const out = sheetStudents(journal([]), r.rows.slice(1), guessColumns(r.rows[0])).add;
  assert.deepEqual(out.map((f) => [f.name, f.rate, f.start, Boolean(f.parent)]), [['Анна Смирнова', 1500, 4, true], ['Иван Петров', 1800, 0, false]]);
});
