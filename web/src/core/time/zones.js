// Time zones: lessons are stored as wall-clock date and time in the tutor's zone, so every
// comparison of a lesson with "now" takes now in that zone (tutorClock), and a student who lives
// elsewhere sees the same moment converted to his own zone. The zone database is the runtime's
// (Intl); nothing here reads the device's clock.

import { pad, dayWord } from './dates.js';
import { roundTo } from '../money/round.js';

export const TZ_LIST = Object.freeze([
  ['Europe/Kaliningrad', 'Калининград'],
  ['Europe/Moscow', 'Москва'],
  ['Europe/Samara', 'Самара'],
  ['Asia/Yekaterinburg', 'Екатеринбург'],
  ['Asia/Omsk', 'Омск'],
  ['Asia/Novosibirsk', 'Новосибирск'],
  ['Asia/Krasnoyarsk', 'Красноярск'],
  ['Asia/Irkutsk', 'Иркутск'],
  ['Asia/Yakutsk', 'Якутск'],
  ['Asia/Vladivostok', 'Владивосток'],
  ['Asia/Magadan', 'Магадан'],
  ['Asia/Kamchatka', 'Камчатка'],
  ['Europe/Minsk', 'Минск'],
  ['Europe/Kyiv', 'Киев'],
  ['Asia/Almaty', 'Алматы'],
  ['Asia/Tashkent', 'Ташкент'],
  ['Asia/Bishkek', 'Бишкек'],
  ['Asia/Tbilisi', 'Тбилиси'],
  ['Asia/Yerevan', 'Ереван'],
  ['Asia/Baku', 'Баку'],
  ['Europe/Berlin', 'Берлин, Европа'],
  ['Europe/London', 'Лондон'],
  ['Asia/Dubai', 'Дубай'],
  ['Asia/Bangkok', 'Бангкок'],
  ['America/New_York', 'Нью-Йорк'],
].map(([zone, label]) => Object.freeze({ zone, label })));

export const FALLBACK_TZ = 'Europe/Moscow';

// Zone data older than 2022 (Chromium 102's among them) knows Kyiv only by its old spelling.
const OLD_NAME = { 'Europe/Kyiv': 'Europe/Kiev' };

const formats = new Map(); // zone → formatter, or null when the runtime does not know the zone

function makeFormat(zone) {
  return new Intl.DateTimeFormat('en-US', {
    timeZone: zone, hourCycle: 'h23', year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit',
  });
}

function formatFor(zone) {
  if (formats.has(zone)) return formats.get(zone);
  let f = null;
  for (const name of [zone, OLD_NAME[zone]]) {
    if (f || !name) continue;
    try {
      f = makeFormat(name);
    } catch {
      f = null;
    }
  }
  formats.set(zone, f);
  return f;
}

export function tzOk(zone) {
  return typeof zone === 'string' && zone !== '' && formatFor(zone) !== null;
}

// {y, mo, d, h, mi} of a moment on the wall clocks of a zone.
function fieldsIn(zone, ms) {
  const f = formatFor(zone);
  if (!f) throw new RangeError(`unknown time zone ${zone}`);
  const o = {};
  for (const p of f.formatToParts(ms)) o[p.type] = p.value;
  return { y: +o.year, mo: +o.month, d: +o.day, h: +o.hour % 24, mi: +o.minute };
}

const asUtc = (x) => Date.UTC(x.y, x.mo - 1, x.d, x.h, x.mi);
const dateOf = (x) => `${String(x.y).padStart(4, '0')}-${pad(x.mo)}-${pad(x.d)}`;
const timeOf = (x) => `${pad(x.h)}:${pad(x.mi)}`;

// Minutes east of UTC at a moment (Moscow +180).
export function tzOffset(zone, ms) {
  const whole = Math.floor(ms / 60000) * 60000;
  return Math.round((asUtc(fieldsIn(zone, ms)) - whole) / 60000);
}

// The date and the time of a moment in a zone.
export const iso = (ms, zone) => dateOf(fieldsIn(zone, ms));
export const hm = (ms, zone) => timeOf(fieldsIn(zone, ms));

// The device's own zone, or "" when the runtime cannot tell it.
export function deviceTz() {
  const z = Intl.DateTimeFormat().resolvedOptions().timeZone;
  return tzOk(z) ? z : '';
}

// The tutor's zone: the one chosen in the journal, else the device's, else Moscow. A chosen zone
// this runtime does not know counts as not chosen.
export function myTz(teacher, device = deviceTz()) {
  if (teacher && tzOk(teacher.tz)) return teacher.tz;
  return tzOk(device) ? device : FALLBACK_TZ;
}

// The one clock of the program: the current date and time in the tutor's zone. "Today", lists of
// today's lessons, reminders, automatic marking and the export all take now from here, because
// the lessons they compare with are stored in that zone.
export function tutorClock(teacher, now, device = deviceTz()) {
  const tz = myTz(teacher, device);
  const x = fieldsIn(tz, now);
  return { date: dateOf(x), time: timeOf(x), tz };
}

export function tzName(zone) {
  const known = TZ_LIST.find((z) => z.zone === zone);
  if (known) return known.label;
  return String(zone).split('/').pop().replace(/_/g, ' ');
}

// The moment at which a zone's wall clocks show this date and time. The second step corrects
// the first guess near a change of offset.
export function wallToUtc(date, time, zone) {
  const wall = Date.UTC(+date.slice(0, 4), +date.slice(5, 7) - 1, +date.slice(8, 10), +time.slice(0, 2), +time.slice(3, 5));
  let utc = wall - tzOffset(zone, wall) * 60000;
  utc = wall - tzOffset(zone, utc) * 60000;
  return utc;
}

// The same moment on the wall clocks of another zone, and the difference of the two offsets.
export function tzShift(date, time, from, to) {
  const utc = wallToUtc(date, time, from);
  const offFrom = tzOffset(from, utc);
  const offTo = tzOffset(to, utc);
  const x = new Date(utc + offTo * 60000);
  return {
    date: x.toISOString().slice(0, 10),
    time: `${pad(x.getUTCHours())}:${pad(x.getUTCMinutes())}`,
    diff: offTo - offFrom,
  };
}

// The lesson's date and time for the student, or null when the student has no zone this runtime
// knows or his clock shows the tutor's time. tutorTz = myTz(teacher).
export function lessonForStudent(lesson, student, tutorTz) {
  if (!student || !tzOk(student.tz)) return null;
  const r = tzShift(lesson.date, lesson.time, tutorTz, student.tz);
  return r.diff === 0 ? null : r;
}

// "+3 ч", "−1,5 ч" (a minus sign, not a hyphen).
export function diffWord(m) {
  const h = roundTo(Math.abs(m) / 60, 1);
  return `${m > 0 ? '+' : '−'}${String(h).replace('.', ',')} ч`;
}

// " · у ученика 11:00", " · у ученика завтра, 06:30", or "". today: the tutor's date.
export function stuTimeNote(lesson, student, tutorTz, today) {
  const r = lessonForStudent(lesson, student, tutorTz);
  if (!r) return '';
  return ` · у ученика ${r.date !== lesson.date ? dayWord(r.date, today) + ', ' : ''}${r.time}`;
}
