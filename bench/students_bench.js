#!/usr/bin/env node
// Deleting and merging a student with 2,000 lessons in the large synthetic journal, against
// JSON.parse of that journal's text. Each round works on a fresh copy parsed outside the timing.
//   node bench/students_bench.js [--seed 1] [--rounds 7]
import { parseArgs } from 'node:util';
import { synthJournal, TODAY } from './synth/journal.js';
import { migrate } from '../web/src/core/document/migrate.js';
import { detachStudent } from '../web/src/core/students/student-refs.js';
import { mergeStudents } from '../web/src/core/students/merge-students.js';
import { medianMs } from './timing.js';

const { values } = parseArgs({ options: { seed: { type: 'string', default: '1' }, rounds: { type: 'string', default: '7' } } });
const rounds = Math.max(1, Number(values.rounds) || 7);
const seed = Number(values.seed) || 1;
const LESSONS = 2000;
const env = { today: TODAY, now: Date.parse(`${TODAY}T12:00:00Z`), random: (n) => new Uint8Array(n).fill(7) };

// The large journal with its first student given lessons of others until he has 2,000.
const db = migrate(JSON.parse(JSON.stringify(synthJournal('large', seed))), env);
const [big, other] = db.students;
let have = db.lessons.filter((l) => l.studentId === big.id).length;
for (const l of db.lessons) {
  if (have >= LESSONS) break;
  if (l.studentId !== big.id && l.studentId !== other.id && !l.gid) {
    l.studentId = big.id;
    have++;
  }
}
const text = JSON.stringify(db);

// each run on a fresh copy of the journal
const median = (run) => medianMs(run, { reps: rounds, warm: false, setup: () => JSON.parse(text) });

const parse = median(() => JSON.parse(text));
const detach = median((d) => detachStudent(d, big.id));
const merge = median((d) => mergeStudents(d, other.id, big.id, env));

const f = (ms) => ms.toFixed(1).padStart(8);
console.log(`students, median of ${rounds} rounds, node ${process.version}`);
console.log(`large journal: ${(text.length / 1e6).toFixed(1)} MB, ${db.lessons.length} lessons; the student has ${have}`);
console.log(`  JSON.parse of the journal                 ${f(parse)} ms`);
console.log(`  detachStudent                             ${f(detach)} ms   ratio ${(detach / parse).toFixed(2)}`);
console.log(`  mergeStudents into another student        ${f(merge)} ms   ratio ${(merge / parse).toFixed(2)}`);
