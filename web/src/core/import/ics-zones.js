// Which zone a calendar's wall time is in. Outlook and Exchange name zones the Windows way; the
// ones a tutor in Russia or Kazakhstan meets are mapped to the zone database's names.

import { tzOk, wallToUtc } from '../time/zones.js';
import { pad } from '../time/dates.js';

export const WIN_TZ = Object.freeze({
  'Russian Standard Time': 'Europe/Moscow',
  'Ekaterinburg Standard Time': 'Asia/Yekaterinburg',
  'N. Central Asia Standard Time': 'Asia/Novosibirsk',
  'North Asia Standard Time': 'Asia/Krasnoyarsk',
  'Samara Standard Time': 'Europe/Samara',
  'Omsk Standard Time': 'Asia/Omsk',
  'Central Asia Standard Time': 'Asia/Almaty',
  'Kaliningrad Standard Time': 'Europe/Kaliningrad',
  'Vladivostok Standard Time': 'Asia/Vladivostok',
  'Yakutsk Standard Time': 'Asia/Yakutsk',
  'North Asia East Standard Time': 'Asia/Irkutsk',
});

// A zone name the runtime knows (directly or through WIN_TZ), or "".
export function knownZone(name) {
  if (typeof name !== 'string' || !name.trim()) return '';
  const n = name.trim();
  if (Object.prototype.hasOwnProperty.call(WIN_TZ, n)) return WIN_TZ[n];
  return tzOk(n) ? n : '';
}

// The moment of wall-clock fields {year, month, day, hour, minute} in a zone the runtime knows.
export function wallMoment(t, zone) {
  return wallToUtc(`${String(t.year).padStart(4, '0')}-${pad(t.month)}-${pad(t.day)}`, `${pad(t.hour)}:${pad(t.minute)}`, zone);
}
