#!/usr/bin/env node
// One sync cycle's cabinet push when nothing changed, on the large synthetic journal with a cabinet
// for each of its 300 students: every cabinet built and compared with what was sent last, none
// sent. Against JSON.parse of the same journal in the same run.
//   node bench/links_bench.js [--reps 5]
import { parseArgs } from 'node:util';
import { synthJournal, TODAY } from './synth/journal.js';
import { cabinetsToPush } from '../web/src/core/links/cabinet-push.js';
import { medianMs } from './timing.js';

const { values } = parseArgs({ options: { reps: { type: 'string', default: '5' } } });
const reps = Math.max(1, Number(values.reps) || 5);


const time = (f) => medianMs(f, { reps });

const db = synthJournal('large', 1);
// valid payment details, so every cabinet carries its payment block
db.teacher.pay = { name: 'Иванова Ирина Павловна', acc: '40817810199910004312', bank: 'Т-Банк', bic: '044525974', corr: '30101810145250000974' };
db.shares = db.students.map((s, i) => ({ id: `Cab${String(i).padStart(9, '0')}`, kind: 'cab', ref: '', studentId: s.id, key: 'k'.repeat(43), created: TODAY, order: [] }));
const text = JSON.stringify(db);
// The page draws each payment code once and keeps it; here a picture of a typical size stands in.
const png = 'data:image/png;base64,' + 'A'.repeat(6000);
const ctx = { now: Date.parse(`${TODAY}T12:00:00Z`), today: TODAY, tz: 'Europe/Moscow', server: 'https://journal.example', qrPng: () => png };

const sent = new Map();
for (const x of cabinetsToPush(db, sent, ctx)) sent.set(x.share.id, x.stamp);
const parse = time(() => JSON.parse(text));
let left = -1;
const push = time(() => {
  left = cabinetsToPush(db, sent, { ...ctx, now: ctx.now + 60000 }).length;
});
if (left !== 0) throw new Error(`an unchanged cabinet would be sent again (${left})`);

const f = (ms) => ms.toFixed(1).padStart(8);
console.log(`large journal: ${(text.length / 1048576).toFixed(1)} MB, ${db.shares.length} cabinets`);
console.log(`JSON.parse of the journal                     ${f(parse)} ms`);
console.log(`cabinet push, 300 unchanged (built, compared) ${f(push)} ms   ratio ${(push / parse).toFixed(1)}`);
