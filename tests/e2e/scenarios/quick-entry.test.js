// The quick-entry line of "Сегодня" and marking a lesson by a phrase, in the real window.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, journal, saved, dialogText } from './lessons-fixture.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)).replace(/\u00a0/g, ' ') === text, `the message «${text}»`);
const preview = (page) => page.$eval('.td-quickline .quick-preview', (el) => el.textContent.replace(/\u00a0/g, ' '));

async function say(page, phrase) {
  await page.click('#quick-line', { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.type('#quick-line', phrase);
}

test('a phrase plans a lesson or records a payment; a spoken mark fills the conduct chain', async (t) => {
  const db = journal({ lessons: [{ id: 'a-past', studentId: 'st1', date: day(-1), time: '16:00', dur: 60, status: 'planned' }] });
  await withProgram(db, { t }, async ({ page, home }) => {
    await page.waitForSelector('#quick-line');
    assert.equal(await page.$eval('#quick-line', (el) => el.placeholder), 'Быстро: «Маша завтра 17:00» или «Петя заплатил 6000»');

    // a lesson, by Enter
    await say(page, 'Аня завтра 17:00');
    assert.equal(await preview(page), 'Урок: Аня Петрова — завтра, 17:00, 60 мин');
    await page.keyboard.press('Enter');
    await toastIs(page, 'Урок: Аня Петрова, завтра в 17:00');
    assert.equal(await page.$eval('#quick-line', (el) => el.value), '', 'the line is emptied once done');
    const added = (await saved(page, home)).lessons.filter((l) => l.studentId === 'st1' && l.date === day(1));
    assert.deepEqual(added.map((l) => [l.time, l.dur, l.status, l.charge]), [['17:00', 60, 'planned', 1]]);

    // not understood: "Сделать" stays off
    await say(page, 'Борис оплатил 50');
    assert.match(await preview(page), /^Не понял, что сделать/);
    assert.equal(await page.$eval('[data-act="quick-do"]', (el) => el.disabled), true);

    // a payment, by "Сделать"
    await say(page, 'Борис заплатил 3600');
    assert.equal(await preview(page), 'Оплата: Борис Ким — 3 600 ₽, 2 урока');
    await screenshot(page, 'quick-entry-light');
    await page.click('[data-act="quick-do"]');
    await toastIs(page, 'Оплата записана: Борис Ким — 3 600 ₽. На балансе 4 урока');
    const pay = (await saved(page, home)).payments.at(-1);
    assert.deepEqual([pay.studentId, pay.lessons, pay.amount, pay.date], ['st2', 2, 3600, day(0)]);

    // marking by a phrase: the chain opens filled in, nothing is written yet
    await page.click('[data-act="voice-mark"]');
    await page.waitForSelector('#modal-root [name="phrase"]');
    assert.equal(await page.$eval('[data-act="voice-next"]', (el) => el.disabled), true);
    await page.type('#modal-root [name="phrase"]', 'Аня была, тема дроби, оценка пять, задание номера 5 и 6');
    await settled(page);
    assert.match(await dialogText(page), /Ученик ?Аня Петрова Урок ?.*16:00 Посещение ?был\(а\) Тема ?дроби Оценка ?5 Задание ?номера 5 и 6/);
    await screenshot(page, 'quick-voice-light');
    await page.click('[data-act="voice-next"]');
    await page.waitForSelector('#modal-root [name="topic"]');
    await settled(page);
    assert.equal(await page.$eval('#modal-root [name="topic"]', (el) => el.value), 'дроби');
    assert.equal(await page.$eval('#modal-root [data-act="ch-grade"][aria-pressed="true"]', (el) => el.dataset.choice), '5');
    assert.equal(await page.$eval('#modal-root [name="hwText"]', (el) => el.value), 'номера 5 и 6');
    await toastIs(page, 'Проверьте и нажмите «Провести урок»');
    assert.equal((await saved(page, home)).lessons.find((l) => l.id === 'a-past').status, 'planned', 'nothing written before the chain is confirmed');

    // the dialog in the dark
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await settled(page);
    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await page.click('.nav-item[data-to="today"]');
    await page.click('[data-act="voice-mark"]');
    await page.waitForSelector('#modal-root [name="phrase"]');
    await page.type('#modal-root [name="phrase"]', 'Борис не пришёл, заболел');
    await settled(page);
    assert.match(await dialogText(page), /Ученик ?Борис Ким Урок ?неотмеченного урока нет Посещение ?пропуск/);
    assert.equal(await page.$eval('[data-act="voice-next"]', (el) => el.disabled), true, 'no lesson to mark: no "Дальше"');
    await screenshot(page, 'quick-voice-dark');
  });
});
