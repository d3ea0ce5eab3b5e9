// The sync badge stands in the navigation's footer, and in the "Ещё" sheet of a narrow window.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { stopDisplay, waitUntil, toastText, screenshot, settled } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';
import { journalServer, keyringSession, stopChildren } from './cloud-fixture.js';

after(() => {
  stopChildren();
  stopDisplay();
});

const badgeText = (page, where) => page.$eval(`${where} .cloud-badge`, (el) => el.textContent.trim());

test('the sync badge: in the navigation footer and the "Ещё" sheet, not in the screen head', { timeout: 180000 }, async (t) => {
  const server = await journalServer();
  const bus = await keyringSession();
  await withProgram(ownJournal(), { t, env: { UROKODEL_SERVER: server.url, DBUS_SESSION_BUS_ADDRESS: bus } }, async ({ page }) => {
    assert.equal(await page.$('.cloud-badge'), null, 'no badge while the link is off');
    await page.click('.nav-item[data-to="data"]');
    await page.waitForSelector('.cloud-panel [data-act="cloud-enable"]');
    await settled(page);
    await page.click('.cloud-panel [data-act="cloud-enable"]');
    await page.waitForSelector('.dialog [data-act="cloud-enable-yes"]');
    await settled(page);
    await page.click('.dialog [data-act="cloud-enable-yes"]');
    await waitUntil(async () => (await toastText(page)) === 'Облако включено', 'the cloud on', 30000);

    await waitUntil(async () => /^Синхронизировано/.test(await badgeText(page, '.nav-foot')), 'the badge in the footer', 30000);
    assert.equal(await page.$('#main .cloud-badge'), null, 'not in the screen head');
    await page.click('.nav-item[data-to="today"]');
    assert.equal(await page.$('#main .cloud-badge'), null);
    await settled(page);
    await screenshot(page, 'sync-badge-footer');

    // pressing it syncs now
    await page.click('.nav-foot .cloud-badge');
    await waitUntil(async () => (await toastText(page)) === 'Синхронизировано', 'the sync by the badge', 30000);

    await page.setViewport({ width: 800, height: 900 });
    await page.click('.nav-more [data-act="more"]');
    await page.waitForSelector('.sheet-foot .cloud-badge');
    // a change of this window's own may be on its way by now: any state of a working link
    assert.match(await badgeText(page, '.sheet-foot'), /^(Синхронизировано|Синхронизация…|Изменения отправляются…)/);
    await settled(page);
    await screenshot(page, 'sync-badge-sheet');
  });
});
