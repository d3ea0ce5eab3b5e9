#!/usr/bin/env node
// The money rules on the synthetic journals:
//  - the statistics model (every figure of "Статистика", with the tax panel) after a change, on the
//    typical and the large journal, against JSON.parse of the journal's text;
//  - every student's packs of the large journal after one change, against all balances after one
//    change (the packs walk the same payments and lessons, in date order).
// A change is a lesson marked in place: everything derived from the journal is computed afresh.
//   node bench/money_bench.js [--seed 1] [--rounds 7]
import { parseArgs } from 'node:util';
import { synthJournal, TODAY } from './synth/journal.js';
import { migrate } from '../web/src/core/document/migrate.js';
import { mutating } from '../web/src/core/document/derived.js';
import { statsModel } from '../web/src/core/money/stats.js';
import { packsOf } from '../web/src/core/money/packs.js';
import { balance } from '../web/src/core/money/balance.js';
import { perCallMs } from './timing.js';

const { values } = parseArgs({ options: { seed: { type: 'string', default: '1' }, rounds: { type: 'string', default: '7' } } });
const rounds = Math.max(1, Number(values.rounds) || 7);
const seed = Number(values.seed) || 1;
const FRAME_MS = 16.7;

let sink = 0;

const measure = (f) => perCallMs(f, rounds);

// As the page holds it: the file's text parsed and migrated (object shapes matter to the timings).
function load(size) {
  const text = JSON.stringify(synthJournal(size, seed));
  const db = migrate(JSON.parse(text), { today: TODAY, now: Date.parse(`${TODAY}T12:00:00Z`) });
  const target = db.lessons.find((l) => l.status === 'done');
  const change = (i) => mutating(db, () => {
    target.status = i % 2 ? 'done' : 'missed';
  });
  return { text, db, change };
}

const f = (ms) => ms.toFixed(3).padStart(9);
console.log(`money rules on the synthetic journals, median of ${rounds} rounds, node ${process.version}`);

let large;
for (const size of ['typical', 'large']) {
  const j = load(size);
  if (size === 'large') large = j;
  const parse = measure(() => {
    sink += JSON.parse(j.text).students.length;
  });
  const stats = measure((i) => {
    j.change(i);
    sink += statsModel(j.db, TODAY).months.length;
  });
  const again = measure(() => {
    sink += statsModel(j.db, TODAY).months.length;
  });
  const over = stats > FRAME_MS ? '   over one frame' : '';
  console.log(`${size}: ${(j.text.length / 1e6).toFixed(1)} MB, students ${j.db.students.length}, lessons ${j.db.lessons.length}, payments ${j.db.payments.length}`);
  console.log(`  JSON.parse of the text                    ${f(parse)} ms`);
  console.log(`  statsModel after a change                 ${f(stats)} ms   ratio to JSON.parse ${(stats / parse).toFixed(2)}${over}`);
  console.log(`  statsModel again, same state              ${f(again)} ms`);
}

const { db, change } = large;
const balances = measure((i) => {
  change(i);
  for (const s of db.students) sink += balance(db, s);
});
const packs = measure((i) => {
  change(i);
  for (const s of db.students) sink += packsOf(db, s).length;
});
console.log('large: every student after one change');
console.log(`  all balances                              ${f(balances)} ms`);
console.log(`  all packs (packsOf)                       ${f(packs)} ms   ratio to all balances ${(packs / balances).toFixed(2)}`);
if (Number.isNaN(sink)) console.log('(sink)');
