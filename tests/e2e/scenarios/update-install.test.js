// A downloaded version installs itself over the program that runs: asked from the tray it waits
// for the old program to end, replaces it byte for byte and starts it again hidden; at quit with
// automatic updates it replaces it and starts nothing.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { appendFileSync, copyFileSync, mkdtempSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { stopDisplay, waitUntil, hostBinary } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';
import { startUpdateSite } from './update-site.js';

after(stopDisplay);

const signmanifest = join(hostBinary, '../../../tools/signmanifest/signmanifest');

// Processes now running `path` with their arguments.
function running(path) {
  const found = [];
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').filter(Boolean);
      if (args[0] === path) found.push({ pid: Number(pid), args: args.slice(1) });
    } catch { /* ended meanwhile */ }
  }
  return found;
}

// The program at `target` (the one to update) and a "new version": the same program with a few
// bytes after its end, so that a replaced file is told from the old one.
function programs() {
  const dir = mkdtempSync(join(tmpdir(), 'uk-installed-'));
  const target = join(dir, 'urokodel');
  copyFileSync(hostBinary, target);
  const next = join(dir, 'next');
  copyFileSync(hostBinary, next);
  appendFileSync(next, '\nновая версия\n');
  return { target, next };
}

async function readyToInstall(page) {
  await page.evaluate(() => window.nativeCheckUpdate());
  await waitUntil(async () => (await page.evaluate(() => window.nativeUpdateInfo())).available, 'the new version found', 30000);
  await page.evaluate(() => window.nativeDownloadUpdate());
  await waitUntil(async () => (await page.evaluate(() => window.nativeUpdateInfo())).state === 'ready', 'the download ready', 60000);
}

test('from the tray the update replaces the program and starts it hidden; at quit it starts nothing', { timeout: 300000 }, async (t) => {
  const site = await startUpdateSite(signmanifest);
  try {
    for (const mode of ['tray', 'quit']) {
      const { target, next } = programs();
      site.publish('1.61', next, `urokodel-1.61-${mode}`, 'Новое');
      const env = { UROKODEL_UPDATE_URL: site.url('/manifest.json'), UROKODEL_UPDATE_KEY: site.key, UROKODEL_UPDATE_CA: site.authority };
      let installer = '';
      await withProgram(ownJournal(), { t, env, binary: target }, async ({ page, stop, home }) => {
        installer = join(home, '.local/share/Urokodel/updates/Урокодел 1.61');
        await readyToInstall(page);
        if (mode === 'tray') {
          await page.evaluate(() => window.nativeApplyUpdate('tray'));
        } else {
          await page.evaluate(() => window.nativeSetAutoUpdate(true));
          await stop();
        }
        await waitUntil(() => readFileSync(target).equals(readFileSync(next)), 'the program replaced byte for byte', 60000);
      });
      assert.equal(statSync(target).mode & 0o777, 0o755);
      if (mode === 'tray') {
        await waitUntil(() => running(target).length === 1, 'the new version started');
        const [again] = running(target);
        assert.deepEqual(again.args, ['--minimized'], 'back hidden in the tray');
        process.kill(again.pid, 'SIGTERM');
        await waitUntil(() => running(target).length === 0, 'the new version closed');
      } else {
        // Once the installer has ended, nothing it could have started runs.
        await waitUntil(() => running(installer).length === 0, 'the installer ended');
        assert.deepEqual(running(target), []);
      }
    }
  } finally {
    await site.stop();
  }
});
