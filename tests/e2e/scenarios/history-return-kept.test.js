// A return to a history copy replaces the journal only once the journal it replaces is kept.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { screenshot, settled, stopDisplay, journalFile, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));
const records = (page) => page.$$eval('#hist-panel [data-act="hist-return"]', (bs) => bs.map((b) => b.dataset.id));

test('a return whose "before" record cannot be written replaces nothing and says so', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.waitForFunction(() => /Копий пока нет|Когда/.test(document.getElementById('hist-panel').textContent));
    await page.click('[data-act="hist-save"]');
    await waitUntil(async () => (await records(page)).some((id) => id.startsWith('man:')), 'the manual record');
    const manual = (await records(page)).find((id) => id.startsWith('man:'));

    await page.click('.theme-card[data-choice="dark"]');
    await waitUntil(() => read(home).teacher.theme === 'dark', 'the change on disk');
    const before = readFileSync(journalFile(home), 'utf8');

    // the history store stops taking records (a full disk does this to IndexedDB)
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = () => {
        throw new DOMException('место закончилось', 'QuotaExceededError');
      };
    });
    const back = `[data-act="hist-return"][data-id="${manual}"]`;
    await page.click(back);
    await page.click(back);
    await waitUntil(async () => (await toastText(page)) !== null, 'the toast');
    assert.equal(await toastText(page), 'Не получилось сохранить текущий журнал в историю — возврат отменён');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme || ''), 'dark');
    assert.equal(readFileSync(journalFile(home), 'utf8'), before, 'the journal on disk is untouched');
    assert.ok(!(await records(page)).some((id) => id.startsWith('before:')), 'no record claims to be the journal before');
    await settled(page);
    await screenshot(page, 'history-return-kept');
  }));
