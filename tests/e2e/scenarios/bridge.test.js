// The window, its page and the native bridge, as a user meets them.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import {
  newHome, journalFile, waitUntil, logText, screenshot, screenshotScreen, runToEnd, waitForWindow, pressKey,
  stopDisplay,
} from '../harness.js';
import { withProgram } from '../with-program.js';

after(stopDisplay);

test('a journal saved through the bridge is there after a restart, and so is browser storage', (t) =>
  withProgram(null, { t }, async ({ page, home, stop, restart }) => {
    await screenshot(page, 'first-start');
    const origin = await page.evaluate(() => location.origin);
    // a first start has no journal: the page opens the example and saves it
    await waitUntil(() => existsSync(journalFile(home)), 'the example journal on disk');
    assert.equal(JSON.parse(await page.evaluate(() => nativeLoad())).demo, true);
    const journal = JSON.stringify({ v: 2, students: [{ id: 'a1', name: 'Аня Петрова 🙂' }] });
    assert.equal(await page.evaluate((t) => nativeSave(t), journal), null);
    await page.evaluate(() => localStorage.setItem('urokodel-v1-probe', 'kept'));
    assert.equal((await stop()).code, 0);
    assert.equal(readFileSync(journalFile(home), 'utf8'), journal);

    ({ page } = await restart());
    assert.equal(await page.evaluate(() => location.origin), origin, 'the page keeps its origin');
    assert.equal(await page.evaluate(() => nativeLoad()), journal);
    assert.equal(await page.evaluate(() => localStorage.getItem('urokodel-v1-probe')), 'kept');
    await screenshot(page, 'journal-open');
  }));

test('wrong arguments reach the page as rejections; a missing function is "недоступно"', (t) =>
  withProgram(null, { t }, async ({ page }) => {
    const outcome = (expr) => page.evaluate((src) =>
      new Function('return ' + src)().then((v) => ({ ok: v }), (e) => ({ err: (e && e.message) || e })), expr);
    assert.deepEqual(await outcome('nativeSave("{}", "{}")'), { err: 'функция ожидает 1 аргумент, получено 2' });
    const wrongType = await outcome('nativeSave(5)');
    assert.ok(typeof wrongType.err === 'string' && wrongType.err.length > 0, JSON.stringify(wrongType));
    assert.deepEqual(await outcome('nativeSave("{")'), { err: 'данные повреждены, сохранение отменено' });
    assert.deepEqual(await page.evaluate(() => {
      const f = globalThis.nativeNoSuchThing;
      return typeof f;
    }), 'undefined');
  }));

test('a document from another origin cannot call the host: the call stays pending and is logged', (t) =>
  withProgram(null, { t }, async ({ page, home }) => {
    await waitUntil(() => existsSync(journalFile(home)), 'the example journal on disk');
    const before = readFileSync(journalFile(home), 'utf8');
    const port = await page.evaluate(() => location.port);
    const foreign = `http://localhost:${port}/index.html`;
    await page.goto(foreign);
    await page.waitForFunction(() => typeof window.nativeSave === 'function');
    await page.evaluate(() => {
      window.__outcome = 'pending';
      nativeSave('{"stolen":true}').then(() => { window.__outcome = 'resolved'; }, () => { window.__outcome = 'rejected'; });
    });
    const line = 'WARN  Отклонён вызов функций программы со страницы ' + foreign;
    await waitUntil(() => logText(home).includes(line), 'the refusal in the log');
    // The host has dropped the call: nothing will ever settle it.
    assert.equal(await page.evaluate(() => window.__outcome), 'pending');
    assert.equal(readFileSync(journalFile(home), 'utf8'), before);
  }));

test('closing the window right after a change still saves it', (t) =>
  withProgram(null, { t }, async ({ page, home, stop }) => {
    await page.click('.nav-item[data-to="data"]');
    // a theme card of the data screen: the choice is kept in the journal
    await page.click('.theme-card[data-choice="dark"]');
    assert.equal((await stop()).code, 0);
    assert.equal(JSON.parse(readFileSync(journalFile(home), 'utf8')).teacher.theme, 'dark');
  }));

test('a second copy says the journal is open, exits 0 and leaves the first one as it was', (t) =>
  withProgram(null, { t }, async ({ page, home }) => {
    await waitUntil(() => existsSync(journalFile(home)), 'the example journal on disk');
    await page.evaluate(() => nativeSave('{"v":2,"mark":1}'));
    const before = readFileSync(journalFile(home), 'utf8');
    const code = await runToEnd(home, [], {
      onWindow: async (proc) => {
        const ids = await waitForWindow(proc.pid);
        await screenshotScreen('second-copy-box');
        // The box closes on the key press itself, so xdotool's follow-up on the window may fail.
        await pressKey(ids[ids.length - 1], 'Return').catch(() => {});
      },
    });
    assert.equal(code, 0);
    assert.equal(readFileSync(journalFile(home), 'utf8'), before);
    assert.equal(await page.evaluate(() => nativeLoad()), before, 'the first copy still answers');
  }));

test('started as root with the engine sandbox on, the program says why it cannot open and exits 1',
  { skip: process.getuid() !== 0 && 'only as root' }, async () => {
    const code = await runToEnd(newHome(), [], {
      env: { QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu' },
      onWindow: async (proc) => {
        const ids = await waitForWindow(proc.pid);
        await screenshotScreen('root-refused-box');
        await pressKey(ids[ids.length - 1], 'Return').catch(() => {});
      },
    });
    assert.equal(code, 1);
  });

test('camera and microphone are granted to the app page only', (t) =>
  // Stand-in devices (tests only), so a grant and a refusal differ from "no device".
  withProgram(null, { t, env: { QTWEBENGINE_CHROMIUM_FLAGS: '--no-sandbox --disable-gpu --use-fake-device-for-media-stream' } },
    async ({ page }) => {
      const ask = () => page.evaluate(() => navigator.mediaDevices.getUserMedia({ audio: true, video: true })
        .then((s) => { s.getTracks().forEach((t) => t.stop()); return 'granted'; }, (e) => e.name));
      assert.equal(await ask(), 'granted');
      const port = await page.evaluate(() => location.port);
      await page.goto(`http://localhost:${port}/index.html`);
      assert.equal(await ask(), 'NotAllowedError');
    }));
