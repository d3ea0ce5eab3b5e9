// "Включить" first asks whether the cloud is already on on another device: a second computer
// joins the first one's cloud instead of starting a cloud of its own.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { stopDisplay, journalFile, waitUntil, toastText, screenshot, settled, dataDir } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';
import { journalServer, keyringSession, stopChildren } from './cloud-fixture.js';

after(() => {
  stopChildren();
  stopDisplay();
});

const names = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8')).students.map((s) => s.name).sort();
const hasKey = (home) => existsSync(join(dataDir(home), 'secrets', 'sync-key.json'));

async function press(page, selector) {
  await page.waitForSelector(selector);
  await settled(page);
  await page.click(selector);
}

async function askToEnable(page) {
  await page.click('.nav-item[data-to="data"]');
  await press(page, '.cloud-panel [data-act="cloud-enable"]');
  await page.waitForSelector('.dialog [data-act="cloud-enable-yes"]');
  await settled(page);
  return page.$$eval('.dialog p, .dialog .dialog-acts button', (els) => els.map((el) => el.textContent.trim()));
}

const waitToast = (page, text) => waitUntil(async () => (await toastText(page)) === text, `toast "${text}"`, 30000);

test('"Включить": the first computer starts the cloud, the second joins it', { timeout: 300000 }, async (t) => {
  const server = await journalServer();
  const [busA, busB] = [await keyringSession(), await keyringSession()];
  const journalB = { v: 2, teacher: { name: 'Ирина Павловна', theme: 'light' }, students: [{ id: 'st9', name: 'Вера Соколова' }] };
  const env = (bus) => ({ UROKODEL_SERVER: server.url, DBUS_SESSION_BUS_ADDRESS: bus });
  await withProgram(ownJournal(), { t, env: env(busA) }, (a) => withProgram(journalB, { t, env: env(busB) }, async (b) => {
    // with a journal server the help speaks of the cloud (and still not of a bot this build lacks)
    await a.page.keyboard.press('F1');
    await a.page.waitForSelector('#modal-root .help-topic');
    const topics = await a.page.$$eval('#modal-root .help-topic summary', (els) => els.map((e) => e.textContent));
    assert.ok(topics.includes('Облако: телефон и ссылки') && !topics.some((x) => /Telegram|ИИ/.test(x)), topics.join(' | '));
    await a.page.keyboard.press('Escape');
    const asked = await askToEnable(a.page);
    assert.ok(asked.includes('Облако уже включено на другом вашем устройстве? Тогда нажмите там «Подключить устройство» и введите код здесь'), asked.join(' | '));
    const buttons = asked.slice(-3);
    assert.deepEqual(buttons, ['Подключить к уже включённому', 'Нет, включить впервые', 'Отмена']);
    assert.equal(await a.page.evaluate(() => document.activeElement.dataset.act), 'cloud-join', 'joining is the first choice');
    await screenshot(a.page, 'cloud-enable-ask');

    // "Нет, включить впервые": this computer makes the key and starts the cloud
    await press(a.page, '.dialog [data-act="cloud-enable-yes"]');
    await waitToast(a.page, 'Облако включено');
    assert.ok(hasKey(a.home));
    await press(a.page, '[data-act="cloud-pair"]');
    await a.page.waitForSelector('.pair-code');
    const code = await a.page.$eval('.pair-code', (el) => el.textContent.trim());
    await press(a.page, '.dialog [data-act="close"]');

    // "Подключить к уже включённому": no key is made; the code joins the first computer's cloud
    await askToEnable(b.page);
    await press(b.page, '.dialog [data-act="cloud-join"]');
    await b.page.waitForSelector('.dialog input[name=code]');
    assert.equal(await b.page.$eval('.dialog h2', (el) => el.textContent), 'Подключить к облаку');
    assert.ok(!hasKey(b.home), 'no key of its own was made');
    await b.page.type('.dialog input[name=code]', code);
    await press(b.page, '.dialog [data-act="cloud-join-go"]');
    await waitToast(b.page, 'Устройство подключено к облаку');
    const all = ['Аня Петрова', 'Борис «Боря» Ким', 'Вера Соколова'];
    await waitUntil(() => JSON.stringify(names(b.home)) === JSON.stringify(all), 'both journals on B', 30000);
  }));
});
