// Money typed wrong is never saved: a price, a sum or a count that is no number, below zero or
// past sense is refused with a message naming the field, the focus goes there and nothing is
// written; the payment dialog's message follows the field as it is mended.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { saved, journal, setField, pressIn } from './lessons-fixture.js';
import { looks } from './looks.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.name);
const noteOf = (page, name) => page.evaluate((n) => {
  const el = document.querySelector(`#modal-root [name="${n}"]`);
  const note = (el.closest('.field') || el.parentElement).querySelector('.field-error');
  return note ? note.textContent : null;
}, name);
// Types into a field as the tutor does, over what it held.
async function typeInto(page, name, text) {
  await page.click(`#modal-root [name="${name}"]`, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.type(`#modal-root [name="${name}"]`, text);
}

test('a new student with a price in words, below zero, or tariffs without prices is refused; the next form takes a real price', (t) => {
  const db = journal();
  db.students.push({ id: 'st4', name: 'Гоша Брат', subject: 'Шахматы', rate: 0, color: '#5B4BB7' });
  return withProgram(db, { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="students"]');
    await page.click('[data-act="student-new"]');
    await settled(page);
    assert.equal(await page.$eval('#modal-root [name="rate"]', (el) => el.value), '1800', 'the last price above 0, not the free pupil\'s 0');
    await setField(page, 'name', 'Пётр Смирнов');
    await typeInto(page, 'rate', 'полторы тысячи');
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Укажите стоимость урока числом, например 1500');
    assert.equal(await focused(page), 'rate');
    assert.equal(await noteOf(page, 'rate'), 'Укажите стоимость урока числом, например 1500');
    await looks(page, 'money-typed-student');
    await typeInto(page, 'rate', '-300');
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Стоимость урока не может быть отрицательной');
    await typeInto(page, 'rate', '1500');
    await setField(page, 'tariffs', 'Пробный — пятьсот');
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Другие тарифы: в строке «Пробный — пятьсот» нет цены — пишите «Название — цена», например «Пробный — 500»');
    assert.equal(await focused(page), 'tariffs', 'the folded part opens to show it');
    assert.equal(await page.$eval('#modal-root details.fold', (el) => el.open), true);
    assert.equal((await saved(page, home)).students.length, 4, 'nothing saved while refused');
    await setField(page, 'tariffs', 'Пробный — 500');
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Ученик добавлен');
    const added = (await saved(page, home)).students.find((s) => s.name === 'Пётр Смирнов');
    assert.deepEqual([added.rate, added.tariffs.map((x) => [x.name, x.price])], [1500, [['Пробный', 500]]]);

    // a group's price in words
    await page.click('[data-act="students-group"]');
    await settled(page);
    await setField(page, 'name', 'Шахматы');
    await typeInto(page, 'rate', 'девятьсот');
    await page.click('#modal-root [name="member"][value="st1"]');
    await page.click('#modal-root [name="member"][value="st2"]');
    await pressIn(page, 'Создать группу');
    await toastIs(page, 'Укажите цену урока для участника числом, например 900');
    assert.equal(await focused(page), 'rate');
    assert.equal((await saved(page, home)).groups.length, 1);
  });
});

test('the payment dialog: a sum below zero says so at once; a refused field\'s message goes as soon as it is right', (t) =>
  withProgram(journal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="payments"]');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyO');
    await page.keyboard.up('Control');
    await settled(page);
    await typeInto(page, 'amount', '-500');
    assert.equal(await noteOf(page, 'amount'), 'Сумма не может быть отрицательной');
    await looks(page, 'money-typed-payment');
    await typeInto(page, 'amount', '500');
    assert.equal(await noteOf(page, 'amount'), null);

    await typeInto(page, 'lessons', '');
    await pressIn(page, 'Записать');
    await toastIs(page, 'Укажите количество уроков или сумму');
    assert.equal(await focused(page), 'lessons');
    assert.equal(await noteOf(page, 'lessons'), 'Укажите количество уроков или сумму');
    await page.type('#modal-root [name="lessons"]', '-');
    assert.equal(await noteOf(page, 'lessons'), 'Укажите количество уроков или сумму', 'still wrong: still told');
    await typeInto(page, 'lessons', '2');
    assert.equal(await noteOf(page, 'lessons'), null, 'right: gone at once');
    assert.equal((await saved(page, home)).payments.length, 0);
    await pressIn(page, 'Записать');
    await waitUntil(async () => /^Оплата записана: \+2 урока/.test(await toastText(page)), 'the payment');
    assert.equal((await saved(page, home)).payments.length, 1);
  }));
