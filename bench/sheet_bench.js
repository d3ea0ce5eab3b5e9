#!/usr/bin/env node
// The students' import of a 5,000-row table (the most the import takes): the same rows read from an
// .xlsx and from a CSV by the spreadsheet library the window loads, and the students built from
// them against a journal of 300. The .xlsx's time is given in CSV readings of the same rows.
//   node bench/sheet_bench.js [--rounds 7]
import { parseArgs } from 'node:util';
import { performance } from 'node:perf_hooks';
import { loadSheetLib } from '../web/test/import/sheet-lib.js';
import { sheetRows, SHEET_MAX_ROWS } from '../web/src/core/import/sheet-read.js';
import { guessColumns } from '../web/src/core/import/sheet-fields.js';
import { sheetStudents } from '../web/src/core/import/sheet-students.js';
import { blank } from '../web/src/core/document/schema.js';

const { values } = parseArgs({ options: { rounds: { type: 'string', default: '7' } } });
const rounds = Math.max(1, Number(values.rounds) || 7);
const lib = loadSheetLib();

const titles = ['ФИО', 'Предмет', 'Класс', 'Стоимость урока', 'Телефон', 'Родитель', 'Оплачено уроков', 'Ссылка', 'Заметки'];
const SUBJECTS = ['Математика', 'Физика', 'Английский язык', 'Русский язык', 'Химия'];
const rows = [titles];
for (let i = 0; i < SHEET_MAX_ROWS; i++) {
  rows.push([`Ученик ${i} Фамилия${i % 97}`, SUBJECTS[i % 5], `${5 + (i % 7)} класс`, `${1000 + (i % 20) * 100}`,
    `+7 9${String(100000000 + i * 7919).slice(0, 9)}`, i % 3 ? `Родитель ${i}` : '', String(i % 9), i % 4 ? '' : `zoom.us/j/${i}`,
    i % 5 ? '' : 'Готовится к экзамену, занимается дважды в неделю']);
}
const sheet = lib.utils.aoa_to_sheet(rows);
const book = lib.utils.book_new();
lib.utils.book_append_sheet(book, sheet, 'Ученики');
const xlsx = new Uint8Array(lib.write(book, { type: 'array', bookType: 'xlsx', compression: true }));
const csv = new TextEncoder().encode('\ufeff' + lib.utils.sheet_to_csv(sheet, { FS: ';', RS: '\r\n' }));

const db = blank();
for (let i = 0; i < 300; i++) db.students.push({ id: `s${i}`, name: `Ученик ${i * 17} Фамилия${(i * 17) % 97}`, rate: 1500 });

function median(run) {
  const per = [];
  let out;
  for (let r = 0; r < rounds; r++) {
    const t = performance.now();
    out = run();
    per.push(performance.now() - t);
  }
  per.sort((a, b) => a - b);
  return { ms: per[Math.floor(per.length / 2)], out };
}

const fromXlsx = median(() => sheetRows(lib, xlsx));
const fromCsv = median(() => sheetRows(lib, csv));
if (fromXlsx.out.error || fromCsv.out.error) throw new Error(fromXlsx.out.error || fromCsv.out.error);
if (fromXlsx.out.rows.length !== SHEET_MAX_ROWS + 1 || fromCsv.out.rows.length !== SHEET_MAX_ROWS + 1) throw new Error('rows lost');
const [head, ...data] = fromXlsx.out.rows;
const built = median(() => sheetStudents(db, data, guessColumns(head)));

const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
console.log(`rows: ${SHEET_MAX_ROWS}; .xlsx ${kb(xlsx.length)}, CSV ${kb(csv.length)}; median of ${rounds}`);
console.log(`read .xlsx:          ${fromXlsx.ms.toFixed(1)} ms`);
console.log(`read CSV:            ${fromCsv.ms.toFixed(1)} ms`);
console.log(`.xlsx ÷ CSV:         ${(fromXlsx.ms / fromCsv.ms).toFixed(2)}`);
console.log(`students built:      ${built.ms.toFixed(1)} ms (${built.out.add.length} to add, ${built.out.existing} known)`);
