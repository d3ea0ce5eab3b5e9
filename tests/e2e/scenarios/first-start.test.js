// A new tutor on the example: what she sets for herself on the way stays when she starts her own
// journal.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { saved, setField, pressIn } from './lessons-fixture.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);

test('the theme and the text size chosen on the example survive "Начать свой журнал"', (t) =>
  withProgram(null, { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await page.click('[data-act="zoom"][data-choice="130"]');
    await page.waitForSelector('html[data-theme="dark"] [data-act="zoom"][data-choice="130"][aria-pressed="true"]');
    await page.click('[data-act="start-own"]');
    await settled(page);
    await setField(page, 'name', 'Ирина Павловна');
    await pressIn(page, 'Начать');
    await toastIs(page, 'Журнал готов. Добавьте первого ученика.');
    const db = await saved(page, home);
    assert.deepEqual([db.demo, db.students.length, db.teacher.name, db.teacher.theme], [false, 0, 'Ирина Павловна', 'dark']);
    assert.equal(await page.evaluate(() => document.documentElement.getAttribute('data-theme')), 'dark');
    assert.equal(await page.evaluate(() => document.documentElement.style.fontSize), '130%');
    await page.click('.nav-item[data-to="data"]');
    assert.equal(await page.$eval('[data-act="zoom"][data-choice="130"]', (el) => el.getAttribute('aria-pressed')), 'true');
    assert.equal(await page.$eval('.theme-card[data-choice="dark"]', (el) => el.getAttribute('aria-pressed')), 'true');
  }));
