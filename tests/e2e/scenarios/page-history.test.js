// The journal's history on this computer: daily records, copies by hand and returns.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { settled, screenshot, stopDisplay, journalFile, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));
const rows = (page) => page.$$eval('#hist-panel tbody tr', (trs) => trs.map((tr) => ({
  id: tr.querySelector('[data-act="hist-return"]').dataset.id,
  tag: (tr.querySelector('.tag') || {}).textContent || '',
})));

test('a day record appears after start; a copy by hand can be returned to, and so can the journal before it', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.waitForFunction(() => /Копий пока нет|Когда/.test(document.getElementById('hist-panel').textContent));
    await waitUntil(async () => (await rows(page)).some((r) => r.id.startsWith('day:')), 'the day record', 30000);

    await page.click('[data-act="hist-save"]');
    await waitUntil(async () => (await rows(page)).some((r) => r.tag === 'вручную'), 'the manual record');
    assert.equal(await toastText(page), 'Копия сохранена');

    await page.click('.theme-card[data-choice="dark"]');
    await waitUntil(() => read(home).teacher.theme === 'dark', 'the change on disk');

    const manual = (await rows(page)).find((r) => r.tag === 'вручную');
    const back = `[data-act="hist-return"][data-id="${manual.id}"]`;
    await page.click(back);
    assert.equal(await page.$eval(back, (el) => el.textContent), 'Вернуть журнал?');
    await page.click(back);
    await waitUntil(() => read(home).teacher.theme === 'light', 'the copy on disk');
    assert.match(await toastText(page), /^Журнал возвращён к \d+ \S+, \d\d:\d\d\. Прежний — в истории «до возврата»$/);
    const feed = read(home).feed;
    assert.match(feed[0].text, /^Журнал возвращён к копии от \d+ \S+ \d\d:\d\d$/);
    assert.equal(feed[0].kind, 'sync');
    await waitUntil(async () => (await rows(page)).some((r) => r.tag === 'до возврата'), 'the before record');
    await settled(page);
    await screenshot(page, 'page-history');

    // the journal before the return is itself a copy to return to
    const before = (await rows(page)).find((r) => r.tag === 'до возврата');
    const again = `[data-act="hist-return"][data-id="${before.id}"]`;
    await page.click(again);
    await page.click(again);
    await waitUntil(() => read(home).teacher.theme === 'dark', 'the journal before the return');
  }));

test('a new day record pushes out the oldest day record only, never a manual or before one', (t) =>
  withProgram(ownJournal(), { t }, async ({ page }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.waitForFunction(() => /Копий пока нет|Когда/.test(document.getElementById('hist-panel').textContent));
    // thirty earlier days, one copy by hand and one journal before a return, all older than any day
    await page.evaluate(() => new Promise((resolve, reject) => {
      const req = indexedDB.open('ud-history', 1);
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(['snap', 'json'], 'readwrite');
        const put = (id, kind, at) => {
          tx.objectStore('snap').put({ id, kind, at, size: 2, counts: { students: 0, lessons: 0, payments: 0, homework: 0 } });
          tx.objectStore('json').put('{"v":2}', id);
        };
        const DAY = 86400000;
        const now = Date.now();
        put('man:1', 'manual', now - 90 * DAY);
        put('before:1', 'before', now - 91 * DAY);
        for (let i = 1; i <= 30; i++) put(`day:old-${i}`, 'day', now - i * DAY);
        tx.oncomplete = () => resolve();
        tx.onerror = () => reject(tx.error);
      };
    }));
    const ids = () => page.evaluate(() => new Promise((resolve) => {
      indexedDB.open('ud-history', 1).onsuccess = (ev) => {
        ev.target.result.transaction('snap').objectStore('snap').getAllKeys().onsuccess = (e) => resolve(e.target.result);
      };
    }));
    await waitUntil(async () => (await ids()).some((id) => id.startsWith('day:2')), "today's record", 30000);
    const now = await ids();
    assert.equal(now.filter((id) => id.startsWith('day:')).length, 30);
    assert.ok(!now.includes('day:old-30'), 'the oldest day is gone');
    assert.ok(now.includes('day:old-29'));
    assert.ok(now.includes('man:1') && now.includes('before:1'));
  }));

test('"Начать свой журнал" leaves the example in the history and can be undone', (t) =>
  withProgram(null, { t }, async ({ page, home }) => {
    await waitUntil(() => read(home).demo === true, 'the example on disk');
    const example = readFileSync(journalFile(home), 'utf8');
    await page.click('[data-act="start-own"]');
    await page.type('.dialog input[name=name]', '  Мария Ивановна  ');
    await page.keyboard.press('Enter');
    await waitUntil(() => read(home).demo === false, 'the new journal on disk');
    const own = read(home);
    assert.equal(own.teacher.name, 'Мария Ивановна');
    assert.equal(own.students.length, 0);
    assert.equal(await toastText(page), 'Журнал готов. Добавьте первого ученика.');
    assert.equal(await page.$eval('.nav-item.active', (el) => el.dataset.to), 'today');
    assert.equal(await page.$('.banner.example'), null);
    await page.click('.toast-act');
    await waitUntil(() => readFileSync(journalFile(home), 'utf8') === example, 'the example back on disk');
    await page.click('.nav-item[data-to="data"]');
    await waitUntil(async () => (await rows(page)).some((r) => r.tag === 'до нового журнала'), 'the before record');
  }));
