// The tutor's expenses and what remains of a month's income after them and the estimated tax.
// Sums in kopecks (exact.js).

import { touch } from '../document/derived.js';
import { isDate } from '../document/formats.js';
import { EXP_CATS } from '../document/schema.js';
import { uid } from '../document/ids.js';
import { addDays, monthEnd, monthLabel, MON_N } from '../time/dates.js';
import { kop } from './exact.js';
import { roundTo } from './round.js';
import { incomeIn, shiftMonth, taxMode, taxOfMonth } from './tax.js';
import { readNumber } from '../text/numbers.js';

export const NOTE_MAX = 200;
const MONTHS_TABLE = 6;
const MONTHLY = 12;

// The category's label; a key this version does not know reads as "Другое".
export function catLabel(key) {
  const c = EXP_CATS.find((x) => x.key === key) || EXP_CATS[EXP_CATS.length - 1];
  return c.label;
}

const dated = (e) => e && isDate(e.date);

// Expenses dated from `from` to `to`, both included.
export function expOf(db, from, to) {
  return (db.expenses || []).filter((e) => dated(e) && e.date >= from && e.date <= to);
}

const sumKop = (list) => list.reduce((t, e) => t + kop(e.amount), 0);

// A month's result from its income {person, org, total} and expenses: {inc, exp, tax, net}.
function result(mode, inc, exps) {
  const exp = sumKop(exps);
  const tax = taxOfMonth(mode, inc);
  return { inc: inc.total, exp, tax, net: inc.total - exp - tax };
}

// A month (YYYY-MM): income from its 1st to its last day, its expenses, the estimated tax and what
// remains, in kopecks.
export function profitOf(db, mk) {
  const range = [`${mk}-01`, monthEnd(mk)];
  return result(taxMode(db.teacher), incomeIn(db, { m: range }).m, expOf(db, ...range));
}

const newestFirst = (a, b) => (a.date + a.id < b.date + b.id ? 1 : a.date + a.id > b.date + b.id ? -1 : 0);

// "Расходы и чистыми" for the month of today: {inc, exp, tax, net, cats: [{label, sum}], list:
// [{e, label}] newest first, months: [{label, inc, exp, tax, net}] of the last six, newest first}.
export function expensePanel(db, today) {
  const mode = taxMode(db.teacher);
  const mk = today.slice(0, 7);
  const months = [];
  for (let i = 0; i < MONTHS_TABLE; i++) months.push(shiftMonth(mk, -i));
  const ranges = Object.fromEntries(months.map((m) => [m, [`${m}-01`, monthEnd(m)]]));
  const inc = incomeIn(db, ranges);
  const rows = months.map((m) => ({ mk: m, label: monthLabel(m), ...result(mode, inc[m], expOf(db, ...ranges[m])) }));
  const list = expOf(db, ...ranges[mk]).sort(newestFirst);
  const byCat = new Map();
  for (const e of list) {
    const label = catLabel(e.cat);
    byCat.set(label, (byCat.get(label) || 0) + kop(e.amount));
  }
  const cats = [...byCat].map(([label, sum]) => ({ label, sum })).sort((a, b) => b.sum - a.sum);
  return { ...rows[0], title: `${MON_N[Number(mk.slice(5, 7)) - 1]} ${mk.slice(0, 4)}`, cats, list: list.map((e) => ({ e, label: catLabel(e.cat) })), months: rows };
}

// The same day number in the month n months after the date's, or that month's last day when it
// is shorter: 31 January one month on is 28 February, never 3 March.
export function sameDayIn(date, n) {
  const mk = shiftMonth(date.slice(0, 7), n);
  const last = monthEnd(mk);
  const day = date.slice(8, 10);
  return day > last.slice(8, 10) ? last : `${mk}-${day}`;
}

const realDate = (d) => isDate(d) && addDays(d, 0) === d;

// Why the dialog's fields cannot be written: {error, field}, or null.
export function expenseProblem(f) {
  const amount = readNumber(f.amount);
  if (!(roundTo(amount, 0) > 0)) return { error: 'Укажите сумму', field: 'amount' };
  if (f.date && !realDate(f.date)) return { error: 'Проверьте дату', field: 'date' };
  return null;
}

// "Записать": f = {amount (as typed), date, cat, note, monthly}; env: {now, random, today}.
// → {error, field} or {text, added}.
export function expenseAdd(db, f, env) {
  const problem = expenseProblem(f);
  if (problem) return problem;
  const amount = roundTo(readNumber(f.amount), 0);
  const date = f.date || env.today;
  const cat = EXP_CATS.some((c) => c.key === f.cat) ? f.cat : 'other';
  const note = String(f.note || '').trim().slice(0, NOTE_MAX);
  if (!Array.isArray(db.expenses)) db.expenses = [];
  const n = f.monthly ? MONTHLY : 1;
  for (let i = 0; i < n; i++) db.expenses.push({ id: uid(env.now, env.random), date: sameDayIn(date, i), amount, cat, note });
  touch(db);
  return { text: n > 1 ? 'Расход записан на 12 месяцев' : 'Расход записан', added: n };
}

export function expenseDelete(db, id) {
  db.expenses = (db.expenses || []).filter((e) => e.id !== id);
  touch(db);
}
