// The tutor's own details: the «Профиль» panel on «Данные», and a receipt that first asks who got
// the money when the journal knows no name.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, saved, journal, setField, pressIn, dialogText } from './lessons-fixture.js';
import { looks } from './looks.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
// The host's printing is stood in for: the call, its title and the printed page are recorded, and
// the host's word that the PDF is written follows, as it does after a real print.
const catchPrint = (page) => page.evaluate(() => {
  window.__printed = [];
  window.print = () => {
    window.__printed.push(document.title);
    window.__printedText = document.getElementById('print-root').textContent;
    setTimeout(() => window.__printDone('test.pdf'), 0);
  };
});
const printed = (page) => page.evaluate(() => window.__printedText.replace(/\s+/g, ' '));

test('a receipt without a name asks for it once; the profile shows and changes the tutor\'s details', (t) => {
  const db = journal({ payments: [{ id: 'p1', studentId: 'st1', date: day(-1), lessons: 4, amount: 6000, method: 'СБП', note: '' }] });
  db.teacher = { theme: 'light' };
  return withProgram(db, { t }, async ({ page, home }) => {
    await catchPrint(page);
    await page.click('.nav-item[data-to="payments"]');
    await page.click('[data-act="receipt"][data-payment="p1"]');
    await settled(page);
    assert.match(await dialogText(page), /^Кто получил оплату\?/);
    await pressIn(page, 'Сохранить и напечатать');
    await toastIs(page, 'Впишите имя для квитанции');
    assert.equal(await page.evaluate(() => window.__printed.length), 0, 'no receipt without a name');
    await setField(page, 'name', '  Ирина Соколова ');
    await pressIn(page, 'Сохранить и напечатать');
    await waitUntil(() => page.evaluate(() => window.__printed.length === 1), 'the print');
    const receipt = await printed(page);
    assert.ok(receipt.includes('ПолучательИрина Соколова'), receipt);
    assert.ok(!receipt.includes('Преподаватель'), receipt);
    assert.equal((await saved(page, home)).teacher.name, 'Ирина Соколова');
    // asked once: the next receipt prints at once
    await page.click('[data-act="receipt"][data-payment="p1"]');
    await waitUntil(() => page.evaluate(() => window.__printed.length === 2), 'the second print');
    assert.equal(await dialogText(page), null);

    await page.click('.nav-item[data-to="data"]');
    const rows = () => page.$$eval('.profile-panel .kv', (els) => els.map((el) => `${el.querySelector('dt').textContent} ${el.querySelector('dd').textContent}`));
    assert.deepEqual((await rows()).slice(0, 3), ['Имя Ирина Соколова', 'Телефон не указано', 'ИНН не указано']);
    await looks(page, 'profile-panel');
    await page.click('[data-act="profile-edit"]');
    await settled(page);
    await setField(page, 'phone', '+7 912 123-45-67');
    await setField(page, 'inn', '12345');
    await setField(page, 'subjects', 'Математика, физика');
    await setField(page, 'link', 'telemost.yandex.ru/j/42');
    await looks(page, 'profile-dialog');
    await pressIn(page, 'Сохранить');
    await toastIs(page, 'ИНН — 10 или 12 цифр');
    assert.equal(await page.evaluate(() => document.activeElement.name), 'inn');
    await setField(page, 'inn', '7707 083893');
    await pressIn(page, 'Сохранить');
    await toastIs(page, 'Профиль сохранён');
    const teacher = (await saved(page, home)).teacher;
    assert.deepEqual([teacher.phone, teacher.inn, teacher.subjects, teacher.link], ['+7 912 123-45-67', '7707083893', 'Математика, физика', 'https://telemost.yandex.ru/j/42']);
    assert.deepEqual((await rows()).slice(0, 5), ['Имя Ирина Соколова', 'Телефон +7 912 123-45-67', 'ИНН 7707083893', 'Предметы Математика, физика', 'Ссылка на видеоурок telemost.yandex.ru/j/42']);
    // the requisites dialog is one press away
    await page.click('.profile-panel [data-act="pay-details"]');
    await settled(page);
    assert.match(await dialogText(page), /^Реквизиты для оплаты по QR-коду/);
  });
});
