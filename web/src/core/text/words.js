// Russian wording of quantities: plural forms, lesson counts, money and balances.

import { round2, roundTo } from '../money/round.js';

// The first word of a student's name is how he is addressed.
export const firstName = (name) => String(name).trim().split(/\s+/)[0];

// The form for 1 (a), for 2–4 (b) or for 5 and the teens (c).
export function word(n, a, b, c) {
  const v = Math.abs(n);
  const x = v % 10;
  const y = v % 100;
  if (x === 1 && y !== 11) return a;
  if (x >= 2 && x <= 4 && (y < 10 || y >= 20)) return b;
  return c;
}

// A fraction of a lesson is always "урока" (1,5 урока). The number is taken as nb() writes it, so
// 1.001 is "1 урок", like its "1".
export function lw(n) {
  const v = round2(n);
  return Number.isInteger(v) ? word(v, 'урок', 'урока', 'уроков') : 'урока';
}

// 2, -3, 0,75, 1,5, 1,33.
export function nb(n) {
  return String(Number.isInteger(n) ? n : round2(n)).replace('.', ',');
}

const RUB = new Intl.NumberFormat('ru-RU', { maximumFractionDigits: 0 });

// "1 800 ₽": whole roubles, grouped by a no-break space, and one more before the sign, which never
// starts a line of its own.
export function rub(n) {
  return `${RUB.format(roundTo(n, 0))}\u00a0₽`;
}

// The same for a sum kept in kopecks (money/exact.js).
export function rubK(k) {
  return rub(k / 100);
}

// A sum in kopecks in the short form of chart labels: "1.5 млн", "45 тыс", "9 800". The form is
// chosen after rounding, so 999 700 ₽ reads "1 млн", never "1000 тыс".
export function rubShort(k) {
  const r = roundTo(k / 100, 0);
  const a = Math.abs(r);
  const thousands = roundTo(a / 1000, 0);
  if (thousands >= 1000) return `${Math.sign(r) < 0 ? '-' : ''}${roundTo(a / 1e6, 1)} млн`;
  if (a >= 10000) return `${Math.sign(r) < 0 ? '-' : ''}${thousands} тыс`;
  return RUB.format(r);
}

// For messages: "долг 2 урока", "оплаченные уроки закончились", "на балансе 1,5 урока".
export function balText(b) {
  if (b < 0) return `долг ${nb(-b)} ${lw(b)}`;
  if (b === 0) return 'оплаченные уроки закончились';
  return `на балансе ${nb(b)} ${lw(b)}`;
}

// Colours of balances: red for debt, amber for nothing or little left, green otherwise.
const tone = (b, low) => (b < 0 ? 'red' : b <= low ? 'amber' : 'green');

// The small label beside a student: {text, tone}.
export function balBadge(b) {
  let text;
  if (b < 0) text = `долг ${nb(-b)} ${lw(b)}`;
  else if (b === 0) text = 'баланс 0';
  else if (b <= 2) text = `осталось ${nb(b)}`;
  else text = `${nb(b)} ${lw(b)}`;
  return { text, tone: tone(b, 2) };
}

// The larger chip of the student card and the payment dialog; rate prices the debt.
export function balChip(b, rate) {
  let text;
  if (b < 0) text = `Долг: ${nb(-b)} ${lw(b)} · ${rub(-b * (rate || 0))}`;
  else if (b === 0) text = 'Баланс 0 — пора оплатить';
  else if (b <= 1) text = `Оплачен ещё ${nb(b)} ${lw(b)}`;
  else text = `Оплачено вперёд: ${nb(b)} ${lw(b)}`;
  return { text, tone: tone(b, 1) };
}
