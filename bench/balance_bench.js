#!/usr/bin/env node
// Every student's balance of the large synthetic journal after one change (one lesson marked),
// against one plain pass that only sums `lessons` of the payments, in the same run. Screens,
// counters and every bot payload read all balances after each change; the cache must make that
// one pass over the journal, not one scan per student. For scale it also shows a second read in
// the same state and the scan per student that the cache replaces.
//   node bench/balance_bench.js [--seed 1] [--rounds 7]
import { parseArgs } from 'node:util';
import { synthJournal, TODAY } from './synth/journal.js';
import { migrate } from '../web/src/core/document/migrate.js';
import { balance } from '../web/src/core/money/balance.js';
import { mutating } from '../web/src/core/document/derived.js';
import { charged, units } from '../web/src/core/money/charge.js';
import { perCallMs } from './timing.js';

const { values } = parseArgs({ options: { seed: { type: 'string', default: '1' }, rounds: { type: 'string', default: '7' } } });
const rounds = Math.max(1, Number(values.rounds) || 7);
// As the page holds it: the file's text parsed and migrated (object shapes matter to the timings).
const db = migrate(JSON.parse(JSON.stringify(synthJournal('large', Number(values.seed) || 1))), { today: TODAY, now: Date.parse(`${TODAY}T12:00:00Z`) });

// The generator makes no families; pair every tenth student with the next so that family
// accounts are part of the work.
let families = 0;
for (let i = 0; i + 1 < db.students.length; i += 10) {
  db.students[i].fam = db.students[i + 1].fam = `fbench${i}`;
  families++;
}

let sink = 0;

const measure = (f) => perCallMs(f, rounds);

function plainPass() {
  let sum = 0;
  for (const p of db.payments) sum += p.lessons;
  sink += sum;
}

const target = db.lessons.find((l) => l.status === 'done');
function allAfterChange(i) {
  mutating(db, () => {
    target.status = i % 2 ? 'done' : 'missed';
  });
  for (const s of db.students) sink += balance(db, s);
}

function allAgain() {
  for (const s of db.students) sink += balance(db, s);
}

// What the cache replaces: each balance scanning every payment and every lesson.
function perStudentScans() {
  for (const s of db.students) {
    let b = s.start || 0;
    for (const p of db.payments) if (p.studentId === s.id) b += p.lessons;
    for (const l of db.lessons) if (l.studentId === s.id && charged(l)) b -= units(l);
    sink += b;
  }
}

const plain = measure(plainPass);
const after = measure(allAfterChange);
const again = measure(allAgain);
const scans = measure(perStudentScans);
const f = (ms) => ms.toFixed(3).padStart(9);
console.log(`balances of the large synthetic journal, median of ${rounds} rounds, node ${process.version}`);
console.log(`students ${db.students.length} (${families} families of two), lessons ${db.lessons.length}, payments ${db.payments.length}`);
console.log(`one plain pass summing payments' lessons   ${f(plain)} ms`);
console.log(`all balances after one change               ${f(after)} ms   ratio to the plain pass ${(after / plain).toFixed(1)}`);
console.log(`all balances again, same state              ${f(again)} ms`);
console.log(`a scan per student (what the cache avoids)  ${f(scans)} ms   ratio to the plain pass ${(scans / plain).toFixed(1)}`);
if (Number.isNaN(sink)) console.log('(sink)');
