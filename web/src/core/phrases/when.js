// A date and a time inside a phrase ("завтра", "5.03", "5 марта", "в пятницу"; "17:00", "в 5").
// Phrases come in lower case with "ё" as "е"; today is the tutor's.

import { addDays, weekday, MON, pad } from '../time/dates.js';
import { wordAt } from '../text/whole-words.js';

// Monday first; the words each weekday goes by.
const WEEKDAYS = [
  ['понедельник', 'пн'], ['вторник', 'вт'], ['среда', 'среду', 'среды', 'ср'], ['четверг', 'чт'],
  ['пятница', 'пятницу', 'пятницы', 'пт'], ['суббота', 'субботу', 'субботы', 'сб'], ['воскресенье', 'воскресенья', 'вс'],
];

function dateOf(y, m, d) {
  const t = new Date(Date.UTC(y, m - 1, d));
  return t.getUTCFullYear() === y && t.getUTCMonth() === m - 1 && t.getUTCDate() === d ? t.toISOString().slice(0, 10) : '';
}

// A day and month without a year: this year's, or next year's once this year's is past.
function ahead(today, m, d) {
  const y = Number(today.slice(0, 4));
  const date = dateOf(y, m, d);
  return date && date < today ? dateOf(y + 1, m, d) : date;
}

// D.M or D.M.Y not inside a longer number or a time.
const DOTTED = /(?<![\d:.])(\d{1,2})\.(\d{1,2})(?:\.(\d{4}|\d{2}))?(?![\d:])/gu;

function dotted(low, today) {
  for (const m of low.matchAll(DOTTED)) {
    const [d, mo] = [Number(m[1]), Number(m[2])];
    if (mo < 1 || mo > 12) continue;
    if (!m[3]) {
      const date = ahead(today, mo, d);
      if (date) return date;
      continue;
    }
    const date = dateOf(m[3].length === 2 ? 2000 + Number(m[3]) : Number(m[3]), mo, d);
    if (date) return date;
  }
  return '';
}

const NAMED = new RegExp(`(?<!\\d)(\\d{1,2})\\s+(${MON.join('|')})(?!\\p{L})`, 'u');

export function quickDate(low, today) {
  if (wordAt(low, 'послезавтра') >= 0) return addDays(today, 2);
  if (wordAt(low, 'завтра', { start: true }) >= 0) return addDays(today, 1);
  if (wordAt(low, 'сегодня') >= 0) return today;
  const byDots = dotted(low, today);
  if (byDots) return byDots;
  const named = NAMED.exec(low);
  if (named) {
    const date = ahead(today, MON.indexOf(named[2]) + 1, Number(named[1]));
    if (date) return date;
  }
  for (const [i, names] of WEEKDAYS.entries()) {
    if (!names.some((n) => wordAt(low, n) >= 0)) continue;
    const wd = (i + 1) % 7;
    const step = (wd - weekday(today) + 7) % 7;
    return addDays(today, step === 0 && low.includes('следующ') ? 7 : step);
  }
  return '';
}

const CLOCK = /(?<![\d.:])(\d{1,2})([:.])(\d{2})(?![\d.:])/gu;
// "в 5": not "в 5 уроков", "в 5 минут", "в 5 часов", "в 5 руб", "в 5.03"
const AT_HOUR = /(?<!\p{L})в\s+(\d{1,2})(?![\d.:,])(?!\s*(?:урок|мин|час|руб|р|₽))/u;

export function quickTime(low) {
  for (const m of low.matchAll(CLOCK)) {
    const [h, min] = [Number(m[1]), Number(m[3])];
    if (h > 23 || min > 59) continue;
    // "5.03" is the fifth of March, not a time
    if (m[2] === '.' && min >= 1 && min <= 12 && h >= 1) continue;
    return `${pad(h)}:${m[3]}`;
  }
  const at = AT_HOUR.exec(low);
  if (!at || Number(at[1]) > 23) return '';
  let h = Number(at[1]);
  if (h >= 1 && h <= 7 && !low.includes('утр')) h += 12;
  return `${pad(h)}:00`;
}
