// End-to-end harness: the real desktop program under Xvfb, attached through its debugging port.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { once } from 'node:events';
import puppeteer from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.UROKODEL_BUILD || join(root, 'build');
export const hostBinary = join(build, 'host/shell/urokodel');
export const shotsDir = join(build, 'e2e-shots');

let xvfb = null;
let display = null;

// One X server for the whole test file; it goes away with the process.
export async function startDisplay() {
  if (display) return display;
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let text = '';
  for await (const chunk of xvfb.stdio[3]) {
    text += chunk;
    if (text.includes('\n')) break;
  }
  display = ':' + text.trim();
  process.on('exit', () => xvfb && xvfb.kill());
  return display;
}

export function stopDisplay() {
  if (xvfb) xvfb.kill();
  xvfb = null;
  display = null;
}

export async function freePort() {
  const srv = createServer();
  srv.listen(0, '127.0.0.1');
  await once(srv, 'listening');
  const { port } = srv.address();
  srv.close();
  await once(srv, 'close');
  return port;
}

export function newHome() {
  return mkdtempSync(join(tmpdir(), 'urokodel-e2e-'));
}

export const dataDir = (home) => join(home, '.local/share/Urokodel');
export const logText = (home) => {
  const f = join(dataDir(home), 'logs', 'журнал.log');
  return existsSync(f) ? readFileSync(f, 'utf8') : '';
};

function hostEnv(home, debugPort, extra = {}) {
  const env = { ...process.env, HOME: home, DISPLAY: display, QT_QPA_PLATFORM: 'xcb', LANG: 'C.UTF-8' };
  // The program under test runs from the build folder: it is not asked to install itself there.
  env.UROKODEL_NO_INSTALL_OFFER = '1';
  for (const k of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_DOCUMENTS_DIR', 'XDG_RUNTIME_DIR', 'DBUS_SESSION_BUS_ADDRESS']) delete env[k];
  // Tests only: the engine's sandbox can't run as root, and Xvfb has no GPU.
  env.QTWEBENGINE_CHROMIUM_FLAGS = '--no-sandbox --disable-gpu';
  if (debugPort) env.QTWEBENGINE_REMOTE_DEBUGGING = String(debugPort);
  return { ...env, ...extra };
}

async function waitForDebugger(port, proc) {
  const deadline = Date.now() + 60000;
  while (Date.now() < deadline) {
    if (proc.exitCode !== null) throw new Error('the program ended early with code ' + proc.exitCode);
    try {
      const r = await fetch(`http://127.0.0.1:${port}/json/version`);
      if (r.ok) return;
    } catch { /* not listening yet */ }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the debugging port did not open');
}

// Starts the program with its own HOME and attaches to the page once it has booted. Minimised
// into the tray, the page is never shown and gets no animation frames, which waitForFunction
// polls on: its boot is watched with plain evaluations instead.
// binary: another copy of the program (one that an update may replace).
export async function startHost(home, { env = {}, minimized = false, binary = hostBinary } = {}) {
  await startDisplay();
  const debugPort = await freePort();
  const args = minimized ? ['--minimized'] : [];
  const proc = spawn(binary, args, { env: hostEnv(home, debugPort, env), stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  proc.stdout.on('data', (d) => { output += d; });
  proc.stderr.on('data', (d) => { output += d; });
  const exited = once(proc, 'exit');
  await waitForDebugger(debugPort, proc);
  const browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${debugPort}`, defaultViewport: null });
  const page = await appPage(browser);
  const booted = () => typeof window.nativeLoad === 'function' && document.body && document.body.dataset.booted === '1';
  if (minimized) await waitUntil(() => page.evaluate(booted), 'the page booted', 60000);
  else await page.waitForFunction(booted, { timeout: 30000 });
  return { proc, browser, page, home, exited, output: () => output };
}

async function appPage(browser) {
  const deadline = Date.now() + 30000;
  while (Date.now() < deadline) {
    for (const p of await browser.pages()) if (/^http:\/\/127\.0\.0\.1:\d+\/index\.html/.test(p.url())) return p;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the app page did not appear');
}

export async function screenshot(page, name) {
  mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: join(shotsDir, name + '.png') });
}

// A clean stop: the window is asked to close (as by the user), the page flushes, the program exits.
export async function stopHost(host) {
  host.browser.disconnect();
  host.proc.kill('SIGTERM');
  const [code, signal] = await host.exited;
  return { code, signal };
}

// Runs the program to its end without attaching (a second copy, one-shot modes).
export async function runToEnd(home, args = [], { onWindow, env = {} } = {}) {
  await startDisplay();
  const proc = spawn(hostBinary, args, { env: hostEnv(home, 0, env), stdio: ['ignore', 'pipe', 'pipe'] });
  const exited = once(proc, 'exit');
  if (onWindow) await onWindow(proc);
  const [code] = await exited;
  return code;
}

// Waits for a visible window of this process, then returns its X ids.
export async function waitForWindow(pid, timeoutMs = 30000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const ids = await new Promise((res) => execFile('xdotool', ['search', '--onlyvisible', '--pid', String(pid)],
      { env: { ...process.env, DISPLAY: display } }, (err, out) => res(err ? [] : out.trim().split('\n').filter(Boolean))));
    if (ids.length) return ids;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('no window of process ' + pid);
}

// A window that closes on the key down fails the key up, which then stays held in the X server
// and repeats into the next window; release it explicitly.
export async function pressKey(windowId, key) {
  const xdotool = (args) => new Promise((res, rej) => execFile('xdotool', args,
    { env: { ...process.env, DISPLAY: display } }, (err) => (err ? rej(err) : res())));
  try {
    await xdotool(['key', '--window', windowId, key]);
  } finally {
    await xdotool(['keyup', key]).catch(() => {});
  }
}

// X screenshot of the whole screen (for windows the debugger can't see: message boxes).
export function screenshotScreen(name) {
  mkdirSync(shotsDir, { recursive: true });
  return new Promise((res) => execFile('import', ['-window', 'root', 'png:' + join(shotsDir, name + '.png')],
    { env: { ...process.env, DISPLAY: display } }, () => res()));
}

// ---- helpers for the page's scenarios ----

export const journalFile = (home) => join(dataDir(home), 'journal.json');

// Puts a journal file in place before the program starts.
export function seedJournal(home, text) {
  mkdirSync(dataDir(home), { recursive: true });
  writeFileSync(journalFile(home), text);
}

// A check that throws counts as "not yet" (a file not written yet); the last error is told on timeout.
export async function waitUntil(check, what, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < deadline) {
    try {
      if (await check()) return;
    } catch (e) {
      last = e;
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('timed out waiting for ' + what + (last ? ': ' + last.message : ''));
}

// From now on, records every call the page makes to a host function; read them with calls().
export function watchCalls(page, name) {
  return page.evaluate((n) => {
    const real = window[n];
    window.__watched = window.__watched || {};
    window.__watched[n] = [];
    window[n] = (...args) => {
      window.__watched[n].push(args);
      return real(...args);
    };
  }, name);
}

export const calls = (page, name) => page.evaluate((n) => window.__watched[n], name);

// The text of the toast line, or null when none is shown.
export const toastText = (page) => page.evaluate(() => {
  const t = document.querySelector('.toast:not([hidden]) .toast-text');
  return t ? t.textContent : null;
});

// Attaches to a program started with QTWEBENGINE_REMOTE_DEBUGGING=port.
export const connectDebugger = (port) =>
  puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null });

// Resolves once no animation runs in the page (a dialog that is still fading in looks half there).
export function settled(page) {
  return page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
}
