// Expenses and goals in the window: a monthly expense written for a year and one deleted and taken
// back on "Статистика", and the month's goals set from there and shown on "Сегодня".
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, saved, setField, pressIn, dialogText } from './lessons-fixture.js';
import { moneyJournal, screenPages } from './money-fixture.js';
import { looks } from './looks.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const texts = (page, sel) => page.$$eval(sel, (els) => els.map((el) => el.innerText.replace(/\s+/g, ' ').trim()));

test('"Расход" every month for a year, one deleted and taken back; "Цели на месяц" on "Сегодня"', (t) =>
  withProgram(moneyJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="stats"]');
    await page.waitForSelector('.exp-panel');
    assert.match(await page.$eval('.exp-panel', (el) => el.innerText), /Записывайте аренду, учебники, рекламу/);

    await page.click('[data-act="expense-new"]');
    await page.waitForSelector('#modal-root [name="amount"]');
    await pressIn(page, 'Записать');
    await toastIs(page, 'Укажите сумму');
    await setField(page, 'amount', '3 500 ₽');
    await page.select('#modal-root [name="cat"]', 'rent');
    await setField(page, 'note', 'Коворкинг');
    await page.click('#modal-root [name="monthly"]');
    await settled(page);
    await screenshot(page, 'expense-dialog');
    await pressIn(page, 'Записать');
    await toastIs(page, 'Расход записан на 12 месяцев');
    const j = await saved(page, home);
    assert.deepEqual(j.expenses.map((e) => [e.amount, e.cat, e.note]).slice(0, 1), [[3500, 'rent', 'Коворкинг']]);
    assert.equal(j.expenses.length, 12);
    assert.equal(j.expenses[0].date, day(0));
    assert.equal(new Set(j.expenses.map((e) => e.date.slice(0, 7))).size, 12, 'one in each of twelve months');

    await page.click('.exp-panel details summary');
    assert.deepEqual(await texts(page, '.exp-panel .exp-what'), ['Аренда, коворкинг · Коворкинг']);
    assert.match((await texts(page, '.exp-panel .kv'))[1], /^Расходы −3\s500 ₽$/);
    await settled(page);
    await screenshot(page, 'expense-panel');
    await looks(page, 'expense-panel-looks');
    await page.click('[data-act="expense-delete"]');
    await toastIs(page, 'Расход удалён');
    await waitUntil(async () => (await saved(page, home)).expenses.length === 11, 'the expense deleted');
    await page.click('.toast [data-act="toast-act"]');
    await toastIs(page, 'Расход возвращён');
    await waitUntil(async () => (await saved(page, home)).expenses.length === 12, 'the expense back');

    await page.click('.screen-acts [data-act="goals-edit"]');
    await page.waitForSelector('#modal-root [name="income"]');
    assert.match(await dialogText(page), /^Цели на месяц Полоса на главной покажет, сколько уже есть и успеваете ли по расписанию\./);
    await setField(page, 'income', 'сто тысяч');
    await pressIn(page, 'Сохранить');
    await toastIs(page, 'Укажите доход числом, например 100 000');
    await setField(page, 'income', '100 000');
    await setField(page, 'lessons', '12');
    await pressIn(page, 'Сохранить');
    await toastIs(page, 'Цели сохранены');
    assert.deepEqual((await saved(page, home)).teacher.goals, { income: 100000, lessons: 12 });
    await page.waitForSelector('.stats .goals-panel');

    await page.click('.nav-item[data-to="today"]');
    await page.waitForSelector('.td .goals-panel');
    assert.deepEqual(await texts(page, '.td .goals-panel .goal-label'), ['Доход', 'Уроков']);
    const lines = await texts(page, '.td .goals-panel .goal .meta');
    assert.equal(lines.length, 2);
    for (const l of lines) assert.match(l, /^(🎉 Цель достигнута|По расписанию успеваете: к концу месяца ≈ .+|Не хватает ≈ .+ — даже если пройдут все уроки по плану)$/);
    await page.evaluate(() => document.querySelector('.goals-panel').scrollIntoView());
    await settled(page);
    await screenshot(page, 'goals-today');
    await looks(page, 'goals-today-looks');
    await page.click('.nav-item[data-to="stats"]');
    await page.waitForSelector('.stats .goals-panel');
    await screenPages(page, 'stats-goals-expenses');
  }));
