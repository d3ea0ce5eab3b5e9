// Packs, price changes and pauses in the window: the price dialog to its copy list, a price that
// switches by itself after the start, a burnt pack taken back, the rule after the term, and a
// pause put on and taken off with the schedule back.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, saved, setField, pressIn, dialogText } from './lessons-fixture.js';
import { moneyJournal } from './money-fixture.js';
import { fmtDate } from '../../../web/src/core/time/dates.js';
import { looks } from './looks.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const flat = (t) => t.replace(/\s+/g, ' ').trim();
const texts = (page, sel) => page.$$eval(sel, (els) => els.map((el) => el.innerText.replace(/\s+/g, ' ').trim()));
const nextMonthFirst = () => {
  const d = new Date();
  return `${d.getMonth() === 11 ? d.getFullYear() + 1 : d.getFullYear()}-${String(((d.getMonth() + 1) % 12) + 1).padStart(2, '0')}-01`;
};

test('"Новая цена с даты": the preview, the change from next month, the copy list; a change due today switches by itself', (t) => {
  const db = moneyJournal();
  // a change entered earlier for today: it switches a few seconds after the start
  db.students[1].rates = [{ from: day(0), rate: 1900, prev: 1800 }];
  return withProgram(db, { t }, async ({ page, home }) => {
    await waitUntil(async () => (await saved(page, home)).students[1].rate === 1900, 'the change due today applied');
    const feed = (await saved(page, home)).feed.map((e) => flat(e.text));
    assert.ok(feed.includes('Борис Ким: новая стоимость урока 1 900 ₽ (была 1 800 ₽)'), feed.join(' | '));

    await page.click('.nav-item[data-to="students"]');
    await page.click('[data-act="price-new"]');
    await page.waitForSelector('#modal-root .price-row');
    assert.equal(await page.$eval('#modal-root [name="date"]', (el) => el.value), nextMonthFirst());
    await page.select('#modal-root [name="how"]', 'pct');
    await setField(page, 'amount', '7 %');
    await page.waitForFunction(() => document.querySelector('#modal-root .price-row .meta').textContent.includes('→'));
    assert.deepEqual((await texts(page, '#modal-root .price-row')).map((x) => x.replace(/\u00a0/g, ' ')), [
      'Аня Петрова 2 000 ₽ → 2 140 ₽', 'Борис Ким 1 900 ₽ → 2 030 ₽', 'Вера Смирнова 1 200 ₽ → 1 280 ₽',
    ]);
    await page.click('#modal-root [data-act="price-all"][data-on=""]');
    await pressIn(page, 'Изменить цену');
    await toastIs(page, 'Цена не меняется — укажите новую цену и учеников');
    for (const id of ['st1', 'st3']) await page.click(`#modal-root [name="who"][value="${id}"]`);
    await settled(page);
    await screenshot(page, 'price-dialog');
    await looks(page, 'price-dialog-looks');
    await pressIn(page, 'Изменить цену');
    await toastIs(page, `Новая цена с ${fmtDate(nextMonthFirst())}: учеников — 2`);
    await page.waitForSelector('#modal-root .copy-item');
    assert.match(await dialogText(page), /^Сообщения о новой цене Скопируйте и отправьте каждому сами\./);
    const items = await texts(page, '#modal-root .copy-text');
    assert.equal(items[0].replace(/\u00a0/g, ' '), `Здравствуйте! С ${fmtDate(nextMonthFirst())} стоимость урока — 2 140 ₽ (сейчас 2 000 ₽). Уже оплаченные уроки остаются по прежней цене. Спасибо, что занимаетесь!`);
    assert.match(items[1], /^Вера, здравствуйте! /);
    await page.click('#modal-root [data-act="price-copy"][data-i="1"]');
    await toastIs(page, 'Скопировано');
    assert.equal(await page.$eval('#modal-root [data-act="price-copy"][data-i="1"]', (b) => b.textContent), 'Скопировано');
    await settled(page);
    await screenshot(page, 'price-copy-list');
    const j = await saved(page, home);
    assert.deepEqual(j.students.map((s) => [s.rate, (s.rates || []).map((c) => `${c.from} ${c.rate} ${c.prev}${c.ok ? ' ok' : ''}`)]), [
      [2000, [`${nextMonthFirst()} 2140 2000`]],
      [1900, [`${day(0)} 1900 1800 ok`]],
      [1200, [`${nextMonthFirst()} 1280 1200`]],
    ]);
    await pressIn(page, 'Готово');
    await page.click('.stu-card [data-to="student"][data-student="st1"]');
    await page.waitForSelector('.card-notes-line');
    assert.match(flat(await page.$eval('.card-notes-line', (el) => el.textContent)), new RegExp(`С ${fmtDate(nextMonthFirst())} — 2\\s140 ₽\\.$`));
  });
});

test('"Абонементы": a burnt pack taken back, a reminder copied, the rule keeps the lessons', (t) => {
  const db = moneyJournal();
  // Аня: a pack of 8 that ended two days ago; Борис: a pack ending in five days
  db.payments.push(
    { id: 'pk1', studentId: 'st1', date: day(-32), lessons: 8, amount: 16000, method: 'СБП', exp: day(-2) },
    { id: 'pk2', studentId: 'st2', date: day(-20), lessons: 30, amount: 54000, method: 'СБП', exp: day(5) },
  );
  return withProgram(db, { t }, async ({ page, home }) => {
    await page.waitForSelector('.td-packs');
    const rows = await texts(page, '.td-packs .td-row');
    assert.equal(rows.length, 2, rows.join(' | '));
    assert.match(rows[0], new RegExp(`^АП Аня Петрова срок вышел ${fmtDate(day(-2))}, не использовано \\d+ урок`));
    assert.match(rows[1].replace(/\u00a0/g, ' '), new RegExp(`^БК Борис Ким Абонемент до ${fmtDate(day(5))}: осталось \\d+ урок`));
    await settled(page);
    await screenshot(page, 'packs-panel');
    await looks(page, 'packs-panel-looks');
    const before = (await saved(page, home)).payments.length;

    await page.click('[data-act="pack-burn"][data-pay="pk1"]');
    await toastIs(page, 'Аня Петрова: неиспользованные уроки сгорели');
    let j = await saved(page, home);
    const burn = j.payments.find((p) => p.id === 'burn-pk1');
    assert.ok(burn && burn.lessons < 0 && burn.burn === 'pk1' && burn.method === 'Абонемент', JSON.stringify(burn));
    assert.equal((await texts(page, '.td-packs .td-row')).length, 1);
    await page.click('.toast [data-act="toast-act"]');
    await waitUntil(async () => (await saved(page, home)).payments.length === before, 'the burn taken back');
    await page.waitForFunction(() => document.querySelectorAll('.td-packs .td-row').length === 2);

    await page.click('[data-act="pack-remind"][data-student="st2"]');
    await toastIs(page, 'Текст скопирован — отправьте ученику');

    await page.click('[data-act="pack-rule"][data-rule="keep"]');
    await toastIs(page, 'Правило для абонементов сохранено');
    await waitUntil(async () => {
      const pk1 = (await saved(page, home)).payments.find((p) => p.id === 'pk1');
      return pk1.expDone === 1 && pk1.extOk === 1;
    }, 'the rule keeping the expired pack');
    await page.waitForFunction(() => document.querySelectorAll('.td-packs .td-row').length === 1);
    j = await saved(page, home);
    assert.equal(j.teacher.packRule, 'keep');
    assert.equal(j.payments.some((p) => p.burn), false);
  });
});

test('a pause: put on from the card, called back on "Сегодня", taken off with the schedule back', (t) =>
  withProgram(moneyJournal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="students"]');
    await page.click('.stu-card [data-to="student"][data-student="st1"]');
    await page.click('[data-act="pause-new"]');
    await page.waitForSelector('#modal-root [name="from"]');
    assert.match(await dialogText(page), /^Пауза: Аня Петрова /);
    await setField(page, 'from', day(10));
    await setField(page, 'to', day(1));
    await pressIn(page, 'Поставить на паузу');
    await toastIs(page, 'Проверьте даты');
    await setField(page, 'from', day(1));
    await setField(page, 'to', day(10));
    await page.select('#modal-root [name="remind"]', '14');
    await setField(page, 'note', 'Болеет');
    const line = await page.$eval('#modal-root .pause-line', (el) => el.textContent);
    assert.match(line, /^Уберутся запланированные уроки: [12]\. Групповые занятия не меняются\.$/);
    const n = Number(line.match(/\d/)[0]);
    await settled(page);
    await screenshot(page, 'pause-dialog');
    await pressIn(page, 'Поставить на паузу');
    await toastIs(page, `Аня Петрова на паузе до ${fmtDate(day(10))}. Уроков убрано: ${n}`);
    await page.waitForSelector('[data-act="pause-off"]');
    let j = await saved(page, home);
    assert.deepEqual([j.students[0].pause.from, j.students[0].pause.to, j.students[0].pause.remind, j.students[0].pause.slots], [day(1), day(10), 14, [{ wd: 2, time: '16:00', dur: 60, subj: '' }]]);

    await page.click('.nav-item[data-to="today"]');
    await page.waitForSelector('.td-pauses');
    assert.equal(flat(await page.$eval('.td-pauses .td-row .meta', (el) => el.textContent)), `пауза до ${fmtDate(day(10))} · Болеет · было: вт 16:00`);
    await page.click('[data-act="pause-write"]');
    await toastIs(page, 'Текст скопирован — отправьте ученику');
    await settled(page);
    await screenshot(page, 'pause-panel');
    await looks(page, 'pause-panel-looks');
    await page.click('.td-pauses [data-act="pause-off"]');
    await page.waitForSelector('#modal-root [name="restore"]');
    assert.equal(await dialogText(page), `Снять паузу: Аня Петрова Вернуть расписание (вт 16:00) с ${fmtDate(day(10))} на 8 недель Отмена Снять паузу`);
    // the Tuesdays already in the schedule after the pause are skipped
    const eightWeeks = (list) => list.filter((l) => l.studentId === 'st1' && l.date >= day(10) && l.date < day(10 + 56));
    const had = eightWeeks(j.lessons).length;
    await pressIn(page, 'Снять паузу');
    await toastIs(page, `Аня Петрова: пауза снята, уроков в расписании: ${8 - had}`);
    j = await saved(page, home);
    assert.equal(j.students[0].pause, undefined);
    assert.equal(eightWeeks(j.lessons).length, 8);
  }));
