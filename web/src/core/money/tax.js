// The tutor's tax estimated from the payments in the journal: the professional income tax of the
// self-employed (НПД) with its deduction, or the simplified 6 % (УСН), with their due dates. Every
// sum is in kopecks (exact.js); the tax mode and the deduction left are the tutor's settings.

import { stu } from '../document/lookups.js';
import { MON_N, fullDate, monthEnd } from '../time/dates.js';
import { kop, percentKop } from './exact.js';
import { roundTo } from './round.js';
import { readNumber } from '../text/numbers.js';
import { rub, rubK } from '../text/words.js';

// The yearly income limit of the self-employed, roubles.
export const NPD_LIMIT = 2400000;
export const BONUS_MAX = 10000;
// From this share of the limit the year's bar warns.
const WARN_SHARE = 80;
const DUE_DAY = '28';

export const TAX_MODES = Object.freeze([
  { key: 'npd', label: 'Самозанятый (НПД)' },
  { key: 'usn6', label: 'ИП, УСН 6%' },
  { key: 'none', label: 'Не считать' },
]);

// A mode this version does not know reads as the default, the self-employed tax.
export function taxMode(teacher) {
  const m = teacher && teacher.tax;
  return TAX_MODES.some((x) => x.key === m) ? m : 'npd';
}

// The deduction left in roubles: 10 000 when never entered, held to 0…10 000.
export function taxBonusOf(teacher) {
  const v = readNumber(teacher && teacher.taxBonus);
  return Number.isFinite(v) ? Math.min(BONUS_MAX, Math.max(0, v)) : BONUS_MAX;
}

// "Остаток вычета, ₽" as typed: an empty or unreadable entry is 0; kopecks are kept, as «Мой налог»
// shows them.
export function readTaxBonus(typed) {
  const v = readNumber(typed);
  return Number.isFinite(v) ? roundTo(Math.min(BONUS_MAX, Math.max(0, v)), 2) : 0;
}

const zero = () => ({ person: 0, org: 0, total: 0, count: 0 });

// Income of several periods in one pass over the payments: ranges = {name: [from, to]} (dates,
// both ends included) → {name: {person, org, total, count}}. Payments of students who no longer
// exist drop out; refunds (negative amounts) count; burnt-pack corrections bring no money.
export function incomeIn(db, ranges) {
  const names = Object.keys(ranges);
  const out = {};
  let lo = '9999';
  let hi = '';
  for (const n of names) {
    out[n] = zero();
    if (ranges[n][0] < lo) lo = ranges[n][0];
    if (ranges[n][1] > hi) hi = ranges[n][1];
  }
  for (const p of db.payments) {
    // most of a journal's years lie outside every period asked
    if (typeof p.date !== 'string' || p.date < lo || p.date > hi) continue;
    const s = stu(db, p.studentId);
    if (!s) continue;
    const k = kop(p.amount);
    const side = s.payer === 'org' ? 'org' : 'person';
    for (const n of names) {
      const [from, to] = ranges[n];
      if (p.date < from || p.date > to) continue;
      const acc = out[n];
      acc[side] += k;
      acc.total += k;
      if (!p.burn) acc.count++;
    }
  }
  return out;
}

// Income from persons and from organisations between two dates: {person, org, total}.
export function incomeBy(db, from, to) {
  const { person, org, total } = incomeIn(db, { r: [from, to] }).r;
  return { person, org, total };
}

// The professional income tax: 4 % from persons and 6 % from organisations, 1 and 2 points less
// while the deduction lasts, persons first. Kopecks in, kopecks out: {tax, full, bonusUsed,
// bonusLeft}. A month whose refunds exceed its payments brings no tax and takes no deduction: a
// negative income would otherwise make the deduction grow and the tax fall below 0.
export function taxNpd(person, org, bonus) {
  // in hundredths of a kopeck, where every percentage of a kopeck sum is whole
  const p = Math.max(0, person);
  const o = Math.max(0, org);
  const full = p * 4 + o * 6;
  let b = Math.max(0, bonus) * 100;
  const c1 = Math.min(b, p);
  b -= c1;
  const c2 = Math.min(b, o * 2);
  b -= c2;
  const k = (u) => roundTo(u / 100, 0);
  return { tax: k(full - c1 - c2), full: k(full), bonusUsed: k(c1 + c2), bonusLeft: k(b) };
}

const monthOf = (mk, n) => {
  const y = Number(mk.slice(0, 4));
  const m = Number(mk.slice(5, 7)) - 1 + n;
  const yy = y + Math.floor(m / 12);
  const mm = ((m % 12) + 12) % 12;
  return `${String(yy).padStart(4, '0')}-${String(mm + 1).padStart(2, '0')}`;
};

// The month n months after mk (n may be negative).
export const shiftMonth = monthOf;

// The 28th of the month so many months after mk.
export function nextDue(mk, months = 1) {
  return `${monthOf(mk, months)}-${DUE_DAY}`;
}

const monthName = (mk) => MON_N[Number(mk.slice(5, 7)) - 1];

// The periods the tax panels read, for a today: the previous month, this month up to today, the
// year up to today, the whole quarter.
export function taxRanges(today) {
  const mk = today.slice(0, 7);
  const pm = monthOf(mk, -1);
  const q = Math.floor((Number(mk.slice(5, 7)) - 1) / 3);
  const y = mk.slice(0, 4);
  const qFirst = `${y}-${String(3 * q + 1).padStart(2, '0')}`;
  const qLast = `${y}-${String(3 * q + 3).padStart(2, '0')}`;
  return {
    taxPrev: [`${pm}-01`, monthEnd(pm)],
    taxCur: [`${mk}-01`, today],
    taxYear: [`${y}-01-01`, today],
    taxQuarter: [`${qFirst}-01`, monthEnd(qLast)],
  };
}

// The self-employed panel from the incomes of taxRanges: {title, bonus, bonusText, rows, year,
// footer}; rows: [{month, income, tax, due}], year: {text, share, warn, line}.
export function npdPanel(inc, bonus, today) {
  const mk = today.slice(0, 7);
  const pm = monthOf(mk, -1);
  const tp = taxNpd(inc.taxPrev.person, inc.taxPrev.org, kop(bonus));
  const tc = taxNpd(inc.taxCur.person, inc.taxCur.org, tp.bonusLeft);
  const incomeText = (x) => `доход ${rubK(x.total)}${x.org ? ` (от организаций ${rubK(x.org)})` : ''}`;
  const ytd = inc.taxYear.total;
  const limit = kop(NPD_LIMIT);
  const share = Math.min(100, Math.max(0, (ytd / limit) * 100));
  const warn = share >= WARN_SHARE;
  return {
    title: 'Налог самозанятого',
    bonusText: `Вычет: ${rub(bonus)}`,
    rows: [
      { month: monthName(pm), income: incomeText(inc.taxPrev), tax: rubK(tp.tax), due: `заплатить до ${fullDate(nextDue(pm))}` },
      { month: `${monthName(mk)} (пока)`, income: incomeText(inc.taxCur), tax: rubK(tc.tax), due: `до ${fullDate(nextDue(mk))}` },
    ],
    year: {
      text: `Доход с начала года: ${rubK(ytd)} из ${rub(NPD_LIMIT)}`,
      share,
      warn,
      line: warn ? `До лимита осталось ${rubK(Math.max(0, limit - ytd))}. При превышении статус самозанятого теряется — заранее подумайте об ИП.` : '',
    },
    footer: 'Считается по оплатам в журнале: физлица 4%, организации 6%, пока есть вычет — 3% и 4%. Точная сумма — в «Мой налог».',
  };
}

// The simplified-system panel: {title, rows: [[label, value]], footer}. Each of the first three
// quarters' advance is due on the 28th after it; for the fourth nothing is due on 28 January: the
// year's tax is due on 28 April of the next year.
export function usnPanel(inc, today) {
  const q = Math.floor((Number(today.slice(5, 7)) - 1) / 3);
  const y = Number(today.slice(0, 4));
  const last = `${today.slice(0, 4)}-${String(3 * q + 3).padStart(2, '0')}`;
  const due = q < 3 ? nextDue(last) : `${y + 1}-04-${DUE_DAY}`;
  const income = inc.taxQuarter.total;
  return {
    title: 'Налог: УСН 6%',
    rows: [
      [`Доход за ${q + 1}-й квартал`, rubK(income)],
      ['Аванс за квартал', rubK(usnTax(income))],
      ['Заплатить до', fullDate(due)],
      ['Доход с начала года', rubK(inc.taxYear.total)],
    ],
    footer: 'Без уменьшения на страховые взносы — их вычитает бухгалтерия или сервис для ИП. Считаются оплаты, записанные в журнале.',
  };
}

// 6 % of an income in kopecks, to whole roubles; nothing on a loss.
function usnTax(k) {
  return Math.max(0, roundTo(percentKop(k, 6), -2));
}

// The estimated tax of a month's income {person, org, total}, in kopecks to whole roubles: 0 for
// "none", 6 % for "usn6", else the full self-employed tax without the deduction.
export function taxOfMonth(mode, inc) {
  if (mode === 'none') return 0;
  if (mode === 'usn6') return usnTax(inc.total);
  return roundTo(taxNpd(inc.person, inc.org, 0).full, -2);
}

// The estimated tax of a month (YYYY-MM) by the tutor's mode, in kopecks.
export function taxEstimate(db, mk) {
  return taxOfMonth(taxMode(db.teacher), incomeBy(db, `${mk}-01`, monthEnd(mk)));
}
