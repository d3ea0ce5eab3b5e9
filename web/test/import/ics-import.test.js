// A tutor's term in calendar exports → lessons in the tutor's zone, on a device whose own zone is
// another: a Google-like zip of two calendars, an Outlook-like single file with Windows zone names,
// and a file written by Debian's python3-icalendar.
process.env.TZ = 'America/New_York';

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { calendarTexts } from '../../src/core/import/ics-file.js';
import { icsInstances } from '../../src/core/import/ics-events.js';
import { icsGroups, icsDefault, icsApply, appliedText, NEW } from '../../src/core/import/ics-plan.js';
import { wallToUtc, deviceTz, iso, hm } from '../../src/core/time/zones.js';
import { addDays } from '../../src/core/time/dates.js';
import { blank } from '../../src/core/document/schema.js';
import { mutating } from '../../src/core/document/derived.js';
import { calendar, event, icsBytes, zipOf, ALARM, VTZ_MOSCOW, VTZ_OUTLOOK, OUTLOOK_ZONE } from './calendars.js';

const TUTOR = 'Asia/Yekaterinburg'; // UTC+5; the device says New York
const TODAY = '2026-03-02'; // a Monday
const NOW = wallToUtc(TODAY, '11:00', TUTOR);
const TO = wallToUtc(addDays(TODAY, 56), '00:00', TUTOR);
const env = () => ({ now: NOW, random: (n) => crypto.getRandomValues(new Uint8Array(n)) });

// The lessons calendar: Маша on Tuesdays and Thursdays (one excluded, one moved, one cancelled),
// Петя on Mondays, a dentist once, a yearly birthday all day; the summary long enough to fold
// through its Cyrillic letters.
const MASHA = 'Маша — английский, урок (подготовка к ОГЭ, раздел «Письмо», 2 задания на дом)';
const lessonsCal = calendar(['CALSCALE:GREGORIAN', 'X-WR-CALNAME:Уроки', 'X-WR-TIMEZONE:Europe/Moscow', ...VTZ_MOSCOW], [
  event(['UID:masha@google.com', `SUMMARY:${MASHA.replace(/,/g, '\\,')}`, 'DTSTART;TZID=Europe/Moscow:20260203T160000',
    'DTEND;TZID=Europe/Moscow:20260203T165000', 'RRULE:FREQ=WEEKLY;WKST=MO;UNTIL=20260331T205959Z;BYDAY=TU,TH',
    'EXDATE;TZID=Europe/Moscow:20260310T160000', 'DESCRIPTION:Учебник\\, с. 12\\nРабочая тетрадь'], ALARM),
  event(['UID:masha@google.com', 'RECURRENCE-ID;TZID=Europe/Moscow:20260312T160000', `SUMMARY:${MASHA.replace(/,/g, '\\,')}`,
    'DTSTART;TZID=Europe/Moscow:20260313T170000', 'DTEND;TZID=Europe/Moscow:20260313T175000']),
  event(['UID:masha@google.com', 'RECURRENCE-ID:20260317T130000Z', `SUMMARY:${MASHA.replace(/,/g, '\\,')}`, 'STATUS:CANCELLED',
    'DTSTART;TZID=Europe/Moscow:20260317T160000', 'DTEND;TZID=Europe/Moscow:20260317T165000']),
  event(['UID:petya@google.com', 'SUMMARY:Петя — урок', 'DTSTART;TZID=Europe/Moscow:20260112T180000', 'DURATION:PT1H30M',
    'RRULE:FREQ=WEEKLY;BYDAY=MO']),
  event(['UID:dent@google.com', 'SUMMARY:Стоматолог', 'DTSTART:20260305T070000Z', 'DTEND:20260305T080000Z'], ALARM),
  event(['UID:bd@google.com', 'SUMMARY:День рождения мамы', 'DTSTART;VALUE=DATE:20260320', 'RRULE:FREQ=YEARLY']),
]);

// The personal calendar: times without a zone, read in the calendar's X-WR-TIMEZONE.
const personalCal = calendar(['X-WR-CALNAME:Личное', 'X-WR-TIMEZONE:Asia/Novosibirsk'], [
  event(['UID:yoga', 'SUMMARY:Йога', 'DTSTART:20260304T190000', 'DTEND:20260304T200000', 'RRULE:FREQ=WEEKLY;COUNT=4']),
]);

// Outlook-like: Windows zone names, a zone only the file defines, a date excluded from a timed series.
const outlookCal = calendar(['METHOD:PUBLISH', ...VTZ_OUTLOOK], [
  event(['UID:oleg', 'SUMMARY:Урок Олег', 'DTSTART;TZID="Ekaterinburg Standard Time":20260225T100000',
    'DTEND;TZID="Ekaterinburg Standard Time":20260225T110000', 'RRULE:FREQ=WEEKLY;BYDAY=WE', 'EXDATE;VALUE=DATE:20260311'], ALARM),
  event(['UID:vera', 'SUMMARY:Вера Н. - занятие', `DTSTART;TZID="${OUTLOOK_ZONE}":20260306T120000`,
    `DTEND;TZID="${OUTLOOK_ZONE}":20260306T124500`]),
  event(['UID:nostart', 'SUMMARY:Без начала', 'DTEND:20260306T120000Z']),
]);

const googleZip = () => zipOf([
  { name: 'Уроки_abc@group.calendar.google.com.ics', data: icsBytes(lessonsCal), method: 8 },
  { name: 'Личное_tutor@gmail.com.ics', data: icsBytes(personalCal), method: 8, descriptor: true },
]);

function read(bytes) {
  const r = calendarTexts(bytes);
  assert.ok(!r.error, r.error);
  return icsInstances(r.texts, NOW, TO, { device: deviceTz() });
}

const shown = (instances) => instances.map((x) => `${x.title.slice(0, 12)} ${iso(x.start, TUTOR)} ${hm(x.start, TUTOR)} ${x.len / 60000}`);

test('the device runs in another zone than the tutor', () => {
  assert.equal(deviceTz(), 'America/New_York');
});

test('a Google-like zip: series, a moved, a cancelled and an excluded occurrence, X-WR-TIMEZONE, no all-day events', () => {
  const r = read(googleZip());
  assert.deepEqual(r.log, []);
  const masha = r.instances.filter((x) => x.title === MASHA);
  assert.deepEqual(shown(masha), [
    '2026-03-03 18:00', '2026-03-05 18:00', '2026-03-13 19:00', '2026-03-19 18:00', '2026-03-24 18:00', '2026-03-26 18:00', '2026-03-31 18:00',
  ].map((w) => `${MASHA.slice(0, 12)} ${w} 50`));
  assert.deepEqual(shown(r.instances.filter((x) => x.title === 'Петя — урок')), [
    '03-02', '03-09', '03-16', '03-23', '03-30', '04-06', '04-13', '04-20',
  ].map((d) => `Петя — урок 2026-${d} 20:00 90`));
  assert.deepEqual(shown(r.instances.filter((x) => x.title === 'Йога')), ['03-04', '03-11', '03-18', '03-25'].map((d) => `Йога 2026-${d} 17:00 60`));
  assert.deepEqual(shown(r.instances.filter((x) => x.title === 'Стоматолог')), ['Стоматолог 2026-03-05 12:00 60']);
  assert.ok(!r.instances.some((x) => x.title.startsWith('День рождения')), 'all-day events are no lessons');
  assert.ok(r.instances.every((x, i) => i === 0 || r.instances[i - 1].start <= x.start), 'by start');
  assert.equal(r.events, 5, 'timed events and the moved occurrence; the cancelled one and the birthday are none');
});

test('an Outlook-like file: Windows zone names, a zone only the file defines, a date excluded from a timed series', () => {
  const r = read(icsBytes(outlookCal));
  assert.deepEqual(shown(r.instances), [
    'Урок Олег 2026-03-04 10:00 60', 'Вера Н. - за 2026-03-06 14:00 45', 'Урок Олег 2026-03-18 10:00 60', 'Урок Олег 2026-03-25 10:00 60',
    'Урок Олег 2026-04-01 10:00 60', 'Урок Олег 2026-04-08 10:00 60', 'Урок Олег 2026-04-15 10:00 60', 'Урок Олег 2026-04-22 10:00 60',
  ]);
});

test('a calendar written by Debian\'s python3-icalendar', () => {
  const py = '/usr/bin/python3';
  assert.ok(existsSync(py), 'Debian python3 is needed (tools/setup.sh installs it)');
  const script = `
import sys
from datetime import datetime, date
import pytz
from icalendar import Calendar, Event, Alarm
msk = pytz.timezone('Europe/Moscow')
cal = Calendar(); cal.add('prodid', '-//test//RU'); cal.add('version', '2.0')
e = Event(); e.add('uid', 'lena'); e.add('summary', 'Лена, урок; химия')
e.add('dtstart', msk.localize(datetime(2026, 2, 2, 15, 0))); e.add('dtend', msk.localize(datetime(2026, 2, 2, 15, 55)))
e.add('rrule', {'freq': 'weekly', 'byday': ['MO', 'FR'], 'count': 12})
e.add('exdate', msk.localize(datetime(2026, 3, 6, 15, 0)))
a = Alarm(); a.add('action', 'DISPLAY'); a.add('trigger', __import__('datetime').timedelta(minutes=-15)); a.add('description', 'x'); e.add_component(a)
cal.add_component(e)
sys.stdout.buffer.write(cal.to_ical())
`;
  const bytes = execFileSync(py, ['-c', script]);
  const r = read(new Uint8Array(bytes));
  // Twelve from 2 February: eight in February, then 2, 6 (excluded, yet counted), 9 and 13 March.
  assert.deepEqual(shown(r.instances), ['03-02', '03-09', '03-13'].map((d) => `${'Лена, урок; химия'.slice(0, 12)} 2026-${d} 17:00 55`));
});

test('importing: matched, new and personal groups; hour billing; a second import adds nothing', () => {
  const db = blank();
  db.students = [
    { id: 'm', name: 'Маша Иванова', billing: 'hour', rate: 1800, archived: false },
    { id: 'o', name: 'Олег', billing: 'lesson', rate: 1500, archived: false },
    { id: 'x', name: 'Маша Старая', archived: true },
  ];
  db.lessons = [{ id: 'had', studentId: 'o', date: '2026-03-18', time: '10:00', dur: 60, status: 'planned' }];
  const a = read(googleZip());
  const b = read(icsBytes(outlookCal));
  const groups = icsGroups([...a.instances, ...b.instances].sort((p, q) => p.start - q.start));
  assert.deepEqual(groups.map((g) => [g.title.slice(0, 10), g.items.length, g.rec, icsDefault(db, g)]), [
    ['Петя — уро', 8, true, NEW],
    ['Маша — анг', 7, true, 'm'],
    ['Урок Олег', 7, true, 'o'],
    ['Йога', 4, true, NEW],
    ['Стоматолог', 1, false, ''],
    ['Вера Н. - ', 1, false, ''],
  ]);
  const choices = groups.map((g) => (g.title === 'Йога' ? '' : g.title === 'Вера Н. - занятие' ? NEW : icsDefault(db, g)));
  const before = db.lessons.length;
  const out = mutating(db, () => icsApply(db, groups, choices, { tz: TUTOR, env: env() }));
  assert.deepEqual(out, { added: 8 + 7 + 6 + 1, made: 2, dups: 1 });
  assert.equal(appliedText(out), 'Перенесено уроков: 22, новых учеников: 2 — укажите им предмет и стоимость (1 уже были в журнале)');
  assert.equal(db.lessons.length, before + 22);
  const made = db.students.slice(3);
  assert.deepEqual(made.map((s) => [s.name, s.rate, s.start, s.notes, s.archived, s.subject]), [
    ['Петя', 0, 0, 'Перенесён из календаря', false, ''],
    ['Вера Н.', 0, 0, 'Перенесён из календаря', false, ''],
  ]);
  assert.notEqual(made[0].color, made[1].color);
  const mashas = db.lessons.filter((l) => l.studentId === 'm');
  assert.deepEqual(mashas.map((l) => [l.date, l.time, l.dur, l.status, l.charge]).slice(0, 3), [
    ['2026-03-03', '18:00', 50, 'planned', 50 / 60], ['2026-03-05', '18:00', 50, 'planned', 50 / 60], ['2026-03-13', '19:00', 50, 'planned', 50 / 60],
  ]);
  assert.deepEqual(db.lessons.filter((l) => l.studentId === made[0].id).map((l) => [l.time, l.dur, l.charge])[0], ['20:00', 90, 1]);
  assert.equal(new Set(db.lessons.map((l) => l.id)).size, db.lessons.length);

  // The same files again: the students are recognised now, every lesson is there already.
  const again = icsGroups([...read(googleZip()).instances, ...read(icsBytes(outlookCal)).instances].sort((p, q) => p.start - q.start));
  const second = again.map((g) => (g.title === 'Йога' ? '' : icsDefault(db, g)));
  assert.deepEqual(second.map((c) => (c ? db.students.find((s) => s.id === c).name : c)), ['Петя', 'Маша Иванова', 'Олег', '', '', 'Вера Н.']);
  const count = db.lessons.length;
  const out2 = mutating(db, () => icsApply(db, again, second, { tz: TUTOR, env: env() }));
  assert.deepEqual(out2, { added: 0, made: 0, dups: 23 });
  assert.equal(db.lessons.length, count);
  assert.equal(db.students.length, 5);
});

test('which zone a wall time is read in', () => {
  const at = (head, start) => {
    const r = read(icsBytes(calendar(head, [event(['UID:z', 'SUMMARY:Урок', start])])));
    return r.instances.map((x) => `${iso(x.start, TUTOR)} ${hm(x.start, TUTOR)}`)[0];
  };
  const cases = [
    ['UTC', [], 'DTSTART:20260310T100000Z', '2026-03-10 15:00'],
    ['a zone the runtime knows wins over the file\'s definition', [...VTZ_OUTLOOK.map((l) => l.replace(OUTLOOK_ZONE, 'Asia/Omsk'))], 'DTSTART;TZID=Asia/Omsk:20260310T100000', '2026-03-10 09:00'],
    ['a Windows name', [], 'DTSTART;TZID=Omsk Standard Time:20260310T100000', '2026-03-10 09:00'],
    ['a zone only the file defines', VTZ_OUTLOOK, `DTSTART;TZID="${OUTLOOK_ZONE}":20260310T100000`, '2026-03-10 12:00'],
    ['an unknown zone: the calendar\'s', ['X-WR-TIMEZONE:Asia/Irkutsk'], 'DTSTART;TZID=Марс:20260310T100000', '2026-03-10 07:00'],
    ['no zone: the calendar\'s, a Windows name', ['X-WR-TIMEZONE:Samara Standard Time'], 'DTSTART:20260310T100000', '2026-03-10 11:00'],
    ['no zone anywhere: the device\'s (New York, UTC−4 after 8 March)', [], 'DTSTART:20260310T100000', '2026-03-10 19:00'],
  ];
  for (const [what, head, start, want] of cases) assert.equal(at(head, start), want, what);
});

test('a weekly series in Berlin keeps its wall time there across the change to summer time', () => {
  const r = read(icsBytes(calendar([], [event(['UID:b', 'SUMMARY:Урок Берлин', 'DTSTART;TZID=Europe/Berlin:20260319T170000', 'RRULE:FREQ=WEEKLY;COUNT=3'])])));
  assert.deepEqual(r.instances.map((x) => `${iso(x.start, TUTOR)} ${hm(x.start, TUTOR)}`), ['2026-03-19 21:00', '2026-03-26 21:00', '2026-04-02 20:00']);
});
