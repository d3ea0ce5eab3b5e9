#!/usr/bin/env node
// The one-page report PDFs in the window: the month report and the period report of the busiest
// student of the typical synthetic journal, from the press of "Скачать PDF" to the Base64 handed to
// the host (drawing, JPEG, PDF, Base64), against the JPEG encoding of that same canvas inside it. The
// canvas exists only in the window, so the program is started and timed there with
// performance.now(), median of reps; the host's writing is left out (the call is answered at once).
//   node bench/report_pdf_bench.js [build] [reps]
import { resolve } from 'node:path';
import { existsSync } from 'node:fs';
import { median } from './timing.js';

const args = process.argv.slice(2);
process.env.UROKODEL_BUILD = resolve(args[0] || 'build');
const reps = Math.max(3, Number(args[1] || 9));

const { startHost, stopHost, newHome, seedJournal, stopDisplay, hostBinary } = await import('../tests/e2e/harness.js');
const { synthJournal } = await import('./synth/journal.js');
const { tutorClock } = await import('../web/src/core/time/zones.js');
const { reportPeriods } = await import('../web/src/core/print/report-periods.js');

// Runs in the page: a hidden dialog holding what the report's button reads, pressed reps times.
async function inPage(act, fields, sid, n) {
  const box = document.createElement('div');
  box.className = 'dialog';
  box.hidden = true;
  for (const [name, value] of Object.entries(fields)) {
    const input = document.createElement('input');
    input.name = name;
    input.value = value;
    box.append(input);
  }
  const b = document.createElement('button');
  b.type = 'button';
  b.dataset.act = act;
  b.dataset.student = sid;
  box.append(b);
  document.body.append(box);
  let done;
  let size = 0;
  window.nativeExportB64 = (name, data) => {
    size = Math.floor((data.length * 3) / 4);
    done(performance.now());
    return Promise.resolve(name);
  };
  // the report's own JPEG encoding, timed from toBlob's call to its answer
  let encoded = 0;
  const toBlob = HTMLCanvasElement.prototype.toBlob;
  HTMLCanvasElement.prototype.toBlob = function timed(back, ...rest) {
    const t = performance.now();
    return toBlob.call(this, (blob) => {
      encoded = performance.now() - t;
      back(blob);
    }, ...rest);
  };
  const once = async () => {
    const end = new Promise((r) => { done = r; });
    const t = performance.now();
    b.click();
    const ms = (await end) - t;
    await new Promise((r) => setTimeout(r, 0)); // the button is let go before the next press
    return [ms, encoded];
  };
  await once();
  const whole = [];
  const jpeg = [];
  for (let i = 0; i < n; i++) {
    const [ms, enc] = await once();
    whole.push(ms);
    jpeg.push(enc);
  }
  HTMLCanvasElement.prototype.toBlob = toBlob;
  box.remove();
  return { whole, jpeg, size };
}

if (!existsSync(hostBinary)) {
  console.error('build the program first: ' + hostBinary);
  process.exit(2);
}
const today = tutorClock(undefined, Date.now()).date;
const db = synthJournal('typical', 1, today);
const count = new Map();
for (const l of db.lessons) count.set(l.studentId, (count.get(l.studentId) || 0) + 1);
const [sid] = [...count].sort((a, b) => b[1] - a[1])[0];
const home = newHome();
seedJournal(home, JSON.stringify(db));
const host = await startHost(home);
const rows = [];
try {
  const { periods } = reportPeriods(today);
  rows.push(['month report', await host.page.evaluate(inPage, 'report-pdf', { month: today.slice(0, 7) }, sid, reps)]);
  rows.push(['period report (school year)', await host.page.evaluate(inPage, 'period-pdf', { period: periods.find((p) => p.id === 'sy').id, comment: '' }, sid, reps)]);
} finally {
  await stopHost(host);
  stopDisplay();
}
console.log(`student with ${count.get(sid)} lessons in the typical journal; median of ${reps}`);
for (const [what, r] of rows) {
  const w = median(r.whole);
  const j = median(r.jpeg);
  console.log(`${what}: PDF ${w.toFixed(0)} ms (${(r.size / 1024).toFixed(0)} KiB, 1240×1754), its JPEG encoding alone ${j.toFixed(0)} ms, ratio ${(w / j).toFixed(2)}`);
}
