// Calendar dates as YYYY-MM-DD texts and their Russian wording. Days are counted on the UTC
// calendar, where every day has 24 hours, so no clock change of any zone can move a result; which
// day "today" is comes from zones.js (the tutor's clock) and is passed in.

export const DOW = Object.freeze(['Пн', 'Вт', 'Ср', 'Чт', 'Пт', 'Сб', 'Вс']);
export const MON = Object.freeze([
  'января', 'февраля', 'марта', 'апреля', 'мая', 'июня',
  'июля', 'августа', 'сентября', 'октября', 'ноября', 'декабря',
]);
export const MON_N = Object.freeze([
  'Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь',
  'Июль', 'Август', 'Сентябрь', 'Октябрь', 'Ноябрь', 'Декабрь',
]);

export const pad = (n) => String(n).padStart(2, '0');

function parts(date) {
  return [+date.slice(0, 4), +date.slice(5, 7) - 1, +date.slice(8, 10)];
}

const utcDay = (ms) => new Date(ms).toISOString().slice(0, 10);

export function addDays(date, n) {
  const [y, m, d] = parts(date);
  return utcDay(Date.UTC(y, m, d + n));
}

// 0 = Sunday … 6 = Saturday, as stored in `wd` fields.
export function weekday(date) {
  const [y, m, d] = parts(date);
  return new Date(Date.UTC(y, m, d)).getUTCDay();
}

// The UTC calendar day of a moment (migration dates repaired records by it, alike on every device).
export const dayOfMs = utcDay;

// The Monday of the week of a date; weeks on screen run Monday to Sunday.
export function monday(date) {
  return addDays(date, -((weekday(date) + 6) % 7));
}

export const monthKey = (date) => date.slice(0, 7);

// A month in charts and tables: "мар", and "янв 26" for January, where the year turns.
export function monthLabel(mk) {
  const m = Number(mk.slice(5, 7)) - 1;
  const short = MON_N[m].slice(0, 3).toLowerCase();
  return m === 0 ? `${short} ${mk.slice(2, 4)}` : short;
}

export function monthEnd(mk) {
  const [y, m] = [+mk.slice(0, 4), +mk.slice(5, 7)];
  return utcDay(Date.UTC(y, m, 0));
}

export function toMin(time) {
  return +time.slice(0, 2) * 60 + +time.slice(3, 5);
}

// "5 марта"
export function fmtDate(date) {
  const [, m, d] = parts(date);
  return `${d} ${MON[m]}`;
}

// "5 марта" within today's year, else "30 декабря 2025": a date of another year must not read as
// one of this year.
export function shortDate(date, today) {
  return date.slice(0, 4) === today.slice(0, 4) ? fmtDate(date) : `${fmtDate(date)} ${date.slice(0, 4)}`;
}

// "05.03.2025", for file names.
export function dotDate(date) {
  const [y, m, d] = date.split('-');
  return `${d}.${m}.${y}`;
}

// "5 марта 2025 г."
export function fullDate(date) {
  return `${fmtDate(date)} ${date.slice(0, 4)} г.`;
}

const dowOf = (date) => DOW[(weekday(date) + 6) % 7];

// For the tutor: "сегодня", "завтра", else "Пт, 5 марта".
export function dayWord(date, today) {
  if (date === today) return 'сегодня';
  if (date === addDays(today, 1)) return 'завтра';
  return `${dowOf(date)}, ${fmtDate(date)}`;
}

// For texts sent to others, where "today" would be ambiguous: "пт, 5 марта".
export function absDay(date) {
  return `${dowOf(date).toLowerCase()}, ${fmtDate(date)}`;
}
