#!/usr/bin/env node
// The record merge and one whole sync cycle on the large synthetic journal, against JSON.parse of
// the same journal in the same run. Two devices start from one base and each changes a few
// hundred records (edits, deletions, additions) of its own.
//   node bench/sync_bench.js [--reps 5] [--changes 300]
import { parseArgs } from 'node:util';
import nacl from '../web/node_modules/tweetnacl/nacl-fast.js';
import { synthJournal, TODAY } from './synth/journal.js';
import { makeRng } from './synth/rng.js';
import { merge3, same, stable } from '../web/src/core/sync/merge.js';
import { syncOutcome, foldLocal } from '../web/src/core/sync/sync-rules.js';
import { sealSecret, openSecret } from '../web/src/core/sync/seal.js';
import { migrate } from '../web/src/core/document/migrate.js';
import { medianMs } from './timing.js';

const { values } = parseArgs({ options: { reps: { type: 'string', default: '5' }, changes: { type: 'string', default: '300' } } });
const reps = Math.max(1, Number(values.reps) || 5);
const changes = Math.max(1, Number(values.changes) || 300);
const env = { today: TODAY, now: Date.parse(`${TODAY}T15:00:00Z`) };
const mig = (d) => migrate(d, env);


const time = (n, f) => medianMs(f, { reps: n });

// One device's edits: notes of lessons, deletions of payments, new homework, every third device
// record only; the other device takes the other records.
function edited(base, seed, mine) {
  const r = makeRng(seed);
  const d = structuredClone(base);
  let n = 0;
  for (const l of d.lessons) if (mine(n++) && r.chance(changes / d.lessons.length)) l.note = 'правка ' + seed;
  d.payments = d.payments.filter((p, i) => !(mine(i) && r.chance(changes / 3 / d.payments.length)));
  for (let i = 0; i < changes / 3; i++) d.homework.push({ id: `bench${seed}x${i}`, studentId: d.students[0].id, title: 'новое ' + i, due: TODAY, status: 'assigned' });
  return d;
}

const base = synthJournal('large', 1);
const text = JSON.stringify(base);
const local = edited(base, 2, (i) => i % 2 === 0);
const remote = edited(base, 3, (i) => i % 2 === 1);
const key = nacl.randomBytes(32);
const sealedRemote = sealSecret(remote, key, nacl.randomBytes);

const parse = time(reps, () => JSON.parse(text));
const merge = time(reps, () => merge3(base, local, remote));
const sameMs = time(reps, () => same(local, structuredClone(local)));
const stableMs = time(reps, () => stable(local) === stable(local));
// The whole cycle as the page runs it: open and migrate the download, merge, migrate, decide,
// seal the upload, fold in a local edit made meanwhile.
const cycle = time(reps, () => {
  const down = mig(openSecret(sealedRemote, key));
  const out = syncOutcome({ base, local, remote: down, remoteRev: 5, lastRev: 4, mig });
  sealSecret(out.result, key, nacl.randomBytes);
  const now = structuredClone(local);
  now.teacher.theme = 'dark';
  foldLocal(local, now, out.result, mig);
});

const mb = (text.length / 1048576).toFixed(1);
console.log(`sync on the large journal (${mb} MB, ${base.lessons.length} lessons), two devices with ~${changes} changes each; median of ${reps} runs, node ${process.version}`);
console.log('what                                   ms     × JSON.parse');
const line = (what, ms) => console.log(`${what.padEnd(36)} ${ms.toFixed(0).padStart(6)}   ${(ms / parse).toFixed(2).padStart(6)}`);
line('JSON.parse of the journal', parse);
line('merge3 (three-way record merge)', merge);
line('same (structural equality)', sameMs);
line('stable texts compared', stableMs);
line('whole cycle (open, merge, seal, fold)', cycle);
