// The tray: notifications, closing into the tray, the icon's click and menu, autostart, and a
// desktop without a tray, against stand-ins for the desktop's services on a private session bus.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { stopDisplay, journalFile, waitUntil, logText, screenshot, hostBinary } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';
import { closeWindow, visibleWindows } from '../standin/window.js';

after(stopDisplay);

const explainTitle = 'Урокодел работает у часов';
const explainText = 'Он напомнит об уроках. Чтобы закрыть совсем, нажмите правой кнопкой на значок и выберите «Выйти».';

const shown = async (display, host) => (await visibleWindows(display, host.proc.pid)).length > 0;

async function closeByWindowManager(display, host) {
  const [id] = await visibleWindows(display, host.proc.pid);
  assert.ok(id, 'a window to close');
  await closeWindow(display, id);
}

const titles = (desktop) => desktop.notifications().map((n) => n.title);

test('a notification from the page reaches the desktop cut and escaped, under the program\'s name', (t) =>
  withProgram(ownJournal(), { t, desktop: true }, async ({ page, desktop }) => {
    assert.equal(await page.evaluate(() => nativeNotify('Так выглядит напоминание',
      'Урок в 16:00: Маша <Иванова> & "Ко". Английский.')), null);
    const longTitle = 'Я'.repeat(60) + '🙂🙂🙂🙂🙂';
    await page.evaluate((t) => nativeNotify(t, ''), longTitle);
    const [first, second] = desktop.notifications();
    assert.equal(first.app, 'Урокодел');
    assert.equal(first.title, 'Так выглядит напоминание');
    assert.equal(first.body, 'Урок в 16:00: Маша &lt;Иванова&gt; &amp; &quot;Ко&quot;. Английский.');
    assert.equal(second.title, 'Я'.repeat(60) + '🙂🙂🙂', '63 letters, no emoji split');
    const [width, height, rowBytes, alpha, bits, channels, pixels] = first.hints['image-data'];
    assert.deepEqual([width, height, alpha, bits, channels], [64, 64, true, 8, 4], 'the program\'s icon comes along');
    assert.equal(pixels.length, rowBytes * height);
    assert.ok(pixels.some((b) => b !== 0), 'the icon is drawn');
  }));

test('without a notification service the page gets a Russian reason', (t) =>
  withProgram(ownJournal(), { t, desktop: { notifications: false } }, async ({ page }) => {
    const outcome = await page.evaluate(() => nativeNotify('a', 'b').then(() => 'resolved', (e) => e));
    assert.equal(outcome, 'Не удалось показать уведомление: на этом компьютере нет службы уведомлений');
  }));

test('closing hides into the tray; the icon, the page and a notification click bring it back; "Выйти" ends it', (t) =>
  withProgram(ownJournal(), { t, desktop: true }, async ({ page, host, display, desktop }) => {
    await waitUntil(() => desktop.items().length === 1, 'the tray icon');
    const [item] = desktop.items();
    const icon = await desktop.itemProperties(item);
    assert.equal(icon.ToolTip[2], 'Урокодел — напоминания об уроках');
    assert.ok(icon.IconPixmap.length > 0, 'the icon is drawn');
    for (const [w, h, argb] of icon.IconPixmap) assert.ok(w > 0 && argb.length === w * h * 4);

    await closeByWindowManager(display, host);
    await waitUntil(async () => !(await shown(display, host)), 'the window hidden');
    assert.equal(host.proc.exitCode, null, 'the program keeps running');
    await waitUntil(() => titles(desktop).includes(explainTitle), 'the explaining balloon');
    assert.equal(desktop.notifications().find((n) => n.title === explainTitle).body, explainText);
    assert.equal(await page.evaluate(() => document.body.dataset.booted), '1', 'the page lives on');

    await desktop.activate(item);
    await waitUntil(() => shown(display, host), 'the window back after a click on the icon');
    await screenshot(page, 'tray-back-from-icon');

    await closeByWindowManager(display, host);
    await waitUntil(async () => !(await shown(display, host)), 'hidden again');
    await page.evaluate(() => nativeShow());
    await waitUntil(() => shown(display, host), 'the window back through nativeShow');

    await closeByWindowManager(display, host);
    await waitUntil(async () => !(await shown(display, host)), 'hidden a third time');
    const sent = desktop.notifications();
    await desktop.clickNotification(sent[sent.length - 1].id);
    await waitUntil(() => shown(display, host), 'the window back after a click on the balloon');
    assert.equal(titles(desktop).filter((t) => t === explainTitle).length, 1, 'the balloon comes once a run');

    // A change right before "Выйти" is still saved: a real close goes through the page.
    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    assert.deepEqual((await desktop.menuLabels(item)).entries.map((e) => e.label).filter(Boolean),
      ['Открыть журнал', 'Выйти']);
    await desktop.menuClick(item, 'Выйти');
    const [code] = await host.exited;
    assert.equal(code, 0);
    assert.equal(JSON.parse(readFileSync(journalFile(host.home), 'utf8')).teacher.theme, 'dark');
  }));

test('the icon comes back when the tray\'s host restarts, a tray gone means no hiding; SIGTERM quits', (t) =>
  withProgram(ownJournal(), { t, desktop: true }, async ({ host, display, desktop, stop }) => {
    await waitUntil(() => desktop.items().length === 1, 'the tray icon');
    await desktop.stopTray();
    await desktop.startTray();
    await waitUntil(() => desktop.items().length === 2, 'the icon registered again');
    await desktop.activate(desktop.items()[1]);
    await closeByWindowManager(display, host);
    await waitUntil(async () => !(await shown(display, host)), 'hidden into the new tray');
    await desktop.activate(desktop.items()[1]);
    await waitUntil(() => shown(display, host), 'back from the new tray');
    await closeByWindowManager(display, host);
    await waitUntil(async () => !(await shown(display, host)), 'hidden again');

    // The tray goes away while the window is hidden: the window comes out, and a close no longer
    // hides it.
    const notes = () => logText(host.home).split('Значка у часов не видно: окно свёрнуто, а не скрыто').length - 1;
    await desktop.stopTray();
    await waitUntil(() => shown(display, host), 'the window out of a tray that is gone');
    assert.equal(notes(), 1);
    await closeByWindowManager(display, host);
    await waitUntil(() => notes() === 2, 'the minimise noted in the log');
    assert.ok(await shown(display, host));
    assert.equal((await stop()).code, 0);
  }));

test('with close-to-tray off, closing the window ends the program', (t) =>
  withProgram(ownJournal(), { t, desktop: true }, async ({ page, host, display, desktop }) => {
    await waitUntil(() => desktop.items().length === 1, 'the tray icon');
    await page.evaluate(() => nativeSetCloseToTray(false));
    await closeByWindowManager(display, host);
    const [code] = await host.exited;
    assert.equal(code, 0);
    assert.ok(!titles(desktop).includes(explainTitle));
  }));

test('without a tray a close only minimises: the window is never out of reach', (t) =>
  withProgram(ownJournal(), { t, desktop: { tray: false } }, async ({ host, display, desktop, stop }) => {
    await closeByWindowManager(display, host);
    await waitUntil(() => logText(host.home).includes('свёрнуто'), 'the minimise noted in the log');
    assert.equal(host.proc.exitCode, null);
    assert.ok(await shown(display, host), 'no window manager here to iconify it: it stays in view');
    assert.ok(!titles(desktop).includes(explainTitle));
    assert.equal((await stop()).code, 0);
  }));

test('--minimized starts in the tray when there is one, else in view', async (t) => {
  await withProgram(ownJournal(), { t, desktop: true, minimized: true }, async ({ host, display, desktop, stop }) => {
    assert.equal(desktop.items().length, 1, 'the tray icon');
    assert.deepEqual(await visibleWindows(display, host.proc.pid), [], 'nothing in view');
    await desktop.activate(desktop.items()[0]);
    await waitUntil(async () => (await visibleWindows(display, host.proc.pid)).length > 0, 'the window after a click');
    assert.equal((await stop()).code, 0);
  });
  await withProgram(ownJournal(), { t, desktop: { tray: false }, minimized: true }, async ({ host, display, stop }) => {
    await waitUntil(async () => (await visibleWindows(display, host.proc.pid)).length > 0, 'a window to reach it by');
    assert.equal((await stop()).code, 0);
  });
});

test('autostart writes the desktop entry that starts this program minimised', (t) =>
  withProgram(ownJournal(), { t, desktop: true }, async ({ page, home }) => {
    const entry = join(home, '.config/autostart/urokodel.desktop');
    assert.equal(await page.evaluate(() => nativeGetAutostart()), false);
    assert.equal(await page.evaluate(() => nativeSetAutostart(true)), null);
    assert.equal(await page.evaluate(() => nativeGetAutostart()), true);
    assert.match(readFileSync(entry, 'utf8'), new RegExp('\\nExec="' + hostBinary.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')
      + '" --minimized\\n'));
    assert.equal(await page.evaluate(() => nativeSetAutostart(false)), null);
    assert.equal(await page.evaluate(() => nativeGetAutostart()), false);
  }));
