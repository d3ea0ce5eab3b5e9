// "Статистика" in the window: the figures, the chart in both modes with its table, the tax panel
// and the deduction dialog.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { saved, setField, pressIn, day } from './lessons-fixture.js';
import { synthJournal } from '../../../bench/synth/journal.js';
import { moneyJournal, screenPages } from './money-fixture.js';
import { looks } from './looks.js';

after(stopDisplay);

const texts = (page, sel) => page.$$eval(sel, (els) => els.map((el) => el.textContent.replace(/\s+/g, ' ').trim()));

test('"Статистика": figures, the chart in both modes, the table, the deduction', (t) =>
  withProgram(moneyJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="stats"]');
    await page.waitForSelector('.stats .tile-money');
    assert.deepEqual(await texts(page, '.stats .tile-money .tile-title'), ['Получено оплат за месяц', 'Заработано уроками', 'Прогноз на месяц', 'Пропуски за 3 месяца']);
    assert.equal((await texts(page, '.st-cell')).length, 8);
    assert.equal((await texts(page, '.cols .col')).length, 12);
    await settled(page);
    await screenPages(page, 'stats');
    await looks(page, 'stats-looks-top');
    await page.evaluate(() => document.querySelector('.cols').scrollIntoView());
    await looks(page, 'stats-looks-chart');
    await page.evaluate(() => window.scrollTo(0, 0));

    await page.click('[data-act="stats-chart"][data-mode="lessons"]');
    await page.waitForFunction(() => document.querySelector('.stats h2').textContent !== '' && [...document.querySelectorAll('.stats h2')].some((h) => h.textContent === 'Проведено уроков по месяцам'));
    await page.click('details.st-months summary');
    const rows = await texts(page, '.st-months tbody tr');
    assert.equal(rows.length, 12);

    await page.click('[data-act="tax-bonus"]');
    await page.waitForSelector('#modal-root [name="bonus"]');
    await setField(page, 'bonus', '7 500,50 ₽');
    await pressIn(page, 'Сохранить');
    await waitUntil(async () => (await toastText(page)) === 'Сохранено', 'the message «Сохранено»');
    assert.equal((await saved(page, home)).teacher.taxBonus, 7500.5);
    assert.match((await texts(page, '[data-act="tax-bonus"]'))[0], /^Вычет: 7\s501 ₽$/);
    await settled(page);
    await screenshot(page, 'stats-lessons');

    // the tax mode chosen in the profile on «Данные»: the simplified tax has its quarter rows,
    // "Не считать" has no panel
    const heads = () => texts(page, '.stats .panel h2');
    for (const [label, want] of [['ИП, УСН 6%', 'Налог: УСН 6%'], ['Не считать', null], ['Самозанятый (НПД)', 'Налог самозанятого']]) {
      await page.click('.nav-item[data-to="data"]');
      await page.waitForSelector('[data-change="tax-mode"]');
      await page.evaluate((l) => {
        const sel = document.querySelector('[data-change="tax-mode"]');
        sel.value = [...sel.options].find((o) => o.textContent === l).value;
        sel.dispatchEvent(new Event('change', { bubbles: true }));
      }, label);
      await waitUntil(async () => (await toastText(page)) === `Налог: ${label}`, `the message «Налог: ${label}»`);
      await page.click('.nav-item[data-to="stats"]');
      await page.waitForSelector('.stats .tile-money');
      const h = await heads();
      assert.equal(h.some((x) => x.startsWith('Налог')), want !== null, h.join(' | '));
      if (want) assert.ok(h.includes(want), h.join(' | '));
      if (label === 'ИП, УСН 6%') {
        assert.deepEqual(await texts(page, '.tax-panel .kv dt'), [`Доход за ${Math.floor(new Date().getMonth() / 3) + 1}-й квартал`, 'Аванс за квартал', 'Заплатить до', 'Доход с начала года']);
        await page.evaluate(() => document.querySelector('.tax-panel').scrollIntoView());
        await settled(page);
        await screenshot(page, 'stats-usn');
      }
    }
    assert.equal((await saved(page, home)).teacher.tax, 'npd');
  }));

// The example a new user starts with, and a synthetic journal of three years around today: the
// money screens are drawn whole, without a number that is not one.
for (const [name, journal] of [['the example', () => null], ['a synthetic journal', () => synthJournal('typical', 7, day(0))]]) {
  test(`${name}: "Статистика", "Сегодня" and a student card show no NaN, Infinity or undefined`, (t) =>
    withProgram(journal(), { t }, async ({ page }) => {
      const slug = name.replace(/\s+/g, '-');
      for (const [to, ready] of [['stats', '.stats .tile-money'], ['today', '.td'], ['students', '.stu-card']]) {
        await page.click(`.nav-item[data-to="${to}"]`);
        await page.waitForSelector(ready);
        const text = await page.$eval('#main', (el) => el.innerText);
        assert.doesNotMatch(text, /NaN|Infinity|undefined|Не удалось показать раздел/, to);
      }
      await page.click('.stu-card [data-to="student"]');
      await page.waitForSelector('.card-top');
      assert.doesNotMatch(await page.$eval('#main', (el) => el.innerText), /NaN|Infinity|undefined/);
      await page.click('.nav-item[data-to="stats"]');
      await page.waitForSelector('.stats .tile-money');
      await settled(page);
      await screenPages(page, `stats-${slug}`, 3);
    }));
}
