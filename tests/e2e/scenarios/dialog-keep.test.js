// Nothing typed is lost to a slip: a changed dialog asks before Escape, a press beside it or its
// close button closes it, and a second Escape closes; an untouched one closes at once. Enter in a
// one-line field presses the main button, and a refusal says why.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { saved, journal, setField, pressIn, dialogText } from './lessons-fixture.js';
import { looks } from './looks.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const open = (page) => page.evaluate(() => document.querySelector('#modal-root').children.length > 0);
const asking = (page) => page.evaluate(() => {
  const bar = document.querySelector('#modal-root .close-ask');
  return bar ? bar.textContent.replace(/\s+/g, ' ').trim() : null;
});
const focused = (page) => page.evaluate(() => document.activeElement && (document.activeElement.name || document.activeElement.textContent.trim()));
// A press on the dimmed page beside the dialog.
const beside = (page) => page.mouse.click(8, 400);

test('a changed dialog asks once in place; an untouched one closes at once', (t) =>
  withProgram(journal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="students"]');
    const newStudent = async () => {
      await page.click('[data-act="student-new"]');
      await settled(page);
    };
    await newStudent();
    await page.keyboard.press('Escape');
    assert.equal(await open(page), false, 'untouched: closed at once');
    await newStudent();
    await beside(page);
    assert.equal(await open(page), false, 'untouched: a press beside closes it');

    await newStudent();
    await page.type('#modal-root [name="name"]', 'Пётр Смирнов');
    await page.keyboard.press('Escape');
    assert.equal(await open(page), true);
    assert.equal(await asking(page), 'Закрыть без сохранения? Закрыть Вернуться');
    await looks(page, 'dialog-keep-ask');
    await pressIn(page, 'Вернуться');
    assert.equal(await asking(page), null);
    assert.equal(await focused(page), 'name', 'back where the tutor was');
    assert.equal(await page.$eval('#modal-root [name="name"]', (el) => el.value), 'Пётр Смирнов');
    await beside(page);
    assert.equal(await asking(page), 'Закрыть без сохранения? Закрыть Вернуться', 'a press beside asks too');
    await page.keyboard.press('Escape');
    assert.equal(await open(page), false, 'a second Escape closes');

    await newStudent();
    await setField(page, 'rate', '2000');
    await pressIn(page, 'Отмена');
    assert.equal(await asking(page), 'Закрыть без сохранения? Закрыть Вернуться', 'the close button asks too');
    await pressIn(page, 'Закрыть');
    assert.equal(await open(page), false);

    // a weekday chosen is a change too
    await newStudent();
    await page.click('#modal-root .wd-toggle[data-wd="1"]');
    await page.keyboard.press('Escape');
    assert.equal(await asking(page), 'Закрыть без сохранения? Закрыть Вернуться');
    await page.keyboard.press('Escape');

    // typed back to what it was: nothing to lose
    await newStudent();
    await page.type('#modal-root [name="name"]', 'Я');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Escape');
    assert.equal(await open(page), false);
    assert.equal((await saved(page, home)).students.length, 3, 'nothing was saved');
  }));

test('Enter presses the main button from a one-line field, never from a multi-line one; a refusal says why', (t) =>
  withProgram(journal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="students"]');
    await page.click('[data-act="student-new"]');
    await settled(page);
    await page.keyboard.press('Enter');
    await toastIs(page, 'Введите имя ученика');
    await page.type('#modal-root [name="name"]', 'Пётр Смирнов');
    await page.click('#modal-root details.fold summary');
    await page.type('#modal-root [name="notes"]', 'первая строка');
    await page.keyboard.press('Enter');
    await page.type('#modal-root [name="notes"]', 'вторая');
    assert.equal(await open(page), true, 'Enter in a multi-line field is a new line');
    await page.focus('#modal-root [name="level"]');
    await page.keyboard.press('Enter');
    await toastIs(page, 'Ученик добавлен');
    const added = (await saved(page, home)).students.find((s) => s.name === 'Пётр Смирнов');
    assert.equal(added.notes, 'первая строка\nвторая');

    await page.click('.nav-item[data-to="homework"]');
    await page.click('[data-act="hw-new"]');
    await settled(page);
    await page.focus('#modal-root [name="due"]');
    await page.keyboard.press('Enter');
    await toastIs(page, 'Опишите задание или прикрепите файл');
    assert.equal(await focused(page), 'text');
    assert.match(await dialogText(page), /^Новое задание/);
  }));
