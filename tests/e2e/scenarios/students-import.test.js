// The students' import in the window: "Импорт из Excel" → the sample table saved; each kind of
// file read through the spreadsheet library the page loads from its own server, its columns
// guessed and shown as text; a column changed; the students added with the known name and the
// repeat skipped and counted; a password-protected file refused with its reason.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { settled, screenshot, stopDisplay, waitUntil, toastText, watchCalls, calls } from '../harness.js';
import { withProgram } from '../with-program.js';
import { saved } from './lessons-fixture.js';

after(stopDisplay);

const fixtures = fileURLToPath(new URL('../../../web/test/import/fixtures/', import.meta.url));
const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const SUMMARY = 'Будет добавлено учеников: 4. Уже есть в журнале и будут пропущены: 1. Повторы имён в таблице будут пропущены: 1.';

function journal(theme) {
  return {
    v: 2,
    teacher: { name: 'Ирина Павловна', theme },
    students: [{ id: 'st1', name: 'Маша Иванова', subject: 'Английский', rate: 2000, color: '#2341A8' }],
    lessons: [],
  };
}

async function shot(page, name) {
  await settled(page);
  await screenshot(page, name);
}

async function openImport(page) {
  await page.click('[data-act="students-import"]');
  await page.waitForSelector('#modal-root input[data-change="sheet-file"]');
  assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Импорт учеников');
}

async function choose(page, path) {
  await (await page.$('#modal-root input[data-change="sheet-file"]')).uploadFile(path);
}

const summary = (page) => page.$eval('#modal-root [data-part="sheet-summary"]', (el) => el.textContent);
const addButton = (page) => page.$eval('#modal-root [data-act="sheet-add"]', (el) => [el.textContent, el.disabled]);

async function setColumn(page, col, field) {
  await page.select(`#modal-root select[data-col="${col}"]`, field);
}

for (const theme of ['light', 'dark']) {
  test(`students added from tables of every kind (${theme})`, (t) =>
    withProgram(journal(theme), { t }, async ({ page, home }) => {
      await page.click('.nav-item[data-to="students"]');
      await openImport(page);
      assert.equal(await page.$eval('#modal-root .dialog > p', (el) => el.textContent),
        'Выберите таблицу Excel (.xlsx, .xls) или CSV. Первая строка — названия столбцов: «Имя», «Предмет», «Класс», «Стоимость», «Телефон», «Родитель». Журнал сам поймёт, где что.');
      assert.ok(await page.$('#modal-root [data-act="ics-import"]'), 'the way to the calendar import stays');
      assert.equal(await page.evaluate(() => typeof window.XLSX), 'undefined', 'the library waits for the first table');
      await shot(page, `students-import-start-${theme}`);

      await watchCalls(page, 'nativeExport');
      await page.click('#modal-root [data-act="sheet-sample"]');
      await toastIs(page, 'Пример сохранён');
      const [[name, text]] = await calls(page, 'nativeExport');
      assert.equal(name, 'ученики-шаблон.csv');
      assert.ok(text.startsWith('\uFEFFИмя;Предмет;Класс;Стоимость;Телефон;Родитель;Оплачено уроков\r\n'));

      // refused with its reason, nothing shown
      const locked = join(home, 'пароль.xls');
      copyFileSync(join(fixtures, 'locked.xls'), locked);
      await choose(page, locked);
      await toastIs(page, 'Файл защищён паролем — снимите пароль в Excel и сохраните таблицу заново');
      assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Импорт учеников');

      const files = theme === 'light' ? ['students.csv', 'students-1251.csv', 'students.xls', 'students.ods', 'students.xlsx'] : ['students.xlsx'];
      for (const file of files) {
        if (file !== files[0] || theme === 'dark') {
          if (!(await page.$('#modal-root input[data-change="sheet-file"]'))) await openImport(page);
        }
        const path = join(home, file);
        copyFileSync(join(fixtures, file), path);
        await choose(page, path);
        await page.waitForSelector('#modal-root .sheet-table');
        assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Проверьте столбцы');
        assert.equal(await page.$eval('#modal-root .hint', (el) => el.textContent), `${file} · строк: 7. Если журнал не угадал столбец, выберите нужный.`);
        const guessed = await page.$$eval('#modal-root .sheet-table th select', (els) => els.map((el) => el.value));
        assert.deepEqual(guessed, ['name', 'subject', 'level', 'rate', 'phone', 'parent', '', 'start', 'link', 'notes'], file);
        const cells = await page.$$eval('#modal-root .sheet-table tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
        assert.equal(cells.length, 6);
        assert.equal(cells[0][9], 'Любит задачи <b>со звёздочкой</b>', 'a cell shown as text');
        assert.equal(cells[1][4], '380501234567', 'a long number keeps its digits');
        assert.equal(await page.$('#modal-root .sheet-table b'), null);
        assert.equal(await summary(page), SUMMARY, file);
        assert.deepEqual(await addButton(page), ['Добавить 4', false]);
        if (file !== 'students.xlsx') await page.click('#modal-root [data-act="close"]');
      }
      await shot(page, `students-import-check-${theme}`);

      // a column changed: without names nothing can be added; the second parent column taken
      await setColumn(page, 0, '');
      assert.equal(await summary(page), 'Не найдено ни одного имени. Укажите, в каком столбце имена.');
      assert.deepEqual(await addButton(page), ['Добавить 0', true]);
      await setColumn(page, 0, 'name');
      await setColumn(page, 5, '');
      await setColumn(page, 6, 'parent');
      assert.equal(await summary(page), SUMMARY);
      assert.deepEqual(await addButton(page), ['Добавить 4', false]);
      assert.equal((await saved(page, home)).students.length, 1, 'nothing added before «Добавить»');

      await page.click('#modal-root [data-act="sheet-add"]');
      await toastIs(page, 'Добавлено учеников: 4');
      await page.waitForSelector('.nav-item.active[data-to="students"]');
      const db = await saved(page, home);
      const added = db.students.slice(1);
      assert.deepEqual(added.map((s) => [s.name, s.rate, s.start, s.phone, s.parent, s.link]), [
        ['Анна Смирнова', 1500, 4, '89161234567', 'Ольга', 'https://zoom.us/j/123'],
        ['Борис Ким', 1500, 2.5, '380501234567', '', ''],
        ['Пётр Сидоров', 0, 0, '', '', ''],
        ['Дарья "Даша" Орлова', 2000, 1, '+7 (999) 000-11-22', '', ''],
      ]);
      assert.ok(added.every((s) => s.billing === 'lesson' && s.archived === false && s.id));
      await shot(page, `students-import-added-${theme}`);

      // the same table again: everyone is known now
      await openImport(page);
      await choose(page, join(home, 'students.xlsx'));
      await page.waitForSelector('#modal-root .sheet-table');
      assert.equal(await summary(page), 'Будет добавлено учеников: 0. Уже есть в журнале и будут пропущены: 6.');
      assert.deepEqual(await addButton(page), ['Добавить 0', true]);
    }));
}
