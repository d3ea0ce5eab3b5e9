// The quick-search commands and the control centre's quick action open their dialogs.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';

after(stopDisplay);

const active = (page) => page.$eval('.nav-item.active', (el) => el.dataset.to);
const dialogTitle = (page) => page.$eval('#modal-root .dialog h2', (el) => el.textContent);

async function command(page, title) {
  await page.keyboard.down('Control');
  await page.keyboard.press('k');
  await page.keyboard.up('Control');
  await page.waitForSelector('#modal-root .search-input');
  await page.$eval('.search-input', (el, t) => {
    el.value = t;
    el.dispatchEvent(new Event('input'));
  }, title);
  assert.equal(await page.$eval('.search-item.selected .search-title', (el) => el.textContent), title);
  await page.keyboard.press('Enter');
  await page.waitForSelector('#modal-root .dialog h2');
}

test('"Новый ученик", "Новое задание" and "Новый тест" open their dialogs; "Ученик" on "Сегодня" too', (t) =>
  withProgram(ownJournal(), { t }, async ({ page }) => {
    const cases = [
      // [command, dialog title, section after]
      ['Новый ученик', 'Новый ученик', 'today'],
      ['Новое задание', 'Новое задание', 'today'],
      ['Новый тест', 'Новый тест', 'tests'],
    ];
    for (const [title, dialog, section] of cases) {
      await command(page, title);
      assert.equal(await dialogTitle(page), dialog, title);
      assert.equal(await active(page), section, title);
      await settled(page);
      if (title === 'Новый тест') await screenshot(page, 'quick-command-test');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.querySelector('#modal-root .dialog'));
      await page.click('.nav-item[data-to="today"]');
    }

    await page.click('.td-quick [data-act="td-student"]');
    await page.waitForSelector('#modal-root .dialog h2');
    assert.equal(await dialogTitle(page), 'Новый ученик');
    assert.equal(await active(page), 'today');
    assert.ok(await page.$('#modal-root .dialog input[name="name"]'));
  }));
