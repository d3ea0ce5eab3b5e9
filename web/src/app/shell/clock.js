// Local dates and times of this computer, as the page shows and names them.

import { clockNow } from './tutor-time.js';

const pad = (n) => String(n).padStart(2, '0');

export function localDay(ms) {
  const d = new Date(ms);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

export function localTime(ms, sep = ':') {
  const d = new Date(ms);
  return pad(d.getHours()) + sep + pad(d.getMinutes());
}

// "5 марта"
export function dayText(date) {
  const [y, m, d] = date.split('-').map(Number);
  return new Date(y, m - 1, d).toLocaleDateString('ru-RU', { day: 'numeric', month: 'long' });
}

// "среда, 5 марта"
export function longDayText(date) {
  const [y, m, d] = date.split('-').map(Number);
  return new Date(y, m - 1, d).toLocaleDateString('ru-RU', { weekday: 'long', day: 'numeric', month: 'long' });
}

export function env() {
  return { today: clockNow().date, now: Date.now(), random: (n) => crypto.getRandomValues(new Uint8Array(n)) };
}
