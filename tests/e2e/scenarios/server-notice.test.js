// The journal server's notice stays on screen across restarts until the tutor closes it.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { stopDisplay, waitUntil, screenshot, settled } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';
import { journalServer, keyringSession, stopChildren } from './cloud-fixture.js';

after(() => {
  stopChildren();
  stopDisplay();
});

const NOTICE = { id: 'n-2025-1', text: 'Сервер журнала переедет в субботу', link: 'https://example.ru/news', btn: 'Подробнее' };
const banner = (page) => page.$$eval('.banner.info .banner-text', (els) => els.map((el) => el.textContent));

// Drawn once the link is known: the data screen's cloud panel says so.
async function linkKnown(page) {
  await page.click('.nav-item[data-to="data"]');
  await page.waitForSelector('.cloud-panel');
}

test('a notice is kept until closed, even with the server gone', { timeout: 180000 }, async (t) => {
  const server = await journalServer({ notice: NOTICE });
  const bus = await keyringSession();
  await withProgram(ownJournal(), { t, env: { UROKODEL_SERVER: server.url, DBUS_SESSION_BUS_ADDRESS: bus } }, async (ctx) => {
    await waitUntil(async () => (await banner(ctx.page)).includes(NOTICE.text), 'the notice from the status report', 40000);

    server.stop();
    const again = await ctx.restart();
    await linkKnown(again.page);
    await waitUntil(async () => (await banner(again.page)).includes(NOTICE.text), 'the kept notice after a restart');
    await settled(again.page);
    await screenshot(again.page, 'server-notice');
    await again.page.click('[data-act="announce-close"]');
    assert.ok(!(await banner(again.page)).includes(NOTICE.text));

    const closed = await ctx.restart();
    await linkKnown(closed.page);
    await settled(closed.page);
    assert.ok(!(await banner(closed.page)).includes(NOTICE.text), 'a closed notice stays closed');
  });
});
