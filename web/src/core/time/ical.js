// The schedule as iCalendar text: a file for a phone calendar, and later the published
// subscription. Lesson times are the tutor's wall clock, converted to UTC from the tutor's zone
// (never the device's), so a laptop on a trip exports the same moments.

import { stu, grp, groupName } from '../document/lookups.js';
import { slotOf, collapseSlots } from '../teaching/slots.js';
import { slotAt } from '../document/norm-lesson.js';
import { wallToUtc } from './zones.js';
import { addDays, pad } from './dates.js';
import { safeUrl } from '../text/urls.js';
import { firstName } from '../text/words.js';

const MAX_OCTETS = 73; // RFC 5545 allows 75; two to spare, the continuation blank counted

// Text property values: backslash first, then the separators, then every kind of line break
// (a lone CR too, which some readers take as the end of the line).
export function icsEsc(text) {
  return String(text)
    .replace(/\\/g, '\\\\')
    .replace(/;/g, '\\;')
    .replace(/,/g, '\\,')
    .replace(/\r\n|\r|\n/g, '\\n');
}

// 20250305T060000Z: seconds are always written as 00.
export function icsUtc(ms) {
  const d = new Date(ms);
  return `${String(d.getUTCFullYear()).padStart(4, '0')}${pad(d.getUTCMonth() + 1)}${pad(d.getUTCDate())}T${pad(d.getUTCHours())}${pad(d.getUTCMinutes())}00Z`;
}

function octets(ch) {
  const cp = ch.codePointAt(0);
  if (cp < 0x80) return 1;
  if (cp < 0x800) return 2;
  return cp < 0x10000 ? 3 : 4; // a lone surrogate goes out as the 3-byte replacement character
}

// Folded by whole characters (code points), counting UTF-8 bytes: no physical line is longer than
// 73 bytes, the continuation blank included.
export function icsFold(line) {
  let out = '';
  let len = 0;
  for (const ch of line) {
    const n = octets(ch);
    if (len + n > MAX_OCTETS) {
      out += '\r\n ';
      len = 1;
    }
    out += ch;
    len += n;
  }
  return out;
}

const utf8 = new TextEncoder();

// Identifiers come from older versions and other devices and may hold anything; in a UID every
// character beyond letters, digits, "." "_" "-" is written as %XX of its UTF-8 bytes, so distinct
// identifiers stay distinct and nothing needs escaping.
function uidPart(id) {
  let out = '';
  for (const ch of String(id)) {
    if (/[A-Za-z0-9._-]/.test(ch)) out += ch;
    else for (const b of utf8.encode(ch)) out += '%' + b.toString(16).toUpperCase().padStart(2, '0');
  }
  return out;
}

// Stable, so that importing a newer file updates events instead of doubling them. A group slot has
// no record of its own: its records come and go with the members, so the slot is named by its group
// and the key its records share, which moves with them ("+" never occurs in a lesson's UID).
export function icsUid(lesson) {
  if (lesson.gid) return `${uidPart(lesson.gid)}+${uidPart(lesson.slot || slotAt(lesson.date, lesson.time))}@urokodel`;
  return `${uidPart(lesson.id)}@urokodel`;
}

function groupEvent(db, l, s, brief) {
  const g = grp(db, l.gid);
  const link = safeUrl((g && g.link) || s.link);
  const names = slotOf(db, l).map((r) => stu(db, r.studentId).name);
  const lines = [
    g ? g.subject : '',
    `Участники: ${names.map((n) => (brief ? firstName(n) : n)).join(', ')}`,
    link ? `Ссылка: ${link}` : '',
  ];
  return { title: `Группа: ${groupName(db, l.gid)}`, lines, link };
}

function studentEvent(s, brief) {
  const link = safeUrl(s.link);
  const lines = [
    s.subject ? s.subject + (s.level ? `, ${s.level}` : '') : '',
    link ? `Ссылка: ${link}` : '',
    !brief && s.phone ? `Телефон: ${s.phone}` : '',
    !brief && s.parent ? `Родитель: ${s.parent}` : '',
  ];
  return { title: `Урок: ${brief ? firstName(s.name) : s.name}`, lines, link };
}

// opts: {alarm: minutes before (0 = none), brief: the published form without phones and parents'
// names and with first names, now: the moment of the stamp, tz: the tutor's zone (myTz)}.
export function icsText(db, lessons, { alarm = 0, brief = false, now, tz }) {
  const stamp = icsUtc(now);
  const out = ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Urokodel//RU', 'CALSCALE:GREGORIAN', 'METHOD:PUBLISH', 'X-WR-CALNAME:Уроки'];
  for (const l of collapseSlots(lessons)) {
    const s = stu(db, l.studentId);
    if (!s) continue;
    const ev = l.gid ? groupEvent(db, l, s, brief) : studentEvent(s, brief);
    const start = wallToUtc(l.date, l.time, tz);
    const description = ev.lines.filter(Boolean).join('\n');
    out.push('BEGIN:VEVENT', `UID:${icsUid(l)}`, `DTSTAMP:${stamp}`, `DTSTART:${icsUtc(start)}`,
      `DTEND:${icsUtc(start + (l.dur || 60) * 60000)}`, `SUMMARY:${icsEsc(ev.title)}`);
    if (description) out.push(`DESCRIPTION:${icsEsc(description)}`);
    if (ev.link) out.push(`URL:${ev.link}`);
    if (alarm > 0) {
      out.push('BEGIN:VALARM', 'ACTION:DISPLAY', `DESCRIPTION:${icsEsc(ev.title)}`, `TRIGGER:-PT${alarm}M`, 'END:VALARM');
    }
    out.push('END:VEVENT');
  }
  out.push('END:VCALENDAR');
  return out.map(icsFold).join('\r\n') + '\r\n';
}

// The export dialog's choices.
export const ICS_PERIODS = Object.freeze([
  Object.freeze({ id: 'weeks', label: '4 недели' }),
  Object.freeze({ id: 'months', label: '3 месяца' }),
  Object.freeze({ id: 'year', label: 'До конца учебного года' }),
]);

export const ICS_ALARMS = Object.freeze([
  Object.freeze({ min: 0, label: 'Без напоминания' }),
  Object.freeze({ min: 10, label: 'За 10 минут' }),
  Object.freeze({ min: 15, label: 'За 15 минут' }),
  Object.freeze({ min: 30, label: 'За 30 минут' }),
  Object.freeze({ min: 60, label: 'За час' }),
]);

export const ICS_ALARM_DEFAULT = 15;

// The last day of a period that starts today; the school year ends on 31 May.
export function icsPeriodEnd(today, period) {
  if (period === 'months') return addDays(today, 92);
  if (period === 'year') {
    const y = +today.slice(0, 4);
    return `${+today.slice(5, 7) >= 6 ? y + 1 : y}-05-31`;
  }
  return addDays(today, 28);
}

// Planned lessons of existing, not archived students from today to the end, by date and time.
export function icsLessons(db, today, end) {
  const live = new Set(db.students.filter((s) => !s.archived).map((s) => s.id));
  return db.lessons
    .filter((l) => l.status === 'planned' && l.date >= today && l.date <= end && live.has(l.studentId))
    .sort((a, b) => (a.date + a.time < b.date + b.time ? -1 : a.date + a.time > b.date + b.time ? 1 : 0));
}
