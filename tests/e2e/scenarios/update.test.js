// Updates as the tutor meets them: a signed version 1.61 on a TLS site on this computer, found by
// "Проверить обновления" with automatic update off (the banner), downloaded from the dialog and
// checked, the data screen's panel with both settings, and, with automatic update on, installed
// over the installed program when the program quits. The program runs as a copy in a folder of its own, so an installation
// can only ever write over that copy, never over the shared build.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, statSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const realBuild = process.env.UROKODEL_BUILD || join(root, 'build');
const copyBuild = mkdtempSync(join(tmpdir(), 'uk-update-build-'));
const program = join(copyBuild, 'host/shell/urokodel');
mkdirSync(dirname(program), { recursive: true });
copyFileSync(join(realBuild, 'host/shell/urokodel'), program);
mkdirSync(join(realBuild, 'e2e-shots'), { recursive: true });
symlinkSync(join(realBuild, 'e2e-shots'), join(copyBuild, 'e2e-shots'));
process.env.UROKODEL_BUILD = copyBuild;

const { screenshot, stopDisplay, waitUntil, toastText, logText, dataDir } = await import('../harness.js');
const { withProgram } = await import('../with-program.js');
const { journal } = await import('./lessons-fixture.js');
const { looks } = await import('./looks.js');
const { startUpdateSite } = await import('./update-site.js');
const { closeWindow, visibleWindows } = await import('../standin/window.js');

const site = await startUpdateSite(join(realBuild, 'tools/signmanifest/signmanifest'));
after(async () => {
  stopDisplay();
  await site.stop();
  rmSync(copyBuild, { recursive: true, force: true });
});

const NOTES = 'Быстрее открываются отчёты.\nИсправлена печать квитанций.';
site.publish('1.61', program, 'urokodel-1.61', NOTES);

const installed = (home) => join(dataDir(home), 'program', 'urokodel');
const env = { UROKODEL_UPDATE_URL: site.url('/manifest.json'), UROKODEL_UPDATE_KEY: site.key, UROKODEL_UPDATE_CA: site.authority };

const text = (page, sel) => page.$eval(sel, (el) => el.textContent.replace(/\s+/g, ' ').trim());
const shown = (page, sel) => page.$(sel).then((el) => el !== null);
const toastIs = (page, want) => waitUntil(async () => (await toastText(page)) === want, `the message «${want}»`);
const stored = (page, ending) => page.evaluate((k) => localStorage.getItem('urokodel-v1-' + k), ending);
// The panel's rows as "label: value".
const panelRows = (page) => page.$$eval('.update-panel .kv', (rows) => rows.map((r) => `${r.querySelector('dt').textContent}: ${r.querySelector('dd').textContent}`));

// The program copy being installed to, with its process: the data folder's "program".
function install(home) {
  mkdirSync(dirname(installed(home)), { recursive: true });
  copyFileSync(program, installed(home));
  chmodSync(installed(home), 0o755);
}

// Processes running this file, with their command lines.
function runningFrom(file) {
  const found = [];
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      if (readlinkSync(`/proc/${pid}/exe`) === file) found.push({ pid: Number(pid), args: readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').filter(Boolean) });
    } catch { /* gone, or not ours to read */ }
  }
  return found;
}

async function openData(page) {
  await page.click('.nav-item[data-to="data"]');
  await page.waitForSelector('.update-panel');
}

test('a new version: banner with automatic update off, download in the dialog, the panel, installed at quit', async (t) => {
  await withProgram(journal(), { t, env }, async ({ page, restart, stop, home }) => {
    // The first start keeps the running version for the notice about what is new.
    await waitUntil(async () => (await stored(page, 'ver')) === '1.60', 'the running version kept');
    // Automatic update off on this computer before the next start: the page tells the host at
    // boot, ahead of the host's first check.
    await page.evaluate(() => localStorage.setItem('urokodel-v1-autoupd', '0'));
    // The program is installed in the data folder: updates go there.
    install(home);
    ({ page } = await restart());

    await openData(page);
    assert.equal(await page.$eval('[data-change="update-auto"]', (el) => el.checked), false);
    assert.equal(await page.$eval('[data-change="update-pilot"]', (el) => el.checked), false);
    assert.equal(await text(page, '.update-panel h2'), 'Обновления');
    const first = await panelRows(page);
    assert.equal(first[0], 'Версия: 1.60');
    assert.match(first[1], /^Проверено: (ещё нет|\d\d\.\d\d\.\d{4} \d\d:\d\d)$/);
    if (!(await shown(page, '.update-banner'))) {
      assert.equal(first[2], 'Сейчас: у вас последняя версия');
      await page.click('[data-act="update-check"]');
      assert.equal(await text(page, '[data-act="update-check"]'), 'Проверяем…');
      assert.equal(await page.$eval('[data-act="update-check"]', (el) => el.disabled), true);
    }

    // The banner on every screen while automatic update is off.
    await page.waitForSelector('.update-banner');
    assert.equal(await text(page, '.update-banner .banner-text'), 'Вышла версия 1.61. Быстрее открываются отчёты.');
    assert.equal(await text(page, '.update-banner b'), 'Вышла версия 1.61.');
    const rows = await panelRows(page);
    assert.match(rows[1], /^Проверено: \d\d\.\d\d\.\d{4} \d\d:\d\d$/);
    assert.equal(rows[2], 'Сейчас: есть версия 1.61');
    assert.equal(await text(page, '.update-panel [data-act="update-open"]'), 'Обновить до 1.61');
    await page.click('.nav-item[data-to="today"]');
    await page.waitForSelector('.update-banner');
    await looks(page, 'update-banner');

    // The dialog downloads and checks the new version; installing is left to the quit below.
    await page.click('.update-banner [data-act="update-open"]');
    await page.waitForSelector('.dialog .upd-go');
    assert.equal(await text(page, '.dialog h2'), 'Версия 1.61');
    assert.match(await text(page, '.dialog .hint'), /^Сейчас установлена 1\.60 · вышла \d{4}-\d\d-\d\d$/);
    assert.equal(await page.$eval('.dialog .upd-notes', (el) => el.textContent), NOTES);
    assert.equal(await page.$eval('.dialog .upd-bar', (el) => el.hidden), true);
    assert.equal(await text(page, '.dialog .upd-go'), 'Скачать и установить');
    await page.click('.dialog .upd-go');
    assert.equal(await text(page, '.dialog .upd-go'), 'Скачиваем…');
    assert.equal(await page.$eval('.dialog .upd-go', (el) => el.disabled), true);
    await page.waitForFunction(() => document.querySelector('.dialog .upd-status').textContent === 'Новая версия скачана и проверена.', { timeout: 60000 });
    assert.equal(await text(page, '.dialog .upd-go'), 'Перезапустить и обновить');
    assert.equal(await page.$eval('.dialog .upd-go', (el) => el.disabled), false);
    assert.equal(await page.$eval('.dialog .upd-bar .meter > i', (el) => el.style.width), '100%');
    await looks(page, 'update-dialog-ready');
    await page.click('.dialog [data-act="close"]');
    await page.waitForFunction(() => !document.querySelector('#modal-root .dialog'));

    await openData(page);
    assert.equal((await panelRows(page))[2], 'Сейчас: версия 1.61 скачана');
    await page.$eval('.update-panel', (el) => el.scrollIntoView());
    await looks(page, 'update-panel');

    // "Позже" hides the banner for this version.
    await page.click('.update-banner [data-act="update-later"]');
    await page.waitForFunction(() => !document.querySelector('.update-banner'));

    // The pilot: stored, told to the host, a check follows.
    await page.click('[data-change="update-pilot"]');
    await toastIs(page, 'Пилот включён: новая версия придёт сюда раньше, чем ученикам и другим репетиторам');
    assert.equal(await stored(page, 'pilot'), '1');
    await page.click('[data-change="update-pilot"]');
    await toastIs(page, 'Пилот выключен');
    assert.equal(await stored(page, 'pilot'), '0');

    // Automatic update on: no banner; the panel says when the version goes in.
    await page.click('[data-change="update-auto"]');
    await toastIs(page, 'Журнал будет обновляться сам');
    assert.equal(await stored(page, 'autoupd'), '1');
    await page.waitForFunction(() => /поставится/.test(document.querySelector('.update-panel').textContent));
    assert.equal((await panelRows(page))[2], 'Сейчас: версия 1.61 скачана — поставится, когда журналом не пользуются');
    assert.equal(await shown(page, '.update-banner'), false);

    // Three minutes without input (the page's clock moved on) and no lesson: the next poll
    // starts the countdown; "Отложить" puts it off.
    await page.evaluate(() => {
      const real = Date.now;
      Date.now = () => real() + 4 * 60000;
    });
    await page.waitForSelector('.upd-countdown', { timeout: 70000 });
    assert.match(await text(page, '.upd-countdown .upd-count-text'), /^Журнал обновится до версии 1\.61 через (1[0-5]|[1-9]) с — данные сохранятся\.$/);
    assert.equal(await text(page, '.upd-countdown b'), '1.61');
    // light and dark only: the countdown runs on meanwhile
    for (const theme of ['light', 'dark']) {
      await page.evaluate((th) => document.documentElement.setAttribute('data-theme', th), theme);
      await screenshot(page, `update-countdown-${theme}`);
    }
    await page.click('.upd-countdown button');
    await page.waitForFunction(() => !document.querySelector('.upd-countdown'));

    // Quitting with a ready version and automatic update on installs it over the installed
    // program; the copy that ran is left alone.
    const before = statSync(installed(home)).ino;
    const ran = statSync(program).ino;
    await stop();
    await waitUntil(() => logText(home).includes('Установка обновления 1.61 (quit)'), 'the installation started at quit');
    await waitUntil(() => statSync(installed(home)).ino !== before, 'the installed program replaced by the downloaded version', 40000);
    assert.equal(statSync(installed(home)).mode & 0o777, 0o755);
    assert.equal(statSync(program).ino, ran);
  });
});

test('a ready version with automatic update on goes in at once while the window sits in the tray, and the program comes back minimised', async (t) => {
  await withProgram(journal(), { t, env, desktop: true }, async ({ page, restart, home, display }) => {
    install(home);
    let host;
    ({ page, host } = await restart());
    // The host's own check (20 s after start) downloads it, automatic update being on.
    await waitUntil(async () => (await page.evaluate(() => nativeUpdateInfo())).state === 'ready', 'the version downloaded by itself', 90000);
    const before = statSync(installed(home)).ino;
    const [id] = await visibleWindows(display, host.proc.pid);
    await closeWindow(display, id);
    await waitUntil(async () => (await visibleWindows(display, host.proc.pid)).length === 0, 'the window in the tray');

    // The page's next poll installs it: the program ends, the installed copy is replaced and
    // started again into the tray.
    await host.exited;
    assert.match(logText(home), /Установка обновления 1\.61 \(tray\)/);
    await waitUntil(() => statSync(installed(home)).ino !== before, 'the installed program replaced', 40000);
    let again = [];
    await waitUntil(() => (again = runningFrom(installed(home))).length === 1, 'the installed program started again', 30000);
    try {
      assert.deepEqual(again[0].args.slice(1), ['--minimized']);
    } finally {
      process.kill(again[0].pid, 'SIGTERM');
      await waitUntil(() => runningFrom(installed(home)).length === 0, 'the restarted program ended');
    }
  });
});

test('with automatic update on and the tutor away, the countdown runs out and the program comes back updated', async (t) => {
  await withProgram(journal(), { t, env }, async ({ page, restart, home }) => {
    install(home);
    let host;
    ({ page, host } = await restart());
    await waitUntil(async () => (await page.evaluate(() => nativeUpdateInfo())).state === 'ready', 'the version downloaded by itself', 90000);
    const before = statSync(installed(home)).ino;
    // three minutes without input, on the page's clock
    await page.evaluate(() => {
      const real = Date.now;
      Date.now = () => real() + 4 * 60000;
    });
    await page.waitForSelector('.upd-countdown', { timeout: 70000 });
    await host.exited;
    assert.match(logText(home), /Установка обновления 1\.61 \(\)/);
    await waitUntil(() => statSync(installed(home)).ino !== before, 'the installed program replaced', 40000);
    let again = [];
    await waitUntil(() => (again = runningFrom(installed(home))).length === 1, 'the installed program started again', 30000);
    try {
      assert.deepEqual(again[0].args.slice(1), [], 'opened as usual, not into the tray');
    } finally {
      process.kill(again[0].pid, 'SIGTERM');
      await waitUntil(() => runningFrom(installed(home)).length === 0, 'the restarted program ended');
    }
  });
});
