// A report to the parents too long for a WhatsApp or Telegram link reaches the chat by the clipboard.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';

after(stopDisplay);

const today = () => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

const journal = () => ({
  v: 2,
  teacher: { name: 'Ирина Павловна', theme: 'light' },
  students: [{ id: 'st1', name: 'Аня Петрова', subject: 'Математика', phone: '8 (900) 111-22-33', parent: 'Ольга', rate: 1500 }],
  lessons: [{ id: 'l1', studentId: 'st1', date: today(), time: '16:00', status: 'planned' }],
});

// About 1,200 letters: a thorough report, and far more than a link can carry.
const LONG = Array.from({ length: 30 }, (_, i) => `${i + 1}. Разобрали задачу на проценты.`).join('\n');

test('a long report: the chat opens without the text, which waits on the clipboard', (t) =>
  withProgram(journal(), { t }, async ({ page }) => {
    await page.click('.nav-item[data-to="schedule"]');
    await page.click('.week-entry[data-lesson="l1"]');
    await page.waitForSelector('[data-act="lesson-conduct"]');
    await page.click('[data-act="lesson-conduct"]');
    await page.waitForSelector('.dialog.chain');
    await page.click('[data-act="ch-done"]');
    await page.waitForSelector('.share-one', { timeout: 10000 });

    await page.evaluate(() => {
      window.__opened = [];
      window.nativeOpen = (url) => {
        window.__opened.push(url);
        return Promise.resolve(null);
      };
    });
    await page.$eval('.share-text', (el, text) => {
      el.value = text;
    }, LONG);
    for (const [button, url] of [['share-wa', 'https://wa.me/79001112233'], ['share-tg', 'https://t.me/share/url?url=%20']]) {
      await page.evaluate(() => navigator.clipboard.writeText('прежнее'));
      await page.click(`[data-act="${button}"]`);
      await waitUntil(async () => (await page.evaluate(() => window.__opened.length)) > 0, 'the chat opened');
      assert.deepEqual(await page.evaluate(() => window.__opened.splice(0)), [url], button);
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), LONG, button);
      assert.equal(await toastText(page), 'Текст скопирован — вставьте его в чат', button);
    }

    // a short one still rides in the link, with nothing put on the clipboard
    await page.$eval('.share-text', (el) => {
      el.value = 'Коротко';
    });
    await page.evaluate(() => navigator.clipboard.writeText('прежнее'));
    await page.click('[data-act="share-wa"]');
    await waitUntil(async () => (await page.evaluate(() => window.__opened.length)) > 0, 'the chat opened');
    assert.deepEqual(await page.evaluate(() => window.__opened), ['https://wa.me/79001112233?text=%D0%9A%D0%BE%D1%80%D0%BE%D1%82%D0%BA%D0%BE']);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'прежнее');
    await settled(page);
    await screenshot(page, 'report-share-long');
  }));
