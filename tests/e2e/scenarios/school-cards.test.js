// Card decks in the window: ready decks opened to a student with homework to learn them, a deck
// changed keeping its cards' identifiers, a new deck from a test, and a deck deleted.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { settled, stopDisplay, journalFile, waitUntil, toastText, shotsDir } from '../harness.js';
import { withProgram } from '../with-program.js';
import { schoolJournal, day } from './school-fixture.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));

async function shot(page, name) {
  await settled(page);
  const box = await page.$('#modal-root .dialog');
  const height = box ? await box.evaluate((el) => Math.ceil(el.getBoundingClientRect().height + 260))
    : await page.evaluate(() => Math.ceil(document.getElementById('main').scrollHeight + 40));
  await page.setViewport({ width: 1280, height: Math.max(860, height) });
  await settled(page);
  await page.screenshot({ path: join(shotsDir, name + '.png') });
  await page.setViewport(null);
}

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the toast «${text}»`);
const deckId = (home, title) => read(home).decks.find((d) => d.title === title).id;

for (const theme of ['light', 'dark']) {
  test(`ready decks opened to a student with homework to learn them (${theme})`, async (t) => {
    await withProgram(schoolJournal(theme), { t }, async ({ page, home }) => {
      await page.click('.nav-item[data-to="school"]');
      await page.waitForSelector('.school-cards');
      await page.click('[data-act="decks-ready"]');
      await page.waitForSelector('#modal-root input[name="ready"]');
      await page.click('[data-act="decks-ready-add"]');
      await toastIs(page, 'Отметьте карточки');
      await page.click('#modal-root input[name="ready"][value="phys"]');
      await page.click('#modal-root input[name="ready"][value="hist-dates"]');
      await page.click('[data-act="decks-ready-add"]');
      await toastIs(page, 'Добавлено колод: 2. Нажмите «Кому», чтобы открыть ученикам');
      await waitUntil(() => read(home).decks.length === 3, 'the decks on disk');
      // added decks are shown but not offered again
      await page.click('[data-act="decks-ready"]');
      await page.waitForSelector('#modal-root input[name="ready"][value="phys"]');
      assert.deepEqual(await page.$$eval('#modal-root input[name="ready"]:disabled', (els) => els.map((e) => e.value)), ['phys', 'hist-dates']);
      assert.match(await page.$eval('#modal-root input[value="phys"]', (el) => el.closest('label').textContent.replace(/\s+/g, ' ')), /Физика: формулы ОГЭ и ЕГЭ 23 карточки · уже есть/);
      await shot(page, `school-ready-decks-${theme}`);
      await page.keyboard.press('Escape');

      const phys = deckId(home, 'Физика: формулы ОГЭ и ЕГЭ');
      assert.equal(await page.$eval(`[data-act="deck-to"][data-id="${phys}"]`, (el) => el.closest('.deck-row').querySelector('.hint').textContent), '23 карточки · пока никому');
      await page.click(`[data-act="deck-to"][data-id="${phys}"]`);
      await page.waitForSelector('#modal-root input[name="sid"]');
      assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Кому открыть карточки «Физика: формулы ОГЭ и ЕГЭ»');
      assert.equal(await page.$eval('#modal-root [data-part="deck-due"]', (el) => el.hidden), true);
      await page.click('#modal-root input[name="sid"][value="st2"]');
      await page.click('#modal-root input[name="hw"]');
      assert.equal(await page.$eval('#modal-root input[name="due"]', (el) => el.value), day(7));
      await shot(page, `school-deck-to-${theme}`);
      await page.click('[data-act="deck-assign"]');
      await toastIs(page, 'Карточки открыты, заданий выдано: 1');
      await waitUntil(() => read(home).homework.length === 1, 'the homework on disk');
      const j = read(home);
      assert.deepEqual(j.decks.find((d) => d.id === phys).students, ['st2']);
      const hw = j.homework[0];
      assert.deepEqual([hw.studentId, hw.deck, hw.due, hw.status], ['st2', phys, day(7), 'assigned']);
      assert.equal(hw.title, 'Выучить карточки «Физика: формулы ОГЭ и ЕГЭ» и пройти проверку в кабинете (вкладка «Карточки» → «Проверить себя»). Оценка поставится сама.');
      assert.equal(await page.$eval(`[data-act="deck-to"][data-id="${phys}"]`, (el) => el.closest('.deck-row').querySelector('.hint').textContent), '23 карточки · Борис Ким');

      // asked again while the task is open: no second task
      await page.click(`[data-act="deck-to"][data-id="${phys}"]`);
      await page.waitForSelector('#modal-root input[name="hw"]');
      assert.equal(await page.$eval('#modal-root input[name="sid"][value="st2"]', (el) => el.checked), true);
      await page.click('#modal-root input[name="hw"]');
      await page.click('#modal-root input[name="all"]');
      await page.click('[data-act="deck-assign"]');
      await toastIs(page, 'Карточки открыты');
      await waitUntil(() => read(home).decks.find((d) => d.id === phys).all === true, 'the deck open to every cabinet');
      assert.equal(read(home).homework.length, 1);
      assert.equal(await page.$eval(`[data-act="deck-to"][data-id="${phys}"]`, (el) => el.closest('.deck-row').querySelector('.hint').textContent), '23 карточки · всем с кабинетом');

      // the task is on the homework screen
      await page.click('.nav-item[data-to="homework"]');
      await page.waitForSelector('.hw-row');
      assert.match(await page.$eval('.hw-row .hw-title', (el) => el.textContent), /^Выучить карточки «Физика: формулы ОГЭ и ЕГЭ»/);
    });
  });
}

test('a deck changed keeps its unchanged cards; a new one from a test; a deck deleted', async (t) => {
  await withProgram(schoolJournal('light'), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="school"]');
    await page.waitForSelector('.deck-row');
    // the badge: progress and the self-check, its mistakes in the tooltip as text
    const badge = await page.$eval('.deck-badges .pill', (el) => [el.textContent, el.getAttribute('title'), el.querySelector('b') === null]);
    assert.deepEqual(badge, ['Аня Петрова: знает 2 из 3 · проверка 2/3', 'Ошибки в проверке: Импульс <b>p</b>', true]);

    await page.click('[data-act="deck-edit"][data-id="d1"]');
    await page.waitForSelector('#modal-root textarea[name="cards"]');
    assert.equal(await page.$eval('#modal-root textarea[name="cards"]', (el) => el.value), 'Второй закон Ньютона — F = ma\nИмпульс — p = mv\nСила тяжести — F = mg');
    await page.$eval('#modal-root textarea[name="cards"]', (el) => {
      el.value = 'Второй закон Ньютона — F = ma\nИмпульс — p = m · v\nСила тяжести — F = mg\nE = mc²\nпросто строка';
      el.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await waitUntil(async () => (await page.$eval('#modal-root [data-part="deck-count"]', (el) => el.textContent)) === 'Карточек: 4 · строк без «—»: 1 (они не войдут)', 'the count');
    await shot(page, 'school-deck-edit');
    await page.click('[data-act="deck-save"]');
    await toastIs(page, 'Карточки сохранены');
    await waitUntil(() => read(home).decks[0].cards.length === 4, 'the cards on disk');
    const d = read(home).decks[0];
    assert.deepEqual(d.cards.map((c) => [c.q, c.a]), [['Второй закон Ньютона', 'F = ma'], ['Импульс', 'p = m · v'], ['Сила тяжести', 'F = mg'], ['E', 'mc²']]);
    assert.equal(d.cards[0].id, 'c1');
    assert.equal(d.cards[2].id, 'c3');
    assert.ok(!['c1', 'c2', 'c3'].includes(d.cards[1].id), 'a changed card is a new one');
    assert.equal(d.progress.st1.known, 2, 'the progress stays');

    // a new deck from the test's questions goes on to «Кому»
    await page.click('[data-act="deck-new"]');
    await page.waitForSelector('#modal-root [data-act="deck-take"]');
    await page.click('[data-act="deck-save"]');
    await page.waitForSelector('#modal-root .field-error');
    assert.equal(await page.$eval('#modal-root .field-error', (el) => el.textContent), 'Добавьте хотя бы одну карточку: «вопрос — ответ»');
    await page.click('[data-act="deck-take"]');
    assert.equal(await page.$eval('#modal-root input[name="title"]', (el) => el.value), 'ЕГЭ, физика: вариант');
    assert.equal(await page.$eval('#modal-root [data-part="deck-count"]', (el) => el.textContent), 'Карточек: 6');
    await page.click('[data-act="deck-save"]');
    await page.waitForSelector('#modal-root [data-act="deck-assign"]');
    assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Кому открыть карточки «ЕГЭ, физика: вариант»');
    await page.keyboard.press('Escape');
    await waitUntil(() => read(home).decks.length === 2, 'the new deck on disk');
    assert.deepEqual(read(home).decks[0].cards.map((c) => c.a), ['1', '1', '1', '1', '1', '1']);

    // deleted in two presses
    const first = read(home).decks[0].id;
    await page.click(`[data-act="deck-delete"][data-id="${first}"]`);
    assert.equal(await page.$eval(`[data-act="deck-delete"][data-id="${first}"]`, (el) => el.textContent), 'Удалить?');
    await page.click(`[data-act="deck-delete"][data-id="${first}"]`);
    await toastIs(page, 'Карточки удалены');
    await waitUntil(() => read(home).decks.length === 1, 'the deck gone');
  });
});

test('with no decks the panel tells what they are for', async (t) => {
  await withProgram(schoolJournal('light', { decks: [] }), { t }, async ({ page }) => {
    await page.click('.nav-item[data-to="school"]');
    await page.waitForSelector('.deck-empty');
    assert.match(await page.$eval('.deck-empty', (el) => el.textContent), /^Формулы, термины, слова, даты — ученик повторяет их в кабинете/);
    await shot(page, 'school-cards-empty');
  });
});
