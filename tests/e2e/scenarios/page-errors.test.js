// Errors as the tutor meets them: one message for a burst, the details kept clean, and a disk
// that refuses a write and comes back.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { settled, screenshot, stopDisplay, journalFile, waitUntil, toastText, logText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));

test('two errors in a row show one message; both are listed and logged without personal data', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.evaluate(() => {
      window.__errorToasts = 0;
      // every message shown is a new text element in the toast line
      new MutationObserver((records) => {
        for (const r of records) {
          for (const n of r.addedNodes) {
            if (n.classList && n.classList.contains('toast-text') && n.textContent.startsWith('Произошла ошибка.')) window.__errorToasts++;
          }
        }
      }).observe(document.body, { childList: true, subtree: true });
      // a handler that breaks: its file field is gone
      document.querySelector('input[type=file]').remove();
      // and a disk that refuses with a message naming a student
      window.nativeSave = () => Promise.reject('нет места для «Маша Иванова», тел. 79001234567, masha@example.ru');
    });
    await page.click('[data-act="restore-pick"]');
    // the error message may lie over the card: press it where it is
    await page.$eval('.theme-card[data-choice="dark"]', (el) => el.click());
    await waitUntil(() => logText(home).includes('Сохранение: '), 'the second error in the log');
    assert.equal(await page.evaluate(() => window.__errorToasts), 1, 'one error message for both');
    const log = logText(home);
    assert.match(log, /ERROR \[интерфейс\] Действие restore-pick: TypeError: /);
    assert.match(log, /ERROR \[интерфейс\] Сохранение: нет места для «…», тел\. <число>, <почта>/);
    assert.doesNotMatch(log, /Маша|79001234567|masha@/);
    const diag = await page.$$eval('.kv', (els) => els.map((e) => `${e.querySelector('dt').textContent}: ${e.querySelector('dd').textContent}`));
    assert.ok(diag.includes('Ошибки за сеанс: 2'), diag.join(' | '));
    await page.click('details.errors summary');
    const listed = await page.$eval('details.errors pre', (el) => el.textContent);
    assert.match(listed, /Действие restore-pick[\s\S]*\n\n.*Сохранение: нет места для «…»/);
    await settled(page);
    await screenshot(page, 'page-errors');

    // The file for support: what the program is and its log, with neither the home folder nor the pupil.
    await page.click('[data-act="support-file"]');
    await page.waitForFunction(() => [...document.querySelectorAll('.toast-text')].some((t) => t.textContent.startsWith('Файл сохранён: ')));
    const shown = await page.evaluate(() => [...document.querySelectorAll('.toast-text')].map((t) => t.textContent).find((t) => t.startsWith('Файл сохранён: ')));
    assert.match(shown, /^Файл сохранён: Для поддержки \d{4}-\d\d-\d\d \d\d-\d\d\.zip$/);
    const docs = await page.evaluate(() => window.nativeInfo().then((i) => i.docs));
    const zip = `${docs}/${shown.slice('Файл сохранён: '.length)}`;
    const entries = JSON.parse(execFileSync('python3', ['-c',
      'import json,sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); print(json.dumps({n: z.read(n).decode() for n in z.namelist()}))', zip]));
    assert.deepEqual(Object.keys(entries), ['сведения.txt', 'журнал ошибок/журнал.log']);
    const about = entries['сведения.txt'];
    assert.match(about, /^Linux \S+ \(.+\)\nПрограмма: .+\nЖурнал: ~\/\.local\/share\/Urokodel\/journal\.json\n/);
    assert.match(about, /\n\nУрокодел 1\.60 \(программа для Linux\)\nФормат данных: \d+\nРазмер журнала: \d+ КБ\n/);
    assert.match(about, /Синхронизация: нет\nИИ: не подключён\n/);
    assert.match(about, /Ошибки за сеанс:\n.*Действие restore-pick/);
    assert.ok(entries['журнал ошибок/журнал.log'].includes('Сохранение: нет места'));
    for (const text of Object.values(entries)) {
      assert.ok(!text.includes(home), 'the home folder is masked');
      assert.doesNotMatch(text, /Маша|79001234567/);
    }
  }));

test('a refused write shows the red banner, is tried again, and the banner goes once it is written', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.evaluate(() => {
      window.__realSave = window.nativeSave;
      window.__refused = 0;
      window.nativeSave = () => {
        window.__refused++;
        return Promise.reject('не удалось сохранить: на диске нет места');
      };
    });
    await page.click('.theme-card[data-choice="dark"]');
    await page.waitForSelector('.banner.danger');
    assert.equal(await page.$eval('.banner.danger .banner-text', (el) => el.textContent),
      'Журнал не сохраняется на диск. Проверьте, что на диске есть место: сохранение возобновится само, как только место освободится.');
    assert.equal(await toastText(page), 'Не удалось сохранить: не удалось сохранить: на диске нет места');
    assert.equal(await page.$eval('.kv dd.bad', (el) => el.textContent), 'не работает');
    await settled(page);
    await screenshot(page, 'page-storage-failed');
    // a tried-again write, without any further change
    await page.waitForFunction(() => window.__refused >= 2, { timeout: 10000 });
    await page.evaluate(() => { window.nativeSave = window.__realSave; });
    await waitUntil(() => read(home).teacher.theme === 'dark', 'the retried write on disk', 20000);
    await page.waitForFunction(() => !document.querySelector('.banner.danger'));
  }));
