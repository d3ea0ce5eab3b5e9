#!/usr/bin/env node
// One derivation of the PIN's Argon2id in the window, against one SHA-256 of the same text (the
// fast form older journals kept): the ratio is how much more each guess costs. The library's own
// build (the same WebAssembly the page bundles) is loaded into the running page and timed there
// with performance.now(), median of reps; the same in node for comparison.
//   node bench/pin_bench.js [build] [reps]
import { resolve } from 'node:path';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { median } from './timing.js';

const args = process.argv.slice(2);
process.env.UROKODEL_BUILD = resolve(args[0] || 'build');
const reps = Math.max(3, Number(args[1] || 7));

const { startHost, stopHost, newHome, seedJournal, stopDisplay, hostBinary } = await import('../tests/e2e/harness.js');
const { ARGON, hashSecret } = await import('../web/src/core/security/secrets.js');

const TEXT = '0123';
const OLD_TEXT = 'K7M2P9QX:0123'; // what the fast form hashed: salt, ":", the PIN
const require = createRequire(new URL('../web/package.json', import.meta.url));
const umd = readFileSync(require.resolve('hash-wasm/dist/argon2.umd.min.js'), 'utf8');

// Runs in the page: reps derivations and enough SHA-256 digests to time one.
async function inPage(params, text, oldText, n) {
  const salt = crypto.getRandomValues(new Uint8Array(16));
  const derive = () => globalThis.hashwasm.argon2id({ ...params, password: text, salt, outputType: 'encoded' });
  await derive();
  const argon = [];
  for (let i = 0; i < n; i++) {
    const t = performance.now();
    await derive();
    argon.push(performance.now() - t);
  }
  const bytes = new TextEncoder().encode(oldText);
  const sha = [];
  for (let r = 0; r < n; r++) {
    const k = 2000;
    const t = performance.now();
    for (let i = 0; i < k; i++) await crypto.subtle.digest('SHA-256', bytes);
    sha.push((performance.now() - t) / k);
  }
  return { argon, sha };
}

async function inNode() {
  const { createHash } = await import('node:crypto');
  const { performance } = await import('node:perf_hooks');
  const salt = new Uint8Array(16).fill(3);
  await hashSecret(TEXT, salt);
  const argon = [];
  for (let i = 0; i < reps; i++) {
    const t = performance.now();
    await hashSecret(TEXT, salt);
    argon.push(performance.now() - t);
  }
  const k = 20000;
  const t = performance.now();
  for (let i = 0; i < k; i++) createHash('sha256').update(OLD_TEXT).digest('hex');
  return { argon: median(argon), sha: (performance.now() - t) / k };
}

if (!existsSync(hostBinary)) {
  console.error('build the program first: ' + hostBinary);
  process.exit(2);
}
const home = newHome();
seedJournal(home, JSON.stringify({ v: 2, teacher: { theme: 'light' }, students: [] }));
const host = await startHost(home);
let page;
try {
  await host.page.evaluate(umd);
  page = await host.page.evaluate(inPage, ARGON, TEXT, OLD_TEXT, reps);
} finally {
  await stopHost(host);
  stopDisplay();
}
const node = await inNode();
const a = median(page.argon);
const s = median(page.sha);
console.log(`Argon2id m=${ARGON.memorySize} KiB, t=${ARGON.iterations}, p=${ARGON.parallelism}; median of ${reps}`);
console.log(`in the window: one derivation ${a.toFixed(0)} ms, one SHA-256 ${(s * 1000).toFixed(1)} µs, ratio ${Math.round(a / s).toLocaleString('en-US')}`);
console.log(`in node:       one derivation ${node.argon.toFixed(0)} ms, one SHA-256 ${(node.sha * 1000).toFixed(2)} µs, ratio ${Math.round(node.argon / node.sha).toLocaleString('en-US')}`);
