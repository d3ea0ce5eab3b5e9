#!/usr/bin/env node
// migrate on the typical and the large synthetic journal, against a bare JSON.parse of the same
// text in the same run. The page pays both on every load, restore and merge.
//   node bench/migrate_bench.js [--dir build/synth] [--reps 7]
import { writeFileSync, readFileSync, mkdirSync } from 'node:fs';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { isDeepStrictEqual } from 'node:util';
import { performance } from 'node:perf_hooks';
import { synthJournal, TODAY } from './synth/journal.js';
import { migrateWithReport } from '../web/src/core/document/migrate.js';
import { median } from './timing.js';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const { values } = parseArgs({
  options: { dir: { type: 'string', default: join(root, 'build', 'synth') }, reps: { type: 'string', default: '7' } },
});
const reps = Math.max(1, Number(values.reps) || 7);
const env = { today: TODAY, now: Date.parse(`${TODAY}T15:00:00Z`) };


function timed(f) {
  const t = performance.now();
  const r = f();
  return [performance.now() - t, r];
}

mkdirSync(values.dir, { recursive: true });
console.log(`migrate vs JSON.parse, median of ${reps} runs (after one warm-up), node ${process.version}`);
console.log('journal   size MB  lessons  parse ms  migrate ms  migrate/parse  (parse+migrate)/parse  unchanged');
for (const size of ['typical', 'large']) {
  const file = join(values.dir, `${size}.json`);
  writeFileSync(file, JSON.stringify(synthJournal(size, 1)));
  const text = readFileSync(file, 'utf8');
  const parse = [];
  const mig = [];
  let first;
  for (let i = 0; i <= reps; i++) {
    const [tp, doc] = timed(() => JSON.parse(text));
    const [tm, out] = timed(() => migrateWithReport(doc, env));
    if (i === 0) {
      first = { doc, out };
      continue;
    }
    parse.push(tp);
    mig.push(tm);
  }
  const p = median(parse);
  const m = median(mig);
  const same = isDeepStrictEqual(first.out.doc, first.doc);
  console.log(
    `${size.padEnd(8)}  ${(Buffer.byteLength(text) / 1e6).toFixed(1).padStart(7)}  ${String(first.doc.lessons.length).padStart(7)}` +
      `  ${p.toFixed(1).padStart(8)}  ${m.toFixed(1).padStart(10)}  ${(m / p).toFixed(2).padStart(13)}` +
      `  ${((p + m) / p).toFixed(2).padStart(21)}  ${same ? 'yes' : 'NO'}`,
  );
}
console.log(`journals written to ${values.dir}`);
