// Price changes from a date: entering them for several students at once, switching the rate on
// the day (planned lessons at a tariff or extra subject re-priced so that they still earn their
// price), and the message that tells the students.

import { active } from '../document/lookups.js';
import { touch } from '../document/derived.js';
import { isDate } from '../document/formats.js';
import { addDays, fmtDate } from '../time/dates.js';
import { lessonEntry, entryPrice, rateAt } from './prices.js';
import { round2, roundTo } from './round.js';
import { readNumber } from '../text/numbers.js';
import { firstName, rub } from '../text/words.js';
import { logEvent } from '../views/feed.js';

const RATES_KEPT = 20;

export const PRICE_HOW = Object.freeze([
  { key: 'set', label: 'новая цена' },
  { key: 'add', label: 'прибавить, ₽' },
  { key: 'pct', label: 'прибавить, %' },
]);

export const PRICE_TEMPLATE = '{Имя}, здравствуйте! С {дата} стоимость урока — {новая} (сейчас {старая}). Уже оплаченные уроки остаются по прежней цене. Спасибо, что занимаетесь!';

const changesOf = (s) => (Array.isArray(s.rates) ? s.rates : []);
const byFrom = (a, b) => (a.from < b.from ? -1 : a.from > b.from ? 1 : 0);

// The earliest change not yet applied and dated after today, or nothing.
export function rateNext(s, today) {
  return changesOf(s).filter((c) => !c.ok && isDate(c.from) && c.from > today).sort(byFrom)[0];
}

// Switches the student's rate to the change's; planned individual lessons from its date that
// carry a tariff or extra subject take their price at the new rate. env: {now, random}.
export function rateApply(db, s, change, env) {
  const old = s.rate || 0;
  const rate = Math.max(0, Number(change.rate) || 0);
  s.rate = rate;
  change.ok = 1;
  if (rate > 0) {
    for (const l of db.lessons) {
      if (l.studentId !== s.id || l.status !== 'planned' || l.gid || l.date < change.from) continue;
      const price = entryPrice(lessonEntry(s, l));
      if (price) l.charge = round2(price / rate);
    }
  }
  logEvent(db, 'pay', `${s.name}: новая стоимость урока ${rub(rate)} (была ${rub(old)})`, s.id, env);
  touch(db);
}

// The changes due by today, not yet applied, oldest first: [{s, change}]. None in the example.
export function dueRates(db, today) {
  if (db.demo) return [];
  const out = [];
  for (const s of db.students) {
    for (const c of changesOf(s).filter((x) => !x.ok && isDate(x.from) && x.from <= today).sort(byFrom)) out.push({ s, change: c });
  }
  return out;
}

// Applies every due change; returns how many.
export function rateTick(db, env) {
  const due = dueRates(db, env.today);
  for (const { s, change } of due) rateApply(db, s, change, env);
  return due.length;
}

// The new price of a lesson: an empty or zero amount leaves it; the result is rounded to tens of
// roubles and is never below 0. how: a key of PRICE_HOW; amount as typed.
export function newPrice(old, how, amount) {
  const a = readNumber(amount);
  if (!Number.isFinite(a) || a === 0) return old;
  let x = old;
  if (how === 'set') x = a;
  else if (how === 'add') x = old + a;
  else x = old * (1 + a / 100);
  return Math.max(0, roundTo(x / 10, 0) * 10);
}

// The price in force before a date: what a change from that date replaces. The day before is
// asked, not the date itself, so a change already entered for the same date is not taken for
// the old price.
export const priceBefore = (s, date) => rateAt(s, addDays(date, -1));

// The students the dialog offers: active, with a rate above 0.
export const priceStudents = (db, tutor) => active(db, tutor).filter((s) => s.rate > 0);

// Each offered student with the price before the date and the new one: [{s, old, price}].
export function pricePreview(db, date, how, amount) {
  return priceStudents(db).map((s) => {
    const old = isDate(date) ? priceBefore(s, date) : s.rate;
    return { s, old, price: newPrice(old, how, amount) };
  });
}

// The ticked students whose price changes: [{s, old, price}].
function changing(db, f) {
  const ticked = new Set(f.ids || []);
  return pricePreview(db, f.date, f.how, f.amount).filter((x) => ticked.has(x.s.id) && x.price !== x.old);
}

// Why the dialog cannot change prices: {error, field}, or null.
export function priceProblem(db, f) {
  if (!isDate(f.date)) return { error: 'Укажите дату', field: 'date' };
  if (!changing(db, f).length) return { error: 'Цена не меняется — укажите новую цену и учеников', field: 'amount' };
  return null;
}

// "Изменить цену": f = {date, how, amount, ids (ticked students)}; env: {now, random, today}.
// → {error, field} or {changed: [{s, old, price}]}.
export function priceChange(db, f, env) {
  const problem = priceProblem(db, f);
  if (problem) return problem;
  const changed = changing(db, f);
  for (const x of changed) {
    const kept = changesOf(x.s).filter((c) => !(c.from >= f.date));
    const c = { from: f.date, rate: x.price, prev: x.old };
    x.s.rates = kept.concat([c]).sort(byFrom).slice(-RATES_KEPT);
    if (f.date <= env.today) rateApply(db, x.s, c, env);
  }
  touch(db);
  return { changed };
}

export const priceDoneText = (date, n) => `Новая цена с ${fmtDate(date)}: учеников — ${n}`;

// The message to one student from the dialog's template.
export function priceMessage(template, s, date, old, price) {
  const name = String(s.parent || '').trim() ? 'Здравствуйте' : firstName(s.name);
  const text = String(template)
    .split('{Имя}').join(name)
    .split('{дата}').join(fmtDate(date))
    .split('{новая}').join(rub(price))
    .split('{старая}').join(rub(old));
  return text.startsWith('Здравствуйте, здравствуйте!') ? 'Здравствуйте!' + text.slice('Здравствуйте, здравствуйте!'.length) : text;
}
