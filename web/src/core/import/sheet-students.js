// The students a read table would add: each data row through the student dialog's own check, the
// names already in the journal and the repeats inside the table skipped, and the adding itself.

import { studentFields, addStudent } from '../views/student-form.js';
import { numberIn } from '../money/typed.js';
import { roundTo } from '../money/round.js';

// A number as tables hold it: "1 500 ₽", "1500 руб.", "2,5", "1.500,00", "1,500.00", "1.500.000".
// Of a dot and a comma the later one is the decimal mark; a mark repeated groups thousands. What
// holds no number ("нет", "") is NaN.
export function sheetNumber(text) {
  let t = String(text ?? '').replace(/[^\d.,-]/g, '').replace(/(?<!\d)[.,]|[.,](?!\d)/g, '');
  const dot = t.lastIndexOf('.');
  const comma = t.lastIndexOf(',');
  if (dot >= 0 && comma >= 0) t = dot > comma ? t.replace(/,/g, '') : t.replace(/\./g, '');
  else for (const mark of ['.', ',']) if (t.indexOf(mark) !== t.lastIndexOf(mark)) t = t.split(mark).join('');
  return numberIn(t);
}

const valueOf = (text) => {
  const n = sheetNumber(text);
  return Number.isFinite(n) ? n : 0;
};

const blanks = (s) => String(s || '').replace(/\s+/g, ' ').trim();

// rows: the data rows (the titles' row left out); fields: the field key of each column, by index.
// → {add: checked fields of the students to add, existing, repeated, nameless (rows without a
// name), refused: [{line (the row's line in the table), error}]}
export function sheetStudents(db, rows, fields) {
  const known = new Set(db.students.map((s) => blanks(s.name).toLowerCase()));
  const seen = new Set();
  const out = { add: [], existing: 0, repeated: 0, nameless: 0, refused: [] };
  rows.forEach((row, i) => {
    const v = {};
    fields.forEach((f, c) => {
      if (f && row[c]) v[f] = row[c];
    });
    const name = blanks(v.name || [v.first, v.last].filter(Boolean).join(' '));
    if (!name) {
      out.nameless++;
      return;
    }
    const key = name.toLowerCase();
    if (known.has(key)) {
      out.existing++;
      return;
    }
    if (seen.has(key)) {
      out.repeated++;
      return;
    }
    seen.add(key);
    const start = roundTo(valueOf(v.start), 2);
    const f = studentFields({
      name, subject: v.subject, level: v.level, phone: v.phone, parent: v.parent, link: v.link, notes: v.notes,
      rate: String(Math.max(0, Math.round(valueOf(v.rate)))), start: String(start),
    });
    if (f.error) {
      out.refused.push({ line: i + 2, error: f.error });
      return;
    }
    // the dialog is typed in whole lessons; a table may hold "2,5"
    f.start = start;
    out.add.push(f);
  });
  return out;
}

// The line under the table.
export function sheetSummary(r) {
  if (!r.add.length && !r.existing && !r.repeated && !r.refused.length) return 'Не найдено ни одного имени. Укажите, в каком столбце имена.';
  let text = `Будет добавлено учеников: ${r.add.length}.`;
  if (r.existing) text += ` Уже есть в журнале и будут пропущены: ${r.existing}.`;
  if (r.repeated) text += ` Повторы имён в таблице будут пропущены: ${r.repeated}.`;
  if (r.refused.length) text += ` Не будут добавлены из-за ошибок: ${r.refused.length} (строка ${r.refused[0].line}: ${r.refused[0].error}).`;
  return text;
}

// Adds the checked students; the example journal becomes the tutor's own. → how many were added
export function addSheetStudents(db, list, env) {
  for (const f of list) addStudent(db, f, null, null, env);
  if (list.length) db.demo = false;
  return list.length;
}

export const addedSheetText = (n) => `Добавлено учеников: ${n}`;
