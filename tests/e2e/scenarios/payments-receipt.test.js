// Money in the real window: a payment typed in lessons and in roubles, the balance following it
// everywhere it shows, the receipt's print view, the CSV for the tax service, deleting with undo,
// the requisites and the payment QR code read back by a decoder.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { settled, screenshot, stopDisplay, waitUntil, toastText, watchCalls, calls } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, saved, journal, setField, pressIn, pressAct, dialogText, readQr } from './lessons-fixture.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const nb = (s) => s.replace(/\u00a0/g, ' ');
const studentsBadge = (page) => page.$eval('.nav-item[data-to="students"]', (el) => {
  const b = el.querySelector('.badge');
  return b ? b.textContent : '';
});
// The element's text pieces joined by blanks, as a reader sees them apart.
const words = (page, sel) => page.$eval(sel, (root) => {
  const out = [];
  const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  while (walk.nextNode()) if (walk.currentNode.data.trim()) out.push(walk.currentNode.data.trim());
  return out.join(' ').replace(/\s+/g, ' ').replace(/\u00a0/g, ' ');
});
const tile = async (page, title) => {
  const i = await page.$$eval('.tile-money .tile-title', (els, t) => els.findIndex((x) => x.textContent === t), title);
  return i < 0 ? null : words(page, `.money-tiles > .tile-money:nth-child(${i + 1})`);
};

// The receipt or invoice as the print style lays it out on an A4 page, looked at as a picture.
async function printView(page, name) {
  await page.emulateMediaType('print');
  await page.setViewport({ width: 794, height: 1123 });
  await screenshot(page, name);
  await page.emulateMediaType(null);
  await page.setViewport(null);
}

// window.print of this window prints nothing without a printer handler in the host: record the
// call and the title it was made with, and keep the print view in place.
const catchPrint = (page) => page.evaluate(() => {
  window.__printed = [];
  window.print = () => window.__printed.push(document.title);
});

function moneyJournal() {
  return journal({
    students: [
      { id: 'st1', name: 'Аня Петрова', subject: 'Математика', rate: 1500, start: -1.5, parent: 'Ольга Петровна (мама)', color: '#2341A8' },
      { id: 'st2', name: 'Борис Ким', subject: 'Английский', rate: 1800, start: 3, color: '#2F7D4F' },
    ],
    groups: [],
    payments: [{ id: 'p0', studentId: 'st2', date: day(-40), lessons: 4, amount: 7200, method: 'Карта', note: '' }],
  });
}

test('a payment: typed both ways, recorded, seen everywhere; its receipt, the CSV, deleting with undo', (t) =>
  withProgram(moneyJournal(), { t }, async ({ page, home }) => {
    assert.equal(await studentsBadge(page), '1', 'Аня owes');
    await page.click('.nav-item[data-to="payments"]');
    assert.equal(await tile(page, 'Должны вам'), 'Должны вам 2 250 ₽ сейчас, 1 ученик: уроки проведены, не оплачены');

    // Ctrl+O: the dialog starts with the student who owes most, and the suggestion to close the debt
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyO');
    await page.keyboard.up('Control');
    await settled(page);
    assert.equal(await page.$eval('#modal-root [name=student]', (el) => el.value), 'st1');
    assert.equal(await page.$eval('#modal-root [data-preset="0"]', (el) => el.textContent), 'Закрыть долг · 2 урока');
    assert.equal(await page.$eval('#modal-root [name=lessons]', (el) => el.value), '2');
    assert.equal(await page.$eval('#modal-root .after', (el) => el.textContent), 'После оплаты: оплачено вперёд 0,5 урока — долг закрыт');
    await setField(page, 'lessons', '3');
    assert.equal(await page.$eval('#modal-root [name=amount]', (el) => el.value), '4500');
    await setField(page, 'amount', '4000');
    assert.equal(await page.$eval('#modal-root [name=lessons]', (el) => el.value), '2.67');
    await screenshot(page, 'payments-light-dialog');
    await pressIn(page, 'Записать');
    await toastIs(page, 'Оплата записана: +2,67 урока. Аня Петрова: на балансе 1,17 урока');
    const p = (await saved(page, home)).payments.find((x) => x.studentId === 'st1');
    assert.deepEqual([p.lessons, p.amount, p.method, p.date], [2.67, 4000, 'СБП', day(0)]);

    // the balance everywhere it shows: the counter, the tiles, the lists, the month's table
    assert.equal(await studentsBadge(page), '', 'nobody owes now');
    assert.equal(await tile(page, 'Должны вам'), 'Должны вам 0 ₽ сейчас долгов нет');
    assert.equal(await tile(page, 'Оплачено вперёд'), 'Оплачено вперёд 14 355 ₽ сейчас: деньги за уроки, которые ещё будут');
    assert.match(await tile(page, 'Получено'), /^Получено 4 000 ₽ пришло оплат в /);
    const rows = await page.$$eval('.pay-table tbody tr', (trs) => trs.map((tr) => tr.textContent.replace(/\s+/g, ' ').trim()));
    assert.match(nb(rows[0]), /Аня Петрова СБП 2,67 4 000 ₽ Квитанция Удалить/);
    await screenshot(page, 'payments-light-month');

    // the receipt: number 2 after Борис's older payment, its print title, the amount in words
    await catchPrint(page);
    await page.click(`[data-act="receipt"][data-payment="${p.id}"]`);
    await waitUntil(() => page.evaluate(() => window.__printed.length === 1), 'the print');
    assert.deepEqual(await page.evaluate(() => [window.__printed[0], document.title]), ['Квитанция 2 Аня Петрова', 'Урокодел']);
    const receipt = await words(page, '#print-root');
    for (const part of ['Квитанция об оплате № 2', 'Получатель Ирина Павловна Соколова +7 900 000-00-00 Плательщик', 'Плательщик Ольга Петровна, за ученика Аня Петрова',
      'За что Индивидуальные занятия по предмету «Математика», 2,67 занятия', 'Способ оплаты СБП', 'Сумма 4 000 ₽ Четыре тысячи рублей 00 копеек',
      'Оплату получил(а): ______ / Ирина Павловна Соколова', 'не является кассовым чеком.']) {
      assert.ok(receipt.includes(part), part);
    }
    await printView(page, 'payments-receipt-print');

    // the table for "Мой налог"
    await watchCalls(page, 'nativeExport');
    await page.click('[data-act="pay-csv"]');
    await toastIs(page, 'Таблица сохранена: Документы › Урокодел');
    const [[name, text]] = await calls(page, 'nativeExport');
    assert.equal(name, `оплаты-${day(0).slice(0, 7)}.csv`);
    assert.ok(text.startsWith('\uFEFF"Дата";"Ученик";"Способ";"Уроков";"Сумма, ₽";"Комментарий"\r\n'));
    assert.ok(text.includes(`"${day(0)}";"Аня Петрова";"СБП";"2.67";"4000";""`));

    // deleting: the balance goes back, and comes again with "Отменить"
    await page.click(`[data-act="pay-delete"][data-payment="${p.id}"]`);
    await toastIs(page, 'Оплата удалена, баланс пересчитан');
    assert.equal(await studentsBadge(page), '1');
    await page.click('.toast-act');
    await toastIs(page, 'Оплата возвращена');
    assert.equal(await studentsBadge(page), '');

    // the dark theme
    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await page.click('.nav-item[data-to="payments"]');
    await settled(page);
    await screenshot(page, 'payments-dark-month');
    await pressAct(page, 'pay-new', { student: 'st2' });
    await settled(page);
    await screenshot(page, 'payments-dark-dialog');
  }));

const BANK_TEXT = `Получатель: Соколова Ирина Павловна
Номер счёта: 4081 7810 1999 1000 4312
Банк получателя: АО «ТБанк»
БИК: 044525974
Корр. счёт: 30101810145250000974`;

test('requisites from pasted bank text, and a payment QR code a bank application reads', (t) =>
  withProgram(moneyJournal(), { t }, async ({ page, home }) => {
    // without requisites the QR dialog asks for them
    await pressAct(page, 'pay-qr', { student: 'st1' });
    await settled(page);
    assert.match(await dialogText(page), /^QR-код для оплаты .*Сначала один раз укажите свои реквизиты\. Закрыть Указать реквизиты$/);
    await pressIn(page, 'Указать реквизиты');
    await settled(page);
    assert.equal(await page.$eval('#modal-root [name=name]', (el) => el.value), 'Ирина Павловна Соколова', 'from the profile');
    await setField(page, 'paste', BANK_TEXT);
    assert.deepEqual(await page.evaluate(() => ['name', 'acc', 'bank', 'bic', 'corr'].map((n) => document.querySelector(`#modal-root [name=${n}]`).value)),
      ['Соколова Ирина Павловна', '40817810199910004312', 'АО «ТБанк»', '044525974', '30101810145250000974']);
    await setField(page, 'acc', '40817810299910004312');
    await pressIn(page, 'Сохранить');
    await toastIs(page, 'Проверьте выделенные поля');
    assert.equal(await page.$eval('#modal-root .field-error', (el) => el.textContent), 'Счёт не сходится с БИК — проверьте цифры');
    await screenshot(page, 'payments-light-requisites');
    await setField(page, 'acc', '4081 7810 1999 1000 4312');
    await pressIn(page, 'Сохранить');
    await toastIs(page, 'Реквизиты сохранены');
    assert.equal((await saved(page, home)).teacher.pay.acc, '40817810199910004312');
    await page.click('.nav-item[data-to="data"]');
    assert.match(await page.$eval('#main', (el) => el.textContent), /Реквизиты указаны: АО «ТБанк», счёт …4312/);

    // the code for Аня's debt: 1,5 lessons at 1500
    await pressAct(page, 'pay-qr', { student: 'st1' });
    await settled(page);
    const month = ['январь', 'февраль', 'март', 'апрель', 'май', 'июнь', 'июль', 'август', 'сентябрь', 'октябрь', 'ноябрь', 'декабрь'][new Date().getMonth()];
    const purpose = `Оплата занятий (Математика): Аня Петрова, ${month} ${new Date().getFullYear()}`;
    const want = (sum) => `ST00012|Name=Соколова Ирина Павловна|PersonalAcc=40817810199910004312|BankName=АО «ТБанк»|BIC=044525974|CorrespAcc=30101810145250000974|Sum=${sum}|Purpose=${purpose}`;
    assert.equal(await readQr(page, '#modal-root .qr-box svg'), want(225000));
    await screenshot(page, 'payments-light-qr');
    await pressIn(page, '8 уроков — 12\u00a0000\u00a0₽');
    assert.equal(await readQr(page, '#modal-root .qr-box svg'), want(1200000));

    // the saved picture carries the same code
    await watchCalls(page, 'nativeExportB64');
    await pressIn(page, 'Сохранить картинку');
    await toastIs(page, 'Картинка сохранена: Документы › Урокодел');
    const [[file, b64]] = await calls(page, 'nativeExportB64');
    assert.equal(file, `QR оплата Аня Петрова ${day(0)}.png`);
    await page.evaluate((data) => {
      const img = document.createElement('img');
      img.id = 'saved-qr';
      img.src = 'data:image/png;base64,' + data;
      document.body.append(img);
    }, b64);
    assert.equal(await readQr(page, '#saved-qr'), want(1200000));
    await page.evaluate(() => document.getElementById('saved-qr').remove());

    // the invoice with the code, as printed
    await catchPrint(page);
    await pressIn(page, 'Счёт на печать');
    await waitUntil(() => page.evaluate(() => window.__printed.length === 1), 'the print');
    assert.equal(await readQr(page, '#print-root .invoice-qr svg'), want(1200000));
    assert.match(await words(page, '#print-root'), /^Счёт на оплату занятий Аня Петрова · .* Сумма 12 000 ₽ Двенадцать тысяч рублей 00 копеек Ирина Павловна Соколова · \+7 900 000-00-00$/);
    await page.keyboard.press('Escape');
    await printView(page, 'payments-invoice-print');

    await page.click('.theme-card[data-choice="dark"]');
    await pressAct(page, 'pay-qr', { student: 'st2' });
    await settled(page);
    await screenshot(page, 'payments-dark-qr');
    const png = readFileSync(join(home, 'Documents', 'Урокодел', file));
    assert.equal(png.subarray(1, 4).toString(), 'PNG', 'the file on disk is the picture');
  }));
