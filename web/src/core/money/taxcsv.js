// Tables as CSV for spreadsheets: every value in double quotes, ";" between fields, CR LF
// between lines, a byte-order mark first so that Excel reads UTF-8.

// A text that starts like a formula would be run by the spreadsheet (=HYPERLINK(…), +cmd|…):
// a leading apostrophe makes it show as text. Tab and CR count too, as spreadsheets skip them.
const FORMULA = /^[=+\-@\t\r]/;

// One cell. Numbers are written as they are; texts are made safe and quoted.
export function csvCell(v) {
  if (typeof v === 'number') return `"${Number.isFinite(v) ? String(v) : ''}"`;
  let s = String(v ?? '');
  if (FORMULA.test(s)) s = "'" + s;
  return `"${s.replace(/"/g, '""')}"`;
}

export function csvText(rows) {
  return '\uFEFF' + rows.map((r) => r.map(csvCell).join(';')).join('\r\n');
}

export const TAX_HEAD = Object.freeze(['Дата', 'Ученик', 'Способ', 'Уроков', 'Сумма, ₽', 'Комментарий']);

// The month's payments with money in them, for the tax service's application "Мой налог".
// payments: the month's list (payments.js monthPayments); name(id): the student's name.
export function taxCsv(payments, name) {
  const rows = [TAX_HEAD];
  for (const p of payments) {
    if (p.amount > 0) rows.push([p.date, name(p.studentId), p.method, p.lessons, p.amount, p.note]);
  }
  return csvText(rows);
}

export const taxCsvName = (month) => `оплаты-${month}.csv`;
