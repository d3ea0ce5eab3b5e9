#!/usr/bin/env node
// Lessons on holidays and the bulk change on the large synthetic journal, each right after a
// change of the journal (nothing derived from it kept), against one plain pass over its lessons:
// - the holidays banner's list (21 days) and the dialog's (45 days), with a week of the tutor's
//   days off and a school holiday in the window;
// - the bulk change's plan (selection, slots, preview) for every lesson of the default eight weeks
//   shifted by a week, and for one student's lessons.
//   node bench/holidays_bench.js [--seed 1] [--rounds 7]
import { parseArgs } from 'node:util';
import { synthJournal, TODAY } from './synth/journal.js';
import { migrate } from '../web/src/core/document/migrate.js';
import { touch } from '../web/src/core/document/derived.js';
import { addDays } from '../web/src/core/time/dates.js';
import { holidayLessons, holidayBannerText } from '../web/src/core/time/holidays.js';
import { bulkQuery, bulkPlan, bulkPreview } from '../web/src/core/time/bulk.js';
import { perCallMs } from './timing.js';

const { values } = parseArgs({ options: { seed: { type: 'string', default: '1' }, rounds: { type: 'string', default: '7' } } });
const rounds = Math.max(1, Number(values.rounds) || 7);
const seed = Number(values.seed) || 1;
const env = { today: TODAY, now: Date.parse(`${TODAY}T12:00:00Z`), random: (n) => new Uint8Array(n) };
let sink = 0;

const measure = (f) => perCallMs(f, rounds);

const f = (ms) => ms.toFixed(3).padStart(9);
const line = (what, ms, plain) => console.log(`${what.padEnd(60)} ${f(ms)} ms${plain ? `   ratio ${(ms / plain).toFixed(1)}` : ''}`);

const db = migrate(JSON.parse(JSON.stringify(synthJournal('large', seed))), env);
db.teacher.vac = [{ name: 'Отпуск', from: addDays(TODAY, 3), to: addDays(TODAY, 9) }];
db.teacher.breaks = [{ name: 'Летняя школа', from: addDays(TODAY, 20), to: addDays(TODAY, 30) }];
const sid = db.students[0].id;

// The plain pass: every lesson looked at once, the planned ones of the window counted.
const plain = measure(() => {
  const end = addDays(TODAY, 56);
  let n = 0;
  for (const l of db.lessons) if (l.status === 'planned' && l.date >= TODAY && l.date <= end) n++;
  sink += n;
});

console.log(`large journal: ${db.lessons.length} lessons, ${db.students.length} students`);
line('one pass over the lessons', plain);
const fresh = (g) => () => {
  touch(db);
  g();
};
line('holidayLessons, 21 days (banner text)', measure(fresh(() => {
  sink += holidayBannerText(db, TODAY).length;
})), plain);
line('holidayLessons, 45 days (dialog list)', measure(fresh(() => {
  sink += holidayLessons(db, TODAY, 45).length;
})), plain);
const all = bulkQuery(TODAY);
const slots = bulkPlan(db, all, { kind: 'shift', days: 7 }, TODAY).slots.length;
line(`bulk plan + preview, all of 8 weeks (${slots} slots), +7 days`, measure(fresh(() => {
  sink += bulkPreview(bulkPlan(db, all, { kind: 'shift', days: 7 }, TODAY)).lines.length;
})), plain);
line('bulk plan + preview, one student, 8 weeks', measure(fresh(() => {
  sink += bulkPreview(bulkPlan(db, { ...all, who: `s:${sid}` }, { kind: 'time', time: '10:00' }, TODAY)).lines.length;
})), plain);
if (sink === 0.5) console.log(sink);
