// Time to draw the four main screens, "Статистика", "Домашние задания" and the student card in the real window, on
// the typical and the large synthetic journal, against JSON.parse of the same journal text in the
// same page.
// Timed inside the page with performance.now(), median of repeated redraws:
//   redraw   — the screen drawn again as by a press on its section (nothing changed, balances cached)
//   +layout  — the same with the style and layout it causes forced at once
//   change   — a change that redraws (the current theme chosen again in the navigation): the
//              values derived from the journal are computed afresh, as after any edit
// Then the four main screens again with the interface in English (the dictionary overlay translating
// each redraw), against the same screens in Russian.
// The journals are generated here, dated around today (build/synth's are dated in the past, which
// leaves today and this week empty). With --profile, each screen of the large journal that takes
// more than a frame is run under the engine's profiler and its time shown by module and function.
// Usage: node bench/screens/draw_bench.js [build] [reps] [--profile] [--only=homework,today,...]
import { resolve } from 'node:path';
import { existsSync } from 'node:fs';

const args = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const profile = process.argv.includes('--profile');
const onlyArg = process.argv.find((a) => a.startsWith('--only='));
const only = onlyArg ? new Set(onlyArg.slice('--only='.length).split(',')) : null;
process.env.UROKODEL_BUILD = resolve(args[0] || 'build');
const reps = Math.max(3, Number(args[1] || 15));

const { startHost, stopHost, newHome, seedJournal, stopDisplay, hostBinary } = await import('../../tests/e2e/harness.js');
const { synthJournal } = await import('../synth/journal.js');
const { tutorClock } = await import('../../web/src/core/time/zones.js');

const FRAME_MS = 16;
const PROFILE_REPS = 8;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// The active student with the most lessons: the heaviest card.
function busiest(db) {
  const n = new Map();
  for (const l of db.lessons) n.set(l.studentId, (n.get(l.studentId) || 0) + 1);
  const active = db.students.filter((s) => !s.archived);
  active.sort((a, b) => (n.get(b.id) || 0) - (n.get(a.id) || 0));
  return { id: active[0].id, lessons: n.get(active[0].id) || 0 };
}

// In the page: a hidden button that goes where the bench says, through the page's own "go".
function installGo(page) {
  return page.evaluate(() => {
    const b = document.createElement('button');
    b.type = 'button';
    b.hidden = true;
    b.id = 'bench-go';
    b.dataset.act = 'go';
    document.body.append(b);
  });
}

// In the page: go to the screen, then time redraws and changes.
function timeScreen(page, view, student, n) {
  return page.evaluate(async (v, sid, reps) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const b = document.getElementById('bench-go');
    b.dataset.to = v;
    if (sid) b.dataset.student = sid;
    else delete b.dataset.student;
    const main = document.getElementById('main');
    const redraw = [];
    const layout = [];
    const change = [];
    b.click();
    b.click(); // warm
    await frame();
    for (let i = 0; i < reps; i++) {
      const t0 = performance.now();
      b.click();
      await null; // in another language the overlay translates the redraw right after it, in a microtask
      const t1 = performance.now();
      void document.documentElement.scrollWidth;
      const t2 = performance.now();
      redraw.push(t1 - t0);
      layout.push(t2 - t0);
      await frame();
    }
    // the choice already made, made again: a real change with its redraw; the deferred save is
    // let through before the next one, so the change starts from a written journal as usual
    // (its text taken, the writing itself switched off by timeSave)
    const same = () => document.querySelector('#nav .theme-btn[aria-pressed="true"]');
    same().click();
    await window.__beforeClose();
    for (let i = 0; i < reps; i++) {
      const t0 = performance.now();
      same().click();
      await null;
      void document.documentElement.scrollWidth;
      change.push(performance.now() - t0);
      await window.__beforeClose();
      await frame();
    }
    const failed = Boolean(main.querySelector('.panel.failed'));
    return { redraw, layout, change, failed, shown: document.querySelector('[aria-current="page"]').dataset.to };
  }, view, student, n);
}

// In the page: go to the screen and press one of its choices, which the redraws then keep.
function choose(page, view, selector) {
  return page.evaluate((v, sel) => {
    const b = document.getElementById('bench-go');
    b.dataset.to = v;
    delete b.dataset.student;
    b.click();
    document.querySelector(sel).click();
  }, view, selector);
}

function timeParse(page, n) {
  return page.evaluate(async (reps) => {
    const text = await window.nativeLoad();
    const t = [];
    JSON.parse(text);
    for (let i = 0; i < reps; i++) {
      const t0 = performance.now();
      JSON.parse(text);
      t.push(performance.now() - t0);
    }
    return { t, chars: text.length };
  }, n);
}

// In the page: one change with the real save, timed until the journal is written, and the
// longest the page could not answer meanwhile (the change's own redraw included; the save
// serialises the whole journal and hands the text to the host).
// Then the save is switched off for the rest: the store's side is measured by store_bench.
function timeSave(page) {
  return page.evaluate(async () => {
    let last = performance.now();
    let stall = 0;
    let beating = true;
    const beat = () => {
      const t = performance.now();
      stall = Math.max(stall, t - last);
      last = t;
      if (beating) setTimeout(beat, 0);
    };
    const same = () => document.querySelector('#nav .theme-btn[aria-pressed="true"]');
    same().click();
    await window.__beforeClose();
    const t0 = performance.now();
    last = t0;
    beat();
    same().click();
    await window.__beforeClose();
    const written = performance.now() - t0;
    beating = false;
    stall = Math.max(stall, performance.now() - last);
    window.nativeSave = () => Promise.resolve();
    return { written, stall };
  });
}

// The engine's sampling profiler over redraws and changes of one screen. Only what runs inside
// render counts (the deferred save that follows a change is not drawing); time by module, and the
// functions with the most time of their own and with their callees.
async function profileScreen(page, view, student) {
  const cdp = await page.createCDPSession();
  const bundle = await page.evaluate(() => fetch('app.js').then((r) => r.text()));
  // esbuild marks where each module starts: "  // ../../../web/src/app/shell/render.js"
  const marks = [];
  bundle.split('\n').forEach((line, i) => {
    const m = /^ {2}\/\/ (?:\.\.\/)*web\/(?:src\/|node_modules\/)?(\S+\.js)$/.exec(line);
    if (m) marks.push([i, m[1]]);
  });
  const moduleAt = (line) => {
    let found = '?';
    for (const [at, name] of marks) {
      if (at > line) break;
      found = name;
    }
    return found;
  };
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  const timed = await timeScreen(page, view, student, PROFILE_REPS);
  const { profile } = await cdp.send('Profiler.stop');
  await cdp.detach();

  const node = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const inApp = (f) => /\/app\.js$/.test(f.url);
  const key = (f) => `${f.functionName || '(anonymous)'}  ${inApp(f) ? `${moduleAt(f.lineNumber)}:${f.lineNumber + 1}` : f.url || ''}`.trim();
  const isRender = (f) => inApp(f) && f.functionName === 'render' && moduleAt(f.lineNumber) === 'app/shell/render.js';
  const self = new Map();
  const incl = new Map();
  const byModule = new Map();
  let inRender = 0;
  let gc = 0;
  const add = (m, k, ms) => m.set(k, (m.get(k) || 0) + ms);
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i + 1] || 0) / 1000; // a sample lasts until the next one
    const leaf = node.get(id).callFrame;
    if (leaf.functionName === '(garbage collector)') gc += ms;
    const chain = [];
    for (let at = id; at !== undefined; at = parent.get(at)) chain.push(node.get(at).callFrame);
    const r = chain.findIndex(isRender);
    if (r < 0) return;
    inRender += ms;
    add(self, key(leaf), ms);
    add(byModule, inApp(leaf) ? moduleAt(leaf.lineNumber) : leaf.functionName || leaf.url, ms);
    for (const k of new Set(chain.slice(0, r).map(key))) add(incl, k, ms);
  });
  const top = (m, k) => [...m].sort((a, b) => b[1] - a[1]).slice(0, k);
  const line = (ms, what) => `    ${ms.toFixed(1).padStart(7)} ms ${(100 * ms / inRender).toFixed(0).padStart(3)} %  ${what}`;
  console.log(`\nprofile of «${view}», large journal: ${PROFILE_REPS} redraws and ${PROFILE_REPS} changes; ` +
    `inside render ${inRender.toFixed(0)} ms of samples; garbage collection anywhere ${gc.toFixed(0)} ms ` +
    `(medians under the profiler: redraw ${median(timed.redraw).toFixed(1)}, +layout ${median(timed.layout).toFixed(1)}, change ${median(timed.change).toFixed(1)} ms)`);
  console.log('  own time by module:');
  for (const [m, ms] of top(byModule, 8)) console.log(line(ms, m));
  console.log('  own time by function:');
  for (const [f, ms] of top(self, 10)) console.log(line(ms, f));
  console.log('  with callees:');
  for (const [f, ms] of top(incl, 12)) console.log(line(ms, f));
}

// The main screens once more after the page has reloaded in English, each against itself in Russian.
const LANG_SCREENS = ['today', 'schedule', 'students', 'payments'];
async function inEnglish(page, rows) {
  const ru = new Map(rows.map((x) => [x.view, x]));
  const views = LANG_SCREENS.filter((v) => ru.has(v));
  if (!views.length) return;
  await Promise.all([page.waitForNavigation(), page.evaluate(() => {
    localStorage.setItem('ud-lang', 'en');
    location.reload();
  })]);
  await page.waitForFunction(() => document.body.dataset.booted === '1' && document.documentElement.lang === 'en');
  await installGo(page);
  await page.evaluate(() => { window.nativeSave = () => Promise.resolve(); });
  console.log('in English       redraw ms  +layout ms  change ms   redraw en/ru  +layout en/ru  change en/ru');
  for (const view of views) {
    const r = await timeScreen(page, view, undefined, reps);
    if (r.failed) console.log(`!! «${view}» in English shows the error panel`);
    const [e, x] = [{ r: median(r.redraw), l: median(r.layout), c: median(r.change) }, ru.get(view)];
    console.log(`${view.padEnd(15)}  ${e.r.toFixed(1).padStart(9)}  ${e.l.toFixed(1).padStart(10)}  ${e.c.toFixed(1).padStart(9)}` +
      `   ${(e.r / x.r).toFixed(2).padStart(12)}  ${(e.l / x.l).toFixed(2).padStart(13)}  ${(e.c / x.c).toFixed(2).padStart(12)}`);
  }
  await page.evaluate(() => localStorage.removeItem('ud-lang'));
}

async function series(size) {
  const db = synthJournal(size, 1, tutorClock(undefined, Date.now()).date);
  const card = busiest(db);
  const home = newHome();
  seedJournal(home, JSON.stringify(db));
  const host = await startHost(home);
  const rows = [];
  try {
    const { page } = host;
    await installGo(page);
    const parse = await timeParse(page, reps);
    const p = median(parse.t);
    const saved = await timeSave(page);
    // homework on its "Все" tab: every task of the journal is a candidate row
    const screens = [['today'], ['schedule'], ['students'], ['payments'], ['stats'], ['homework', undefined, '[data-act="hw-filter"][data-choice="all"]'], ['student', card.id]]
      .filter(([view]) => !only || only.has(view));
    for (const [view, sid, press] of screens) {
      if (press) await choose(page, view, press);
      const r = await timeScreen(page, view, sid, reps);
      if (r.failed) console.log(`!! «${view}» shows the error panel`);
      rows.push({ view, r: median(r.redraw), l: median(r.layout), c: median(r.change) });
    }
    console.log(`\n${size}: ${(parse.chars / 1e6).toFixed(1)} M characters, ${db.lessons.length} lessons, ${db.students.length} students; ` +
      `card of a student with ${card.lessons} lessons; JSON.parse median ${p.toFixed(1)} ms; median of ${reps}`);
    console.log(`a change with its save: written after ${saved.written.toFixed(0)} ms, the page held up for up to ${saved.stall.toFixed(0)} ms at a time ` +
      '(the saves below are switched off)');
    console.log('screen      redraw ms  +layout ms  change ms   redraw/parse  +layout/parse  change/parse');
    for (const x of rows) {
      console.log(`${x.view.padEnd(10)}  ${x.r.toFixed(1).padStart(9)}  ${x.l.toFixed(1).padStart(10)}  ${x.c.toFixed(1).padStart(9)}` +
        `   ${(x.r / p).toFixed(2).padStart(12)}  ${(x.l / p).toFixed(2).padStart(13)}  ${(x.c / p).toFixed(2).padStart(12)}`);
    }
    const slow = rows.filter((x) => Math.max(x.l, x.c) > FRAME_MS).sort((a, b) => b.c - a.c);
    if (slow.length) console.log(`over one frame (${FRAME_MS} ms): ${slow.map((x) => x.view).join(', ')}`);
    if (size === 'large' && profile) {
      for (const x of slow) await profileScreen(host.page, x.view, x.view === 'student' ? card.id : undefined);
    }
    await inEnglish(page, rows);
  } finally {
    await stopHost(host);
  }
}

if (!existsSync(hostBinary)) {
  console.error('build the program first: ' + hostBinary);
  process.exit(2);
}
console.log('drawing the screens in the window (Xvfb, no GPU), timed in the page');
await series('typical');
await series('large');
stopDisplay();
process.exit(0);
