// A save refused by a full disk: the banner says saving resumes by itself, and coming back to the
// window tries again at once.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { settled, screenshot, stopDisplay, journalFile, waitUntil } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));

test('the full-disk banner promises no restart, and the window\'s return writes at once', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.evaluate(() => {
      window.__realSave = window.nativeSave;
      window.__saves = 0;
      window.__full = true;
      window.nativeSave = (text) => {
        window.__saves++;
        return window.__full ? Promise.reject('не удалось сохранить: на диске нет места') : window.__realSave(text);
      };
    });
    await page.click('.theme-card[data-choice="dark"]');
    await page.waitForSelector('.banner.danger');
    assert.equal(await page.$eval('.banner.danger .banner-text', (el) => el.textContent),
      'Журнал не сохраняется на диск. Проверьте, что на диске есть место: сохранение возобновится само, как только место освободится.');
    await page.evaluate(() => window.scrollTo(0, 0));
    await settled(page);
    await screenshot(page, 'save-resumes-banner');

    // space freed elsewhere; the tutor comes back to the window
    const written = await page.evaluate(() => {
      window.__full = false;
      const before = window.__saves;
      window.dispatchEvent(new Event('focus'));
      return window.__saves - before;
    });
    assert.equal(written, 1, 'tried again at once, not after the pause');
    await waitUntil(() => read(home).teacher.theme === 'dark', 'the write on disk');
    await page.waitForFunction(() => !document.querySelector('.banner.danger'));
  }));
