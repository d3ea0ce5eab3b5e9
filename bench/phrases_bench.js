#!/usr/bin/env node
// The quick-entry line on the large synthetic journal (300 students, 60,000 lessons): one phrase
// understood, as on each key the tutor types, against lower-casing the 300 names once.
//   node bench/phrases_bench.js [--reps 200]
import { parseArgs } from 'node:util';
import { synthJournal, TODAY } from './synth/journal.js';
import { parseQuick } from '../web/src/core/phrases/quick.js';
import { medianMs } from './timing.js';

const { values } = parseArgs({ options: { reps: { type: 'string', default: '200' } } });
const reps = Math.max(1, Number(values.reps) || 200);


const time = (f) => medianMs(f, { reps });

const db = synthJournal('large', 1);
const clock = { date: TODAY, time: '10:00' };
const first = db.students.find((s) => !s.archived).name.split(' ')[0];
const phrases = [`${first} завтра 17:00`, `${first} заплатила 6000`, `${first} отмена в пятницу`, `${first} была`, 'кто-то непонятный'];

const lower = time(() => db.students.map((s) => s.name.toLowerCase()));
const f = (ms) => ms.toFixed(3).padStart(8);
console.log(`large journal: ${db.students.length} students, ${db.lessons.length} lessons`);
console.log(`lower-casing every name                ${f(lower)} ms`);
for (const p of phrases) {
  let kind = '';
  const t = time(() => {
    kind = parseQuick(db, p, clock).kind || '—';
  });
  console.log(`«${p}» → ${kind.padEnd(6)} ${f(t)} ms   ratio ${(t / lower).toFixed(1)}`);
}
