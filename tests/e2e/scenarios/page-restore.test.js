// Copies by hand: saving one, restoring one, and what a journal that did not open becomes.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, writeFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { settled, screenshot, stopDisplay, journalFile, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));

// Every file under a folder, the browser profile left out.
function filesUnder(dir) {
  const out = [];
  for (const name of readdirSync(dir)) {
    const p = join(dir, name);
    if (name === 'webview') continue;
    if (statSync(p).isDirectory()) out.push(...filesUnder(p));
    else out.push(p);
  }
  return out;
}

async function pickFile(page, path) {
  const input = await page.$('input[type=file][data-change="restore-file"]');
  await input.uploadFile(path);
}

test('a copy saved by hand is restored from its file', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home, restart }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.click('[data-act="backup-save"]');
    await waitUntil(async () => (await toastText(page)) === 'Копия сохранена: Документы › Урокодел', 'the toast');
    await waitUntil(() => read(home).lastBackup !== null, 'lastBackup on disk');
    const copy = filesUnder(home).find((f) => /урокодел-\d{4}-\d\d-\d\d-\d\d-\d\d\.json$/.test(f));
    assert.ok(copy, 'the copy file');
    assert.equal(JSON.parse(readFileSync(copy, 'utf8')).students.length, 2);
    assert.match(readFileSync(copy, 'utf8'), /^\{\n "v": 2,/, 'indented by one blank');
    // the journal moves on; the copy stays as it was
    await page.click('[data-act="wipe"]');
    await page.click('[data-act="wipe"]');
    await waitUntil(() => read(home).students.length === 0, 'the wipe on disk');

    ({ page } = await restart());
    await page.click('.nav-item[data-to="data"]');
    await pickFile(page, copy);
    await page.waitForSelector('.dialog');
    assert.equal(await page.$eval('.dialog h2', (el) => el.textContent), 'Восстановить копию?');
    assert.equal(await page.$eval('.dialog p', (el) => el.textContent.replace(/\s+/g, ' ')),
      'В файле: учеников 2, уроков 3, оплат 1. Текущие данные в этом браузере будут заменены.');
    await settled(page);
    await screenshot(page, 'page-restore-dialog');
    await page.click('.dialog [data-act="restore-go"]');
    await waitUntil(() => read(home).students.length === 2, 'the copy on disk');
    assert.equal(await toastText(page), 'Копия восстановлена');
    assert.equal(await page.$eval('.nav-item.active', (el) => el.dataset.to), 'today');
  }));

test('a file that is not a copy, or is from a newer program, is refused with its reason', (t) =>
  withProgram(ownJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    const other = join(home, 'список.json');
    writeFileSync(other, '[1, 2, 3]');
    await pickFile(page, other);
    await waitUntil(async () => (await toastText(page)) === 'Это не файл копии журнала', 'the refusal');
    const newer = join(home, 'новее.json');
    writeFileSync(newer, JSON.stringify({ v: 3, students: [] }));
    await pickFile(page, newer);
    await waitUntil(async () => (await toastText(page))
      === 'Журнал сохранён более новой версией программы. Обновите программу на этом компьютере.', 'the newer message');
    assert.equal(await page.$('.dialog'), null);
    assert.equal(read(home).students.length, 2);
  }));

test('a journal from a newer program is kept as a copy before a restore writes over it', async (t) => {
  const newer = JSON.stringify({ v: 3, teacher: { name: 'Из будущего' }, students: [{ id: 'z', name: 'Зоя' }], future: true });
  await withProgram(newer, { t }, async ({ page, home }) => {
    assert.match(await page.$eval('.banner.danger', (el) => el.textContent.replace(/\s+/g, ' ')),
      /Не удалось открыть журнал\. Журнал сохранён более новой версией программы\. Обновите программу на этом компьютере\. Ваши данные не тронуты\./);
    await page.click('.nav-item[data-to="data"]');
    const copy = join(home, 'копия.json');
    writeFileSync(copy, JSON.stringify(ownJournal()));
    await pickFile(page, copy);
    await page.waitForSelector('.dialog [data-act="restore-go"]');
    await page.click('.dialog [data-act="restore-go"]');
    await waitUntil(() => read(home).students.length === 2, 'the copy on disk');
    assert.equal(await page.$('.banner.danger'), null, 'the block is lifted');
    const kept = filesUnder(home).filter((f) => f !== journalFile(home) && readFileSync(f, 'utf8') === newer);
    assert.equal(kept.length, 1, 'the newer journal is kept once: ' + kept.join(', '));
  });
});

test('restoring over a damaged journal never destroys the damaged file', async (t) => {
  const damaged = '{"v":2,"students":[{"id":"a","name":"Аня"';
  await withProgram(damaged, { t }, async ({ page, home }) => {
    await page.click('.banner.danger [data-to="data"]');
    const copy = join(home, 'копия.json');
    writeFileSync(copy, JSON.stringify(ownJournal()));
    await pickFile(page, copy);
    await page.waitForSelector('.dialog [data-act="restore-go"]');
    await page.click('.dialog [data-act="restore-go"]');
    await waitUntil(async () => (await toastText(page)) === 'Копия восстановлена', 'the restore');
    await page.evaluate(() => window.__beforeClose());
    assert.equal(read(home).students.length, 2);
    // The store kept the damaged file beside the other copies before writing over it.
    const withDamaged = filesUnder(home).filter((f) => readFileSync(f, 'utf8') === damaged);
    assert.equal(withDamaged.length, 1, 'the damaged text is on disk once: ' + withDamaged.join(', '));
    assert.match(withDamaged[0], /Автокопии\/журнал-конфликт-[\d-]+\.json$/);
  });
});
