#!/usr/bin/env node
// node bench/synth/generate.js --size typical|large --seed N --out FILE
import { writeFileSync, mkdirSync } from 'node:fs';
import { dirname } from 'node:path';
import { parseArgs } from 'node:util';
import { synthJournal, SIZES } from './journal.js';

const { values } = parseArgs({
  options: { size: { type: 'string', default: 'typical' }, seed: { type: 'string', default: '1' }, out: { type: 'string' } },
});
const seed = Number(values.seed);
if (!SIZES[values.size] || !Number.isInteger(seed) || !values.out) {
  console.error('usage: node bench/synth/generate.js --size typical|large --seed N --out FILE');
  process.exit(2);
}
const text = JSON.stringify(synthJournal(values.size, seed));
const bytes = Buffer.byteLength(text);
mkdirSync(dirname(values.out), { recursive: true });
writeFileSync(values.out, text);
console.log(`${values.out}: ${values.size}, seed ${seed}, ${(bytes / 1e6).toFixed(1)} MB`);
