// Amounts in words for receipts and invoices: 1800 → "Одна тысяча восемьсот рублей".

import { word } from '../text/words.js';
import { roundTo } from './round.js';

const UNITS = ['', 'один', 'два', 'три', 'четыре', 'пять', 'шесть', 'семь', 'восемь', 'девять'];
const UNITS_F = ['', 'одна', 'две', ...UNITS.slice(3)];
const TEENS = ['десять', 'одиннадцать', 'двенадцать', 'тринадцать', 'четырнадцать', 'пятнадцать', 'шестнадцать', 'семнадцать', 'восемнадцать', 'девятнадцать'];
const TENS = ['', '', 'двадцать', 'тридцать', 'сорок', 'пятьдесят', 'шестьдесят', 'семьдесят', 'восемьдесят', 'девяносто'];
const HUNDREDS = ['', 'сто', 'двести', 'триста', 'четыреста', 'пятьсот', 'шестьсот', 'семьсот', 'восемьсот', 'девятьсот'];

const MAX = 999999999;
const DIGITS = new Intl.NumberFormat('ru-RU', { maximumFractionDigits: 0 });

// 0 to 999 in words; feminine for thousands.
function triple(n, feminine) {
  const out = [HUNDREDS[Math.floor(n / 100)]];
  const rest = n % 100;
  if (rest >= 10 && rest < 20) out.push(TEENS[rest - 10]);
  else out.push(TENS[Math.floor(rest / 10)], (feminine ? UNITS_F : UNITS)[rest % 10]);
  return out.filter(Boolean).join(' ');
}

const roubles = (n) => word(n, 'рубль', 'рубля', 'рублей');

// For 0 to 999 999 999 roubles, rounded to whole roubles. Outside that range the words would be
// wrong, so the amount is written in digits: "1 000 000 000 рублей".
export function rubWords(amount) {
  const n = roundTo(Number(amount), 0);
  if (!Number.isFinite(n) || n < 0 || n > MAX) {
    return Number.isFinite(n) ? `${DIGITS.format(n)} ${roubles(n)}` : String(amount);
  }
  if (n === 0) return 'ноль рублей';
  const millions = Math.floor(n / 1e6);
  const thousands = Math.floor(n / 1000) % 1000;
  const rest = n % 1000;
  const parts = [];
  if (millions) parts.push(triple(millions, false), word(millions, 'миллион', 'миллиона', 'миллионов'));
  if (thousands) parts.push(triple(thousands, true), word(thousands, 'тысяча', 'тысячи', 'тысяч'));
  if (rest) parts.push(triple(rest, false));
  parts.push(roubles(n));
  const text = parts.join(' ');
  return text.charAt(0).toUpperCase() + text.slice(1);
}
