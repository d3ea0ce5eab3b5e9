// Saving as the tutor meets it: one write per action, undo, a failed load that writes nothing.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import { settled, screenshot, stopDisplay, journalFile, waitUntil, watchCalls, calls, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';
import { owingCount } from '../../../web/src/core/money/balance.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));

test('a first start opens the example, saved once, with its banner and counters', (t) =>
  withProgram(null, { t }, async ({ page, home }) => {
    await waitUntil(() => existsSync(journalFile(home)), 'the example on disk');
    const saved = read(home);
    assert.equal(saved.demo, true);
    assert.equal(saved.students.length, 5);
    assert.match(await page.$eval('.banner.example', (el) => el.textContent), /Это пример с выдуманными учениками/);
    assert.equal(await page.$eval('.brand-sub', (el) => el.textContent), saved.teacher.name);
    // the example has one lesson left unmarked and one homework handed in
    assert.equal(await page.$eval('.nav-item[data-to="today"] .badge', (el) => el.textContent), '1');
    assert.equal(await page.$eval('.nav-item[data-to="homework"] .badge', (el) => el.textContent), '1');
    // students at 0 or in debt, by the same rule the page uses
    const owing = owingCount(saved);
    assert.ok(owing > 0, 'the example has a student who owes');
    assert.equal(await page.$eval('.nav-item[data-to="students"] .badge', (el) => el.textContent), String(owing));
    assert.equal(await page.title(), 'Урокодел');
  }));

test('ten changes in one action reach the disk as one write carrying the last', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    await watchCalls(page, 'nativeSave');
    await page.evaluate(() => {
      const choices = ['dark', 'light', 'sched', 'auto', 'dark', 'light', 'dark', 'auto', 'light', 'sched'];
      for (const c of choices) document.querySelector(`.theme-card[data-choice="${c}"]`).click();
    });
    await waitUntil(async () => (await calls(page, 'nativeSave')).length > 0, 'the write');
    await waitUntil(() => read(home).teacher.theme === 'sched', 'the journal on disk');
    const writes = await calls(page, 'nativeSave');
    assert.equal(writes.length, 1);
    assert.equal(JSON.parse(writes[0][0]).teacher.theme, 'sched');
  }));

test('"Отменить" within eight seconds brings the journal back exactly; then the offer is gone', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    // the journal as the page writes it, before the change
    await page.click('.theme-card[data-choice="dark"]');
    await waitUntil(() => read(home).teacher.theme === 'dark', 'the first save');
    const before = readFileSync(journalFile(home), 'utf8');

    await page.click('[data-act="wipe"]');
    assert.equal(await page.$eval('[data-act="wipe"]', (el) => el.textContent), 'Удалить без возврата?');
    await page.click('[data-act="wipe"]');
    await waitUntil(() => read(home).students.length === 0, 'the wipe on disk');
    assert.equal(await toastText(page), 'Данные удалены');
    await settled(page);
    await screenshot(page, 'page-undo-offer');
    await page.click('.toast-act');
    await waitUntil(() => readFileSync(journalFile(home), 'utf8') === before, 'the journal back on disk');
    assert.equal(await toastText(page), 'Отменено');

    // a second wipe: the offer lasts eight seconds and not longer
    await page.evaluate(() => {
      window.__toastTimes = [];
      const box = document.querySelector('.toast');
      new MutationObserver(() => {
        const btn = box.querySelector('.toast-act');
        window.__toastTimes.push([performance.now(), !box.hidden && Boolean(btn)]);
      }).observe(box, { attributes: true, childList: true, subtree: true });
    });
    await page.click('[data-act="wipe"]');
    await page.click('[data-act="wipe"]');
    await page.waitForFunction(() => document.querySelector('.toast').hidden, { timeout: 15000 });
    const times = await page.evaluate(() => window.__toastTimes);
    const shown = times.find(([, withButton]) => withButton);
    const gone = times.findLast(([, withButton]) => !withButton);
    assert.ok(shown && gone, JSON.stringify(times));
    const lasted = gone[0] - shown[0];
    assert.ok(lasted >= 7900 && lasted < 9500, `the offer lasted ${lasted} ms`);
    assert.equal(await page.$('.toast-act'), null);
    assert.equal(read(home).students.length, 0, 'the wipe stays');
  }));

test('a damaged journal opens empty with the red banner, and nothing is ever written', (t) =>
  withProgram('{"v":2,"students":[', { t }, async ({ page, home, stop }) => {
    const banner = await page.$eval('.banner.danger', (el) => el.textContent.replace(/\s+/g, ' ').trim());
    assert.match(banner, /^Не удалось открыть журнал\. .+\. Ваши данные не тронуты\. Восстановите копию в разделе «Данные»\./);
    await watchCalls(page, 'nativeSave');
    await page.click('.banner.danger [data-to="data"]');
    assert.equal(await page.$eval('.nav-item.active', (el) => el.dataset.to), 'data');
    await settled(page);
    await screenshot(page, 'page-blocked');
    await page.click('.theme-card[data-choice="dark"]');
    // the theme's redraw replaces the buttons: press the one in the document now
    await page.evaluate(() => document.querySelector('[data-act="hist-save"]').click());
    await page.evaluate(() => window.__beforeClose());
    assert.deepEqual(await calls(page, 'nativeSave'), []);
    assert.equal(await page.$eval('.kv dd.bad', (el) => el.textContent), 'не работает');
    await stop();
    assert.equal(readFileSync(journalFile(home), 'utf8'), '{"v":2,"students":[');
  }));
