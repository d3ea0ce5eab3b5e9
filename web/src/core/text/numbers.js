// Numbers as people type them into sums, prices and percentages: "1 500", "1 500,50 ₽", "7 %",
// "2000 руб." A number stays readable with blanks (also no-break and thin ones) between its
// digits, a decimal comma, and a sign or a word after it; anything else is not a number.

const BLANKS = /[\s\u00a0\u2007\u202f]+/g;
const NUMBER = /^([+-]?\d+(?:[.,]\d+)?)(?:₽|%|[a-zа-яё.]*)$/i;

// The number in v, or NaN when it holds none (an empty field, "много", "12abc34").
export function readNumber(v) {
  if (typeof v === 'number') return Number.isFinite(v) ? v : NaN;
  if (typeof v !== 'string') return NaN;
  const m = NUMBER.exec(v.replace(BLANKS, ''));
  return m ? Number(m[1].replace(',', '.')) : NaN;
}
