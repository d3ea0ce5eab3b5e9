#!/usr/bin/env node
// The calendar import of a five-year export (3,000 events: 300 weekly series with excluded dates
// and moved occurrences, the rest single events; zone definitions, alarms, lines folded at 75
// octets) — the file's bytes read, its events expanded over the eight weeks ahead and grouped by
// title — against splitting the same text into lines, in the same run. Also the same export in a
// deflated zip, and the lessons added to a journal of 300 students.
//   node bench/calendar_bench.js [--rounds 5]
import { parseArgs } from 'node:util';
import { calendarTexts } from '../web/src/core/import/ics-file.js';
import { icsInstances } from '../web/src/core/import/ics-events.js';
import { icsGroups, icsDefault, icsApply } from '../web/src/core/import/ics-plan.js';
import { wallToUtc } from '../web/src/core/time/zones.js';
import { addDays } from '../web/src/core/time/dates.js';
import { blank } from '../web/src/core/document/schema.js';
import { mutating } from '../web/src/core/document/derived.js';
import { calendar, event, icsBytes, zipOf, ALARM, VTZ_MOSCOW } from '../web/test/import/calendars.js';
import { medianMs } from './timing.js';

const { values } = parseArgs({ options: { rounds: { type: 'string', default: '5' } } });
const rounds = Math.max(1, Number(values.rounds) || 5);
const TZ = 'Europe/Moscow';
const TODAY = '2026-03-02';
const NOW = wallToUtc(TODAY, '09:00', TZ);
const TO = wallToUtc(addDays(TODAY, 56), '00:00', TZ);
const compact = (d) => d.replace(/-/g, '');
const DAYS = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'];
const NAMES = Array.from({ length: 300 }, (_, i) => `Ученик${i} Фамилия${i}`);

function exportLines() {
  const events = [];
  for (let i = 0; i < 300; i++) {
    const first = addDays('2021-03-01', i * 6);
    const h = String(9 + (i % 12)).padStart(2, '0');
    const h1 = String(10 + (i % 12)).padStart(2, '0');
    const uid = `series-${i}@bench`;
    const title = `SUMMARY:${NAMES[i]} — урок по математике\\, подготовка к экзамену`;
    events.push(event([`UID:${uid}`, title, `DTSTART;TZID=Europe/Moscow:${compact(first)}T${h}0000`,
      `DTEND;TZID=Europe/Moscow:${compact(first)}T${h}5500`, `RRULE:FREQ=WEEKLY;BYDAY=${DAYS[i % 7]},${DAYS[(i + 3) % 7]}`,
      `EXDATE;TZID=Europe/Moscow:${compact(addDays(first, 14))}T${h}0000,${compact(addDays(first, 28))}T${h}0000`], ALARM));
    const moved = addDays(first, 7);
    events.push(event([`UID:${uid}`, `RECURRENCE-ID;TZID=Europe/Moscow:${compact(moved)}T${h}0000`, title,
      `DTSTART;TZID=Europe/Moscow:${compact(moved)}T${h1}0000`, `DTEND;TZID=Europe/Moscow:${compact(moved)}T${h1}5500`]));
  }
  for (let i = 0; events.length < 3000; i++) {
    const d = compact(addDays('2021-03-01', Math.floor(i * 0.76)));
    events.push(event([`UID:single-${i}@bench`, `SUMMARY:Личное дело номер ${i % 400}`, `DTSTART:${d}T${String(6 + (i % 10)).padStart(2, '0')}0000Z`,
      `DTEND:${d}T${String(7 + (i % 10)).padStart(2, '0')}0000Z`, `DESCRIPTION:${'Заметка к событию, довольно длинная. '.repeat(3)}`]));
  }
  return calendar(['X-WR-CALNAME:Уроки', 'X-WR-TIMEZONE:Europe/Moscow', ...VTZ_MOSCOW], events);
}

const median = (f) => medianMs(f, { reps: rounds, warm: false });

const bytes = new Uint8Array(icsBytes(exportLines()));
const zip = zipOf([{ name: 'Уроки.ics', data: bytes, method: 8 }]);
const text = new TextDecoder().decode(bytes);
let sink = 0;

function importOf(b) {
  const r = calendarTexts(b);
  const x = icsInstances(r.texts, NOW, TO, { device: TZ });
  const groups = icsGroups(x.instances);
  sink += groups.length + x.events;
  return { x, groups };
}

const once = importOf(bytes);
const db = blank();
db.students = NAMES.map((name, i) => ({ id: `s${i}`, name, billing: i % 2 ? 'hour' : 'lesson', rate: 1500 }));
const choices = once.groups.map((g) => icsDefault(db, g));
const split = median(() => {
  sink += text.split('\r\n').length;
});
const read = median(() => importOf(bytes));
const readZip = median(() => importOf(zip));
const apply = median(() => {
  const copy = { ...db, lessons: [], students: db.students.map((s) => ({ ...s })) };
  sink += mutating(copy, () => icsApply(copy, once.groups, choices, { tz: TZ, env: { now: NOW, random: (n) => new Uint8Array(n).map(() => Math.random() * 256) } })).added;
});

console.log(`export: ${(bytes.length / 1048576).toFixed(2)} MB, ${once.x.events} events, ${once.x.instances.length} starts in 8 weeks, ${once.groups.length} groups (zip ${(zip.length / 1024).toFixed(0)} KB)`);
console.log(`split into lines      ${split.toFixed(2)} ms`);
console.log(`import of the .ics    ${read.toFixed(1)} ms  ×${(read / split).toFixed(0)} the split`);
console.log(`import of the .zip    ${readZip.toFixed(1)} ms  ×${(readZip / split).toFixed(0)} the split`);
console.log(`lessons added (300 students matched) ${apply.toFixed(1)} ms  ×${(apply / split).toFixed(0)} the split`);
if (sink < 0) console.log(sink);
