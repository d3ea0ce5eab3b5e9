// Help's "О программе" with the licences shipped inside the program, and a problem report that
// reaches the author through the journal server with the program's details but no pupil's name.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { stopDisplay, settled, screenshot, toastText, waitUntil } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';
import { journalServer, keyringSession, stopChildren } from './cloud-fixture.js';

after(() => {
  stopChildren();
  stopDisplay();
});

const feedback = (data) => JSON.parse(execFileSync('python3', ['-c',
  'import json,sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(json.dumps([r[0] for r in c.execute("select body from reports where kind=\'feedback\'")]))',
  join(data, 'urokodel.sqlite')]));

test('about the program, its licences, and a problem sent to the author', { timeout: 180000 }, async (t) => {
  const server = await journalServer();
  const bus = await keyringSession();
  await withProgram(ownJournal(), { t, env: { UROKODEL_SERVER: server.url, DBUS_SESSION_BUS_ADDRESS: bus } }, async ({ page }) => {
    await page.keyboard.press('F1');
    await page.click('[data-act="about"]');
    await page.waitForSelector('.about-components');
    const rows = await page.$$eval('.about-components tbody tr', (trs) => trs.map((tr) => tr.textContent));
    assert.ok(rows.some((r) => r.includes('Qt 6') && r.includes('LGPL 3.0')), rows.join(' | '));
    await page.click('[data-act="about-licences"]');
    await page.waitForFunction(() => !document.querySelector('.about-licences').hidden);
    const licences = await page.$eval('.about-licences', (el) => el.textContent);
    assert.match(licences, /TweetNaCl\.js/);
    assert.match(licences, /SheetJS Community Edition/);
    await settled(page);
    await screenshot(page, 'about');

    await page.keyboard.press('F1');
    await page.click('[data-act="problem"]');
    await page.waitForSelector('textarea[name="problem"]');
    assert.equal(await page.$('[data-act="problem-mail"]'), null, 'no support address in the product settings');
    await page.click('[data-act="problem-send"]');
    assert.equal(await toastText(page), 'Опишите, что случилось');
    await page.type('textarea[name="problem"]', 'Не открывается карточка ученика');
    await page.type('input[name="contact"]', 'anna@example.ru');
    await settled(page);
    await screenshot(page, 'problem');
    await page.click('[data-act="problem-send"]');
    await waitUntil(async () => (await toastText(page)) === 'Отправлено автору программы. Спасибо!', 'the thanks');
    assert.equal(await page.$('textarea[name="problem"]'), null, 'the dialog closed');
  });
  const [report] = feedback(server.data).map((b) => JSON.parse(b));
  assert.equal(report.text, 'Не открывается карточка ученика');
  assert.equal(report.contact, 'anna@example.ru');
  assert.equal(report.platform, 'Linux');
  assert.match(report.diag, /^Урокодел 1\.60 \(программа для Linux\)\nФормат данных/);
  assert.doesNotMatch(JSON.stringify(report), /Аня|Петрова|Борис/);
});
