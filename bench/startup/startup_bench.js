// Start-up time and memory of the desktop program: from process start until the page has
// booted and drawn, for an empty journal and for the large synthetic one; then the memory of
// the whole process tree (host plus the web engine's processes).
// Usage: node bench/startup/startup_bench.js [build] [runs]
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { once } from 'node:events';
import { startDisplay, stopDisplay, freePort, newHome, dataDir, hostBinary, connectDebugger } from '../../tests/e2e/harness.js';
import { synthJournal } from '../synth/journal.js';

const runs = Number(process.argv[3] || 5);

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

function children() {
  const kids = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!kids.has(ppid)) kids.set(ppid, []);
      kids.get(ppid).push(Number(name));
    } catch { /* gone */ }
  }
  return kids;
}

// RSS counts shared pages once per process; PSS shares them out, so its sum is the tree's real cost.
function treeMemory(pid) {
  const kids = children();
  const all = [];
  const walk = (p) => { all.push(p); (kids.get(p) || []).forEach(walk); };
  walk(pid);
  let rss = 0;
  let pss = 0;
  for (const p of all) {
    try {
      const roll = readFileSync(`/proc/${p}/smaps_rollup`, 'utf8');
      rss += Number(/^Rss:\s+(\d+)/m.exec(roll)[1]);
      pss += Number(/^Pss:\s+(\d+)/m.exec(roll)[1]);
    } catch { /* gone */ }
  }
  return { processes: all.length, rssMB: rss / 1024, pssMB: pss / 1024 };
}

async function oneStart(home) {
  const display = await startDisplay();
  const port = await freePort();
  const env = { ...process.env, HOME: home, DISPLAY: display, QT_QPA_PLATFORM: 'xcb',
    QTWEBENGINE_CHROMIUM_FLAGS: '--no-sandbox --disable-gpu', QTWEBENGINE_REMOTE_DEBUGGING: String(port) };
  for (const k of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_RUNTIME_DIR']) delete env[k];
  const started = Date.now();
  const proc = spawn(hostBinary, [], { env, stdio: 'ignore' });
  const exited = once(proc, 'exit');
  let browser;
  for (;;) {
    try { browser = await connectDebugger(port); break; } catch { await new Promise((r) => setTimeout(r, 20)); }
  }
  let page;
  while (!page) {
    page = (await browser.pages()).find((p) => /\/index\.html/.test(p.url()));
    if (!page) await new Promise((r) => setTimeout(r, 20));
  }
  await page.waitForFunction(() => document.body && document.body.dataset.booted === '1', { timeout: 120000, polling: 10 });
  // The boot's own moment, from the page clock, so the harness's polling doesn't count.
  const bootedAt = await page.evaluate(() => {
    const m = performance.getEntriesByName('booted')[0];
    return m ? performance.timeOrigin + m.startTime : Date.now();
  });
  await new Promise((r) => setTimeout(r, 1500));  // let the engine settle before reading memory
  const memory = treeMemory(proc.pid);
  browser.disconnect();
  proc.kill('SIGTERM');
  await exited;
  return { ms: bootedAt - started, memory };
}

async function series(label, prepare) {
  const times = [];
  const mems = [];
  for (let i = 0; i < runs; i++) {
    const home = newHome();
    prepare(home);

    const r = await oneStart(home);
    times.push(r.ms);
    mems.push(r.memory);
  }
  const m = mems[mems.length - 1];
  console.log(`${label}: start-up median ${median(times).toFixed(0)} ms (runs: ${times.map((t) => t.toFixed(0)).join(', ')}); ` +
    `memory of ${m.processes} processes: RSS ${median(mems.map((x) => x.rssMB)).toFixed(0)} MB, PSS ${median(mems.map((x) => x.pssMB)).toFixed(0)} MB`);
}

if (!existsSync(hostBinary)) { console.error('build the program first: ' + hostBinary); process.exit(2); }
const large = JSON.stringify(synthJournal('large', 1));
await series('empty journal', () => {});
await series(`large journal (${(large.length / 1e6).toFixed(1)} MB)`, (home) => {
  mkdirSync(dataDir(home), { recursive: true });
  writeFileSync(join(dataDir(home), 'journal.json'), large);
});
stopDisplay();
process.exit(0);
