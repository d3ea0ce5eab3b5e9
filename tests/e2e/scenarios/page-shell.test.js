// The frame every screen lives in: sections, kept section and theme, keys, search, dialogs.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { settled, screenshot, stopDisplay, journalFile, waitUntil } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';

after(stopDisplay);

const active = (page) => page.$eval('.nav-item.active', (el) => el.dataset.to);
const heading = (page) => page.$eval('#main h1', (el) => el.textContent);
const dialogTitle = (page) => page.evaluate(() => {
  const h = document.querySelector('#modal-root .dialog h2, #modal-root .search-input');
  return h ? h.textContent || h.getAttribute('placeholder') : null;
});

async function chord(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

test('sections switch by press and by Ctrl+digit; the section is kept; a lost one opens "Сегодня"', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, restart }) => {
    assert.equal(await active(page), 'today');
    await page.click('.nav-item[data-to="chat"]');
    assert.equal(await heading(page), 'Чат');
    assert.match(await page.$eval('#main', (el) => el.textContent), /Раздел появится позже/);
    await chord(page, '9');
    assert.equal(await active(page), 'school');
    await chord(page, '6');
    assert.equal(await heading(page), 'Статистика');

    ({ page } = await restart());
    assert.equal(await active(page), 'stats', 'kept on this computer');
    await page.evaluate(() => localStorage.setItem('urokodel-v1-view', 'nosuchsection'));

    ({ page } = await restart());
    assert.equal(await active(page), 'today');
  }));

test('the theme survives a restart and is on the page before its first paint', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home, restart }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await waitUntil(() => JSON.parse(readFileSync(journalFile(home), 'utf8')).teacher.theme === 'dark', 'the theme on disk');

    ({ page } = await restart());
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
    // what the root element carried when the body first appeared, before anything could be painted
    await page.evaluateOnNewDocument(() => {
      new MutationObserver((_, obs) => {
        if (!document.body) return;
        window.__themeAtBody = document.documentElement.getAttribute('data-theme');
        obs.disconnect();
      }).observe(document, { childList: true, subtree: true });
    });
    await page.reload();
    await page.waitForFunction(() => document.body && document.body.dataset.booted === '1');
    assert.equal(await page.evaluate(() => window.__themeAtBody), 'dark');
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(18, 21, 27)');
  }));

test('keys: Escape closes, Ctrl+K replaces any dialog, the rest wait while a dialog is open', (t) =>
  withProgram(ownJournal(), { t }, async ({ page }) => {
    await page.keyboard.press('F1');
    assert.equal(await dialogTitle(page), 'Справка');
    // without a journal server, the bot or the assistant in this build, the help does not speak of them
    const topics = await page.$$eval('#modal-root .help-topic summary', (els) => els.map((e) => e.textContent));
    assert.ok(topics.includes('Горячие клавиши') && !topics.some((x) => /ИИ|Облако|Telegram/.test(x)), topics.join(' | '));
    await chord(page, 'n');
    await chord(page, '3');
    assert.equal(await active(page), 'today', 'no shortcut acts under a dialog');
    await chord(page, 'k');
    assert.equal(await dialogTitle(page), 'Ученик, телефон, задание, тест или действие');
    await page.keyboard.press('Escape');
    assert.equal(await dialogTitle(page), null);
    await page.keyboard.press('/');
    assert.ok(await dialogTitle(page));
    await page.keyboard.press('Escape');
    await chord(page, 'o');
    assert.equal(await dialogTitle(page), 'Записать оплату', 'Ctrl+O');
    await page.keyboard.press('Escape');
    await chord(page, 'n');
    assert.equal(await dialogTitle(page), 'Новый урок', 'Ctrl+N');
  }));

test('quick search finds by three digits of a phone and opens the student', (t) =>
  withProgram(ownJournal(), { t }, async ({ page }) => {
    await chord(page, 'k');
    const found = () => page.$$eval('.search-item .search-title', (els) => els.map((e) => e.textContent));
    assert.deepEqual((await found()).slice(0, 2), ['Аня Петрова', 'Борис «Боря» Ким']);
    await page.keyboard.type('900');
    assert.deepEqual(await found(), ['Аня Петрова']);
    await page.keyboard.press('Backspace');
    assert.deepEqual(await found(), [], '"90": two digits search names only');
    assert.equal(await page.$eval('.search-empty', (el) => el.textContent), 'Ничего не нашлось.');
    await page.$eval('.search-input', (el) => { el.value = 'копию'; el.dispatchEvent(new Event('input')); });
    assert.deepEqual(await found(), ['Сохранить копию журнала']);
    await page.$eval('.search-input', (el) => { el.value = 'боря'; el.dispatchEvent(new Event('input')); });
    await page.keyboard.press('Enter');
    assert.equal(await heading(page), 'Борис «Боря» Ким');
    assert.equal(await active(page), 'students');
  }));

test('an armed button left alone returns to its text; the next press only arms it again', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    const label = () => page.$eval('[data-act="wipe"]', (el) => el.textContent);
    await page.click('[data-act="wipe"]');
    assert.equal(await label(), 'Удалить без возврата?');
    await page.waitForFunction(() => document.querySelector('[data-act="wipe"]').textContent === 'Удалить все данные', { timeout: 6000 });
    await page.click('[data-act="wipe"]');
    assert.equal(await label(), 'Удалить без возврата?');
    assert.equal(JSON.parse(readFileSync(journalFile(home), 'utf8')).students.length, 2);
  }));

test('on a narrow window the sections move to a bottom bar; "Ещё" counts what it hides', (t) =>
  withProgram(ownJournal(), { t, viewport: { width: 760, height: 900 } }, async ({ page }) => {
    await page.waitForFunction(() => getComputedStyle(document.getElementById('nav')).position === 'fixed');
    const visible = await page.$$eval('.nav-item', (els) => els.filter((e) => e.offsetParent).map((e) => e.textContent.trim().replace(/\d+$/, '')));
    assert.deepEqual(visible, ['Сегодня', 'Расписание', 'Ученики', 'Оплаты', 'Ещё']);
    assert.equal(await page.$eval('[data-act="more"] .badge', (el) => el.textContent), '1', 'the handed-in homework');
    await settled(page);
    await screenshot(page, 'page-narrow');
    await page.click('[data-act="more"]');
    assert.equal(await dialogTitle(page), 'Ещё');
    await settled(page);
    await screenshot(page, 'page-narrow-more');
    await page.click('.tile[data-to="homework"]');
    assert.equal(await dialogTitle(page), null);
    assert.equal(await heading(page), 'Домашние задания');
    assert.equal(await page.$eval('[data-act="more"]', (el) => el.classList.contains('active')), true);
  }));

test('"Как в системе" follows the system while the page is open', async (t) => {
  const own = ownJournal();
  own.teacher.theme = 'auto';
  await withProgram(own, { t }, async ({ page }) => {
    const theme = () => page.evaluate(() => document.documentElement.dataset.theme);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    assert.equal(await theme(), 'light');
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    await waitUntil(async () => (await theme()) === 'dark', 'the dark theme');
  });
});
