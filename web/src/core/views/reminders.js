// What the page clock tells the tutor: lesson reminders, the evening reminder to mark the day's
// lessons and the check a few minutes before a lesson. Lessons are kept in the tutor's zone, so
// every start is read there, whatever zone the device is in. The settings may arrive damaged (an
// older version, a hand-edited file, a synced device): a bad value takes its default and never
// throws, since one throw here would end every reminder of the day.

import { stu, groupName } from '../document/lookups.js';
import { visible, lessonSubject } from '../teaching/lessons.js';
import { slotOf, collapseSlots } from '../teaching/slots.js';
import { balance } from '../money/balance.js';
import { nb, lw } from '../text/words.js';
import { isTime, toNum } from '../document/formats.js';
import { iso, hm, wallToUtc } from '../time/zones.js';
import { eveningToMark } from '../teaching/tomark.js';
import { precheck } from './precheck.js';

export const REMIND_CHOICES = Object.freeze([
  { value: 0, label: 'Не напоминать' },
  { value: 5, label: 'За 5 минут' },
  { value: 10, label: 'За 10 минут' },
  { value: 15, label: 'За 15 минут' },
  { value: 30, label: 'За 30 минут' },
  { value: 60, label: 'За час' },
]);

const REMIND_DEF = 15;
const EVENING_DEF = '20:00';
// A reminder still comes this many minutes after the start (a journal opened just late).
const LATE_MIN = 2;
// The check runs between these minutes before the start; the clock of the check ticks once a
// minute, so a window of five minutes is met at least once.
const CHECK_FROM = 12;
const CHECK_TO = 7;
export const CHECKED_KEEP = 200;

const MINUTE = 60000;

// Minutes before a lesson to remind, 0 = never. Anything else than a number of minutes up to a
// day is damage and gives the default, as migration does.
export function remindOf(teacher) {
  const n = toNum(teacher && teacher.remind);
  return Number.isFinite(n) && n >= 0 && n <= 1440 ? n : REMIND_DEF;
}

// "HH:MM" of the evening reminder.
export function eveningAtOf(teacher) {
  const t = teacher && teacher.eveningAt;
  return isTime(t) && t.slice(0, 2) < '24' && t.slice(3) < '60' ? t : EVENING_DEF;
}

export const eveningOn = (teacher) => Boolean(teacher) && teacher.evening !== false;
export const precheckOn = (teacher) => Boolean(teacher) && teacher.precheck !== false;

// Whether the tutor's clock shows another day than the page was opened on.
export function newDay(pageToday, now, tz) {
  return iso(now, tz) !== pageToday;
}

// Today's planned lessons of present students, each group slot once (through its first record
// of a present student), with the minutes to their start.
function todays(db, now, tz, tutor) {
  const date = iso(now, tz);
  const present = db.lessons.filter((l) => {
    if (l.status !== 'planned' || l.date !== date || !isTime(l.time) || !visible(db, l, tutor)) return false;
    return !stu(db, l.studentId).archived;
  });
  return collapseSlots(present).map((lesson) => ({ lesson, minutes: (wallToUtc(lesson.date, lesson.time, tz) - now) / MINUTE }));
}

const presentOf = (db, l) => slotOf(db, l).filter((x) => x.status === 'planned' && !stu(db, x.studentId).archived);

// Title and text of a lesson reminder.
export function reminderText(db, l) {
  if (l.gid) {
    return { title: `Урок в ${l.time}: группа «${groupName(db, l.gid)}»`, text: `${presentOf(db, l).length} чел.` };
  }
  const s = stu(db, l.studentId);
  const b = balance(db, s);
  const link = s.link ? '. Ссылка на видеоурок в журнале' : '';
  const money = b <= 0 ? 'Оплаченные уроки закончились' : `На балансе ${nb(b)} ${lw(b)}`;
  return { title: `Урок в ${l.time}: ${s.name}`, text: `${lessonSubject(db, l) || 'Урок'}${link}. ${money}.` };
}

// The reminders due at moment now: [{ids, title, text}], ids being every record of the slot.
// reminded: the ids already reminded in this page session; a lesson moved after its reminder
// keeps its id and is not reminded again. tz: the tutor's zone; tutor: as for visible().
export function dueReminders(db, { now, tz, reminded, tutor }) {
  const remind = remindOf(db.teacher);
  if (db.demo || remind <= 0) return [];
  const out = [];
  for (const { lesson, minutes } of todays(db, now, tz, tutor)) {
    if (minutes > remind || minutes <= -LATE_MIN) continue;
    const ids = lesson.gid ? presentOf(db, lesson).map((l) => l.id) : [lesson.id];
    if (ids.some((id) => reminded.has(id))) continue;
    out.push({ ids, ...reminderText(db, lesson) });
  }
  return out;
}

// The evening reminder at clock {date, time, tz}: null when it is not its time; else {count,
// title, text}, where title is empty when nothing is to be marked (then it only counts as done).
export function eveningReminder(db, clock, tutor) {
  const t = db.teacher;
  if (db.demo || !eveningOn(t) || t.lastEvening === clock.date || clock.time < eveningAtOf(t)) return null;
  const count = eveningToMark(db, clock, tutor);
  if (!count) return { count, title: '', text: '' };
  return {
    count,
    title: 'Отметьте сегодняшние уроки',
    text: `Не отмечено: ${count} ${lw(count)}. Без отметок баланс учеников будет неточным.`,
  };
}

export const checkKey = (l) => l.id + l.date + l.time;

// The keys of lessons already checked, as kept on the device: anything but a list of texts is
// damage and counts as nothing checked.
export function readChecked(text) {
  let v;
  try {
    v = JSON.parse(text);
  } catch {
    return [];
  }
  return Array.isArray(v) ? v.filter((k) => typeof k === 'string').slice(-CHECKED_KEEP) : [];
}

// The lessons to check at moment now: [{key, lesson}]. checked: the keys done (a lesson moved
// to another time has a new key and is checked again).
export function dueChecks(db, { now, tz, checked, tutor }) {
  if (db.demo || !precheckOn(db.teacher)) return [];
  return todays(db, now, tz, tutor)
    .filter(({ lesson, minutes }) => minutes <= CHECK_FROM && minutes >= CHECK_TO && !checked.includes(checkKey(lesson)))
    .map(({ lesson }) => ({ key: checkKey(lesson), lesson }));
}

// The notification of a check, or null when it found nothing.
export function checkNotice(db, lesson, now, tz, server = '') {
  const found = precheck(db, lesson, { date: iso(now, tz), time: hm(now, tz) }, server);
  if (!found.length) return null;
  const name = lesson.gid ? groupName(db, lesson.gid) : stu(db, lesson.studentId).name;
  return { title: `Через 10 минут: ${name}`, text: found.map((f) => f.text).join('; ') };
}

// The kept keys with this one added, the oldest dropped past the limit.
export function addChecked(checked, key) {
  return [...checked, key].slice(-CHECKED_KEEP);
}
