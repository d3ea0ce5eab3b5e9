// Years of homework: the screen draws a page of rows at a time with "Показать ещё", narrows the
// list to one pupil, and a task given to a group becomes one record per member.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, saved, journal, setField, pressIn } from './lessons-fixture.js';
import { HW_PAGE } from '../../../web/src/core/teaching/homework.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const rowCount = (page) => page.$$eval('.hw-row', (r) => r.length);
const moreHint = (page) => page.evaluate(() => {
  const h = document.querySelector('.hw-more .hint');
  return h ? h.textContent.trim() : null;
});
const tabCount = (page, choice) => page.$eval(`[data-act="hw-filter"][data-choice="${choice}"] .count`, (c) => Number(c.textContent));
const rowNames = (page) => page.$$eval('.hw-row .hint', (hs) => [...new Set(hs.map((h) => h.textContent.split(' · ')[0]))]);

// 1,500 tasks over three pupils: every third checked, the rest given with a deadline ahead.
const PER = { st1: 900, st2: 400, st3: 200 };
function seeded() {
  const homework = [];
  for (const [sid, n] of Object.entries(PER)) {
    for (let i = 0; i < n; i++) {
      const checked = i % 3 === 0;
      homework.push({ id: `${sid}-h${i}`, studentId: sid, title: `Упражнение ${i + 1}\nстр. ${i % 200}`, due: day(checked ? -1 - (i % 700) : 1 + (i % 30)),
        status: checked ? 'checked' : 'assigned', grade: checked ? '5' : '', comment: '' });
    }
  }
  return journal({ homework });
}
const open = (n) => n - Math.ceil(n / 3);

test('homework: a page of rows at a time, the pupil filter, a task for a group', async (t) => {
  await withProgram(seeded(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="homework"]');
    await page.waitForSelector('.hw-row');
    const openAll = open(PER.st1) + open(PER.st2) + open(PER.st3);
    assert.equal(await tabCount(page, 'open'), openAll);
    assert.equal(await rowCount(page), HW_PAGE, 'one page drawn');
    assert.equal(await moreHint(page), `Показано ${HW_PAGE} из ${openAll}`);
    await page.evaluate(() => document.querySelector('.hw-more').scrollIntoView({ block: 'end' }));
    await screenshot(page, 'homework-more-light');
    await page.click('[data-act="hw-more"]');
    await waitUntil(async () => (await rowCount(page)) === 2 * HW_PAGE, 'the next page added');
    assert.equal(await moreHint(page), `Показано ${2 * HW_PAGE} из ${openAll}`);

    // another tab starts from one page again
    await page.click('[data-act="hw-filter"][data-choice="all"]');
    await waitUntil(async () => (await rowCount(page)) === HW_PAGE, 'one page of "Все"');
    assert.equal(await tabCount(page, 'all'), 1500);

    // one pupil: the list and every count narrowed to her
    assert.deepEqual(await page.$$eval('select[data-change="hw-pupil"] option', (o) => o.map((x) => x.textContent)),
      ['Все ученики', 'Аня Петрова', 'Борис Ким', 'Вера Смирнова']);
    await page.select('select[data-change="hw-pupil"]', 'st3');
    await waitUntil(async () => (await tabCount(page, 'all')) === PER.st3, 'the counts of one pupil');
    assert.equal(await tabCount(page, 'open'), open(PER.st3));
    assert.deepEqual(await rowNames(page), ['Вера Смирнова']);
    assert.equal(await rowCount(page), HW_PAGE);
    await page.click('[data-act="hw-more"]');
    await waitUntil(async () => (await rowCount(page)) === PER.st3, 'the rest of her tasks');
    assert.equal(await page.$('[data-act="hw-more"]'), null, 'nothing more to show');
    await page.evaluate(() => window.scrollTo(0, 0));
    await settled(page);
    await screenshot(page, 'homework-many-light');

    // the filter is kept while going elsewhere and back
    await page.click('.nav-item[data-to="today"]');
    await page.click('.nav-item[data-to="homework"]');
    await page.waitForSelector('.hw-row');
    assert.equal(await page.$eval('select[data-change="hw-pupil"]', (s) => s.value), 'st3');

    // a task for the group: one record for each member
    await page.click('[data-act="hw-new"]');
    await page.waitForSelector('#modal-root [name="sid"]');
    assert.deepEqual(await page.$$eval('#modal-root [name="sid"] optgroup option', (o) => o.map((x) => x.textContent)),
      ['Группа «Английский 7А» (2 ученика)']);
    await page.select('#modal-root [name="sid"]', 'g:gr1');
    const shownButtons = () => page.$$eval('#modal-root .dialog-acts .btn', (bs) => bs.filter((b) => b.offsetParent).map((b) => b.textContent.trim()));
    assert.deepEqual(await shownButtons(), ['Отмена', 'Выдать'], 'a message is for one student');
    await page.select('#modal-root [name="sid"]', 'st1');
    assert.deepEqual(await shownButtons(), ['Отмена', 'Выдать и написать', 'Выдать']);
    await page.select('#modal-root [name="sid"]', 'g:gr1');
    await setField(page, 'text', 'Выучить слова 12–20');
    await settled(page);
    await screenshot(page, 'homework-group-light');
    await pressIn(page, 'Выдать');
    await toastIs(page, 'Задание выдано группе «Английский 7А», учеников: 2');
    const given = (await saved(page, home)).homework.filter((h) => h.title === 'Выучить слова 12–20');
    assert.deepEqual(given.map((h) => [h.studentId, h.status, h.due]), [['st2', 'assigned', day(3)], ['st3', 'assigned', day(3)]]);
    assert.notEqual(given[0].id, given[1].id);
    await waitUntil(async () => (await tabCount(page, 'all')) === PER.st3 + 1, 'hers in the list');

    // everyone again, in the dark theme
    await page.select('select[data-change="hw-pupil"]', '');
    await waitUntil(async () => (await tabCount(page, 'all')) === 1502, 'everyone\'s counts');
    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await page.click('.nav-item[data-to="homework"]');
    await page.waitForSelector('.hw-row');
    await settled(page);
    await screenshot(page, 'homework-many-dark');
    await page.click('[data-act="hw-new"]');
    await page.waitForSelector('#modal-root [name="sid"]');
    await page.select('#modal-root [name="sid"]', 'g:gr1');
    await settled(page);
    await screenshot(page, 'homework-group-dark');
  });
});
