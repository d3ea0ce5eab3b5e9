// Payments: recording one in lessons or in roubles, the suggestions of the payment dialog, the
// month's money and who owes, and deleting.

import { stu, active } from '../document/lookups.js';
import { balance, activeU } from './balance.js';
import { charged, lessonRub } from './charge.js';
import { addDays, monthKey } from '../time/dates.js';
import { isDate } from '../document/formats.js';
import { lw, nb, rub, balText } from '../text/words.js';
import { round2, roundTo } from './round.js';
import { kop, priceKop } from './exact.js';
import { uid } from '../document/ids.js';
import { numberIn, typedNumber, TYPED } from './typed.js';
import { logEvent } from '../views/feed.js';

export const PAY_METHODS = Object.freeze(['СБП', 'Перевод', 'Карта', 'Наличные']);

// "Срок абонемента": days from the payment's date to the end of the pack; 0 = no term.
export const PACK_TERMS = Object.freeze([
  { days: 0, label: 'без срока' },
  { days: 14, label: '2 недели' },
  { days: 30, label: 'месяц' },
  { days: 45, label: '1,5 месяца' },
  { days: 61, label: '2 месяца' },
  { days: 92, label: '3 месяца' },
]);

// Prepositional month names: "пришло оплат в марте".
export const MON_P = Object.freeze(['январе', 'феврале', 'марте', 'апреле', 'мае', 'июне', 'июле', 'августе', 'сентябре', 'октябре', 'ноябре', 'декабре']);

const byDateId = (a, b) => (a.date + a.id < b.date + b.id ? -1 : a.date + a.id > b.date + b.id ? 1 : 0);

// Real payments of a student (not burnt-pack corrections), oldest first.
const paidBy = (db, sid) => db.payments.filter((p) => p.studentId === sid && p.lessons > 0).sort(byDateId);

export function lastPayment(db, sid) {
  const list = paidBy(db, sid);
  return list[list.length - 1];
}

// The method of the student's latest payment, else "СБП".
export function lastMethod(db, sid) {
  const p = lastPayment(db, sid);
  return p && p.method ? p.method : PAY_METHODS[0];
}

// The student the dialog starts with when none is given: the active one with the lowest balance.
export function neediest(db, tutor) {
  let best;
  for (const s of active(db, tutor)) if (!best || balance(db, s) < balance(db, best)) best = s;
  return best;
}

// Up to five suggestions: {label, lessons, amount?, main?}.
export function payPresets(db, s) {
  const out = [];
  const b = balance(db, s);
  if (b < 0) {
    const k = Math.ceil(-b);
    out.push({ label: `Закрыть долг · ${k} ${lw(k)}`, lessons: k, main: true });
  }
  const last = lastPayment(db, s.id);
  if (last) out.push({ label: `Как в прошлый раз · ${nb(last.lessons)} ${lw(last.lessons)} за ${rub(last.amount)}`, lessons: last.lessons, amount: last.amount });
  for (const k of [1, 4, 8]) {
    if (!out.some((x) => x.lessons === k && x.amount === undefined)) out.push({ label: `${k} ${lw(k)}`, lessons: k });
  }
  return out.slice(0, 5);
}

// Typing lessons sets the amount; typing an amount sets the lessons (none when the rate is 0).
export const amountFor = (rate, lessons) => roundTo((rate || 0) * lessons, 0);
export const lessonsFor = (rate, amount) => (rate > 0 ? round2(amount / rate) : null);

// "После оплаты: оплачено вперёд 0,5 урока — долг закрыт"
export function afterText(b, lessons) {
  const after = round2(b + (Number(lessons) || 0));
  let text;
  if (after < 0) text = `долг ${nb(-after)} ${lw(after)}`;
  else if (after === 0) text = 'баланс 0';
  else text = `оплачено вперёд ${nb(after)} ${lw(after)}`;
  return 'После оплаты: ' + text + (b < 0 && after >= 0 ? ' — долг закрыт' : '');
}

// The term of the student's latest pack, when it is one of those offered; else no term.
export function lastTerm(db, sid) {
  const packs = db.payments.filter((p) => p.studentId === sid && p.lessons > 0 && isDate(p.exp)).sort(byDateId);
  const p = packs[packs.length - 1];
  if (!p) return 0;
  const days = Math.round((Date.parse(p.exp) - Date.parse(p.date)) / 86400000);
  return PACK_TERMS.some((t) => t.days === days) ? days : 0;
}

// "Сколько уроков" allows these; a value from elsewhere (a pasted or scripted one) is held to them.
const LESSONS_MIN = 0.25;
const LESSONS_MAX = 100;

// Why the dialog's fields cannot be recorded: {error, field}, or null when they can. lessons and
// amount as the fields hold them.
export function paymentProblem(db, f) {
  if (!stu(db, f.studentId)) return { error: 'Выберите ученика', field: 'student' };
  const amount = typedNumber(f.amount, 'amount');
  // a sum typed below zero makes the lessons negative too: the sum is what to mend
  if (amount.error === TYPED.amount.below) return { error: amount.error, field: 'amount' };
  const lessons = round2(numberIn(f.lessons));
  if (!lessons) return { error: 'Укажите количество уроков или сумму', field: 'lessons' };
  if (lessons < 0) return { error: 'Количество уроков не может быть отрицательным', field: 'lessons' };
  if (!(lessons >= LESSONS_MIN && lessons <= LESSONS_MAX)) return { error: 'Проверьте число уроков', field: 'lessons' };
  if (amount.error) return { error: amount.error, field: 'amount' };
  return null;
}

// Records a payment. f: {studentId, lessons, amount, method, date, term, note}; env: {now, random,
// today}. Returns {error, field} or the payment.
export function recordPayment(db, f, env) {
  const problem = paymentProblem(db, f);
  if (problem) return problem;
  const s = stu(db, f.studentId);
  const lessons = round2(numberIn(f.lessons));
  const amount = typedNumber(f.amount, 'amount').value;
  const date = isDate(f.date) ? f.date : env.today;
  const p = { id: uid(env.now, env.random), studentId: s.id, date, lessons, amount, method: f.method || PAY_METHODS[0], note: String(f.note || '').trim() };
  if (f.term > 0) p.exp = addDays(date, f.term);
  db.payments.push(p);
  logEvent(db, 'pay', `Оплата: ${s.name} — ${rub(amount)} (${nb(lessons)} ${lw(lessons)})`, s.id, env);
  return p;
}

// After the payment is in: "Оплата записана: +8 уроков. Маша Иванова: на балансе 7 уроков".
export function recordedText(db, p) {
  const s = stu(db, p.studentId);
  return `Оплата записана: +${nb(p.lessons)} ${lw(p.lessons)}. ${s.name}: ${balText(balance(db, s))}`;
}

// Removes a payment and the burnt-pack corrections that refer to it, which would otherwise take
// lessons off a pack that is no longer there. Returns how many records went.
export function deletePayment(db, id) {
  const before = db.payments.length;
  db.payments = db.payments.filter((p) => p.id !== id && p.burn !== id);
  return before - db.payments.length;
}

const newestFirst = (a, b) => -byDateId(a, b);

// The month's payments of existing students, without burnt-pack corrections, newest first.
export function monthPayments(db, month) {
  return db.payments.filter((p) => monthKey(p.date) === month && !p.burn && stu(db, p.studentId)).sort(newestFirst);
}

// A student's payments, newest first, with their total in roubles.
export function studentPayments(db, sid) {
  const list = db.payments.filter((p) => p.studentId === sid && !p.burn).sort(newestFirst);
  return { list, total: list.reduce((t, p) => t + (Number(p.amount) || 0), 0) };
}

// Active students (each shared account once) who owe, largest debt first; rub: the debt in kopecks.
export function debtors(db, tutor) {
  return activeU(db, tutor)
    .map((s) => ({ s, b: balance(db, s), rub: priceKop(-balance(db, s), s.rate) }))
    .filter((x) => x.b < 0)
    .sort((a, b) => b.rub - a.rub);
}

// Active students whose paid lessons ran out or come to the last one: 0 ≤ balance < 1.
export function dueToPay(db, tutor) {
  return active(db, tutor).filter((s) => {
    const b = balance(db, s);
    return b >= 0 && b < 1;
  });
}

// What the active students (each shared account once) owe now and have paid ahead, in kopecks, and
// how many of them owe: {owed, ahead, owing}.
export function owedNow(db, tutor) {
  let owed = 0;
  let ahead = 0;
  let owing = 0;
  for (const s of activeU(db, tutor)) {
    const b = balance(db, s);
    if (b < 0) owing++;
    owed += priceKop(Math.max(0, -b), s.rate);
    ahead += priceKop(Math.max(0, b), s.rate);
  }
  return { owed, ahead, owing };
}

// The sum of payments in kopecks.
export const paidKop = (list) => list.reduce((t, p) => t + kop(p.amount), 0);

// The four figures of the payments screen for a month, in kopecks: {received, earned, owed, ahead,
// owing} (owing: how many students are in debt).
export function monthMoney(db, month, tutor) {
  const received = paidKop(monthPayments(db, month));
  let earned = 0;
  for (const l of db.lessons) if (monthKey(l.date) === month && charged(l) && stu(db, l.studentId)) earned += lessonRub(db, l);
  return { received, earned, ...owedNow(db, tutor) };
}
