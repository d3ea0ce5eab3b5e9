// The exam task bank in the window: a variant from the starting set taken with «Провести», own
// tasks from a .csv file and the bank file, the starting set hidden, and «Что повторить» on the
// student card with the variant of the weak numbers (also with the journal server on) and the
// lesson dialog's hint.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { settled, stopDisplay, journalFile, waitUntil, toastText, shotsDir, watchCalls, calls } from '../harness.js';
import { withProgram } from '../with-program.js';
import { schoolJournal, day } from './school-fixture.js';
import { journalServer, keyringSession, stopChildren } from './cloud-fixture.js';
import { BANK_SAMPLE } from '../../../web/src/core/teaching/bank-sample.js';
import { fmtDate } from '../../../web/src/core/time/dates.js';

after(() => {
  stopChildren();
  stopDisplay();
});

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
const texts = (page, sel) => page.$$eval(sel, (els) => els.map((e) => e.textContent.trim()));

// The task of the starting set a variant's question was made from.
const taskOf = (q) => BANK_SAMPLE.find((t) => q.q === `№ ${t.num}. ${t.q}`);

for (const theme of ['light', 'dark']) {
  test(`a variant from the starting set, taken in the lesson (${theme})`, async (t) => {
    await withProgram(schoolJournal(theme), { t }, async ({ page, home }) => {
      await page.click('.nav-item[data-to="school"]');
      await page.waitForSelector('.school-bank');
      assert.deepEqual(await page.$$eval('select[data-change="bank-exam"] option', (els) => els.map((e) => e.value)), ['ОГЭ', 'ЕГЭ']);
      await page.select('select[data-change="bank-exam"]', 'ЕГЭ');
      await page.waitForSelector('select[data-change="bank-subject"] option[value="Физика"]');
      assert.equal(await page.$eval('select[data-change="bank-subject"]', (el) => el.value), 'Математика (профиль)', 'a new exam resets the subject');
      await page.select('select[data-change="bank-subject"]', 'Физика');
      await page.waitForSelector('input[data-change="bank-pick"][data-num="11"]');
      assert.deepEqual(await texts(page, '.bank-row .bank-num'), ['№ 1', '№ 2', '№ 3', '№ 11']);
      assert.deepEqual(await texts(page, '.bank-row .bank-topics'), ['Кинематика', 'Законы Ньютона, Сила трения', 'Импульс, Энергия', 'Закон Ома']);
      assert.deepEqual(await texts(page, '.bank-row .bank-count'), ['8 заданий', '8 заданий', '8 заданий', '6 заданий']);

      // nothing ticked: nothing built
      for (const n of [1, 2, 3, 11]) await page.click(`input[data-change="bank-pick"][data-num="${n}"]`);
      assert.equal(await page.$eval('[data-part="bank-sum"]', (el) => el.textContent), 'Заданий в варианте: 0');
      await page.click('[data-act="bank-build"]');
      await toastIs(page, 'Отметьте хотя бы один номер');
      for (const n of [1, 2, 3]) await page.click(`input[data-change="bank-pick"][data-num="${n}"]`);
      await page.select('select[data-change="bank-n"][data-num="2"]', '2');
      assert.equal(await page.$eval('[data-part="bank-sum"]', (el) => el.textContent), 'Заданий в варианте: 4');
      await shot(page, `school-bank-${theme}`);
      await page.click('[data-act="bank-build"]');
      await toastIs(page, 'Вариант собран: 4 задания — он в «Тестах»');
      await waitUntil(() => read(home).tests.length === 2, 'the variant on disk');
      const variant = read(home).tests[0];
      assert.equal(variant.title, `ЕГЭ, физика: вариант от ${fmtDate(day(0))}`);
      assert.equal(variant.topic, 'Физика');
      assert.deepEqual(variant.bank, { exam: 'ЕГЭ', subject: 'Физика' });
      assert.deepEqual(variant.questions.map((q) => q.num), [1, 2, 2, 3]);
      assert.notEqual(variant.questions[1].q, variant.questions[2].q);
      const tasks = variant.questions.map(taskOf);
      assert.ok(tasks.every((t, i) => t && t.num === variant.questions[i].num && t.topic === variant.questions[i].topic));

      // the toast leads to the tests, where it is taken with «Провести»
      await page.click('.toast [data-act="toast-act"]');
      await page.waitForSelector(`.test-card[data-test="${variant.id}"]`);
      await page.click(`[data-act="test-run"][data-id="${variant.id}"]`);
      await page.waitForSelector('.run-q');
      // right with the decimal point form, right, wrong, right
      const answers = [tasks[0].a[tasks[0].a.length - 1], tasks[1].a[0], 'не знаю', tasks[3].a[0]];
      for (const [i, a] of answers.entries()) await page.type(`#modal-root input[name="a${i}"]`, a);
      await page.click('[data-act="run-check"]');
      await page.waitForSelector('.run-score:not([hidden])');
      assert.equal(await page.$eval('.run-score', (el) => el.textContent), 'Результат: 3 из 4. Сохранён в карточке ученика.');
      await shot(page, `school-variant-run-${theme}`);
      await waitUntil(() => read(home).tests[0].results.length === 1, 'the result on disk');
      const r = read(home).tests[0].results[0];
      assert.deepEqual([r.studentId, r.score, r.total, r.wrong], ['st1', 3, 4, [variant.questions[2].q]]);
    });
  });
}

test('own tasks from a .csv file, the bank file, and the starting set hidden', async (t) => {
  await withProgram(schoolJournal('light'), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="school"]');
    await page.waitForSelector('.school-bank');
    await page.click('[data-act="bank-import"]');
    await page.waitForSelector('#modal-root [name="text"]');
    // a bad line, tags in a task, several answers; a pasted unreadable JSON is refused in place
    await page.type('#modal-root [name="text"]', '{"items": [');
    await waitUntil(async () => (await page.$eval('[data-part="bank-found"]', (el) => el.textContent)) === 'файл не читается: это не JSON', 'the JSON error');
    const csv = join(home, 'задания коллеги.csv');
    writeFileSync(csv, 'ОГЭ;Химия;3;Строение атома;Сколько электронов у атома натрия?;11\r\n'
      + 'ОГЭ;Химия;5;Химическая связь;Какой тип связи в молекуле <b>HCl</b>?;ковалентная полярная|полярная\r\n'
      + 'ОГЭ;Химия;5;только пять ячеек;11\r\n');
    const input = await page.$('#modal-root input[data-change="bank-file"]');
    await input.uploadFile(csv);
    await waitUntil(async () => (await page.$eval('[data-part="bank-found"]', (el) => el.textContent)) === 'Заданий найдено: 2', 'the count');
    await shot(page, 'school-bank-import');
    await page.click('[data-act="bank-add"]');
    await toastIs(page, 'Добавлено заданий: 2');
    await waitUntil(() => read(home).bank.length === 2, 'the tasks on disk');
    const bank = read(home).bank;
    assert.deepEqual(bank.map((t) => [t.exam, t.subject, t.num, t.topic, t.q, t.a]), [
      ['ОГЭ', 'Химия', 3, 'Строение атома', 'Сколько электронов у атома натрия?', ['11']],
      ['ОГЭ', 'Химия', 5, 'Химическая связь', 'Какой тип связи в молекуле <b>HCl</b>?', ['ковалентная полярная', 'полярная']],
    ]);
    // the filters moved to the added tasks
    await page.waitForSelector('.bank-row');
    assert.equal(await page.$eval('select[data-change="bank-subject"]', (el) => el.value), 'Химия');
    assert.deepEqual(await texts(page, '.bank-row .bank-num'), ['№ 3', '№ 5']);
    await shot(page, 'school-bank-own');

    // a variant of them shows the tags as text
    await page.click('input[data-change="bank-pick"][data-num="3"]');
    await page.click('[data-act="bank-build"]');
    await toastIs(page, 'Вариант собран: 1 задание — он в «Тестах»');
    await page.click('.toast [data-act="toast-act"]');
    await page.waitForSelector('.test-card');
    await page.click('.test-card [data-act="test-run"]');
    await page.waitForSelector('.run-q');
    assert.equal(await page.$eval('.run-q .run-text', (el) => el.textContent), '1. № 5. Какой тип связи в молекуле <b>HCl</b>?');
    assert.equal(await page.$('.run-q .run-text b'), null);
    await page.keyboard.press('Escape');

    // the bank file for colleagues
    await page.click('.nav-item[data-to="school"]');
    await page.click('[data-act="bank-export"]');
    await toastIs(page, 'Файл с вашими заданиями сохранён: Документы › Урокодел');
    const file = JSON.parse(readFileSync(join(home, 'Documents', 'Урокодел', `банк-заданий-${day(0)}.json`), 'utf8'));
    assert.equal(file.format, 'tetrik-bank');
    assert.deepEqual(file.items, bank.map(({ id, ...rest }) => rest));

    // the starting set hidden: only the own tasks remain
    await page.click('input[data-change="bank-sample"]');
    await waitUntil(() => read(home).teacher.bankNoSample === true, 'the choice on disk');
    assert.deepEqual(await page.$$eval('select[data-change="bank-exam"] option', (els) => els.map((e) => e.value)), ['ОГЭ']);
    assert.deepEqual(await page.$$eval('select[data-change="bank-subject"] option', (els) => els.map((e) => e.value)), ['Химия']);
  });
});

test('the starting set hidden with no own tasks: the panel says so', async (t) => {
  await withProgram(schoolJournal('light', { teacher: { name: 'Ирина Павловна', theme: 'light', bankNoSample: true } }), { t }, async ({ page }) => {
    await page.click('.nav-item[data-to="school"]');
    await page.waitForSelector('.school-bank');
    assert.deepEqual(await page.$$eval('select[data-change="bank-exam"] option', (els) => els.map((e) => e.value)), ['ОГЭ']);
    assert.equal(await page.$eval('.school-bank .muted', (el) => el.textContent), 'Заданий по этому предмету пока нет — добавьте свои.');
    assert.equal(await page.$('[data-act="bank-build"]'), null);
  });
});

for (const theme of ['light', 'dark']) {
  test(`«Что повторить» on the student card, the weak variant and the lesson's hint (${theme})`, async (t) => {
    await withProgram(schoolJournal(theme), { t }, async ({ page, home }) => {
      await page.click('.nav-item[data-to="students"]');
      await page.waitForSelector('.stu-name');
      await page.click('.stu-name');
      await page.waitForSelector('[data-act="card-tab"][data-choice="progress"]');
      await page.click('[data-act="card-tab"][data-choice="progress"]');
      await page.waitForSelector('.weak-diag');
      assert.equal(await page.$eval('.weak-diag h2', (el) => el.textContent.replace(/\s+/g, ' ').trim()), 'Что повторить по тестам за 4 месяца');
      assert.deepEqual(await texts(page, '.weak-diag h3'), ['Номера экзамена', 'Темы']);
      const rows = await page.$$eval('.diag-row', (els) => els.map((e) => [e.querySelector('.diag-key').textContent, e.querySelector('.diag-val').textContent,
        e.querySelector('.diag-bar i').className, e.querySelector('.diag-bar i').style.width]));
      assert.deepEqual(rows, [
        ['ЕГЭ Физика: № 2', '0% · 0 из 2', 'tone-red', '3%'],
        ['ЕГЭ Физика: № 1', '50% · 1 из 2', 'tone-amber', '50%'],
        ['ЕГЭ Физика: № 11', '100% · 2 из 2', 'tone-green', '100%'],
        ['Сила трения', '0% · 0 из 2', 'tone-red', '3%'],
        ['Кинематика', '50% · 1 из 2', 'tone-amber', '50%'],
        ['Карточки: Формулы механики', '67% · 2 из 3', 'tone-amber', '67%'],
        ['Закон Ома', '100% · 2 из 2', 'tone-green', '100%'],
      ]);
      await shot(page, `school-weak-${theme}`);
      await page.click('[data-act="weak-variant"]');
      await toastIs(page, 'Вариант из 4 заданий открыт в кабинете Аня');
      await waitUntil(() => read(home).tests.length === 2, 'the variant on disk');
      const v = read(home).tests[0];
      assert.equal(v.title, `ЕГЭ, слабые номера: Аня, ${fmtDate(day(0))}`);
      assert.deepEqual(v.questions.map((q) => q.num), [2, 2, 1, 1]);
      assert.ok(v.questions.every((q) => taskOf(q)), 'tasks of the starting set');
      assert.deepEqual(Object.keys(v.cab), ['st1']);
      assert.ok(v.cab.st1 > Date.now() - 600000);
      assert.equal(v.instant, true);

      // the lesson dialog: what to repeat
      await page.click('[data-act="card-tab"][data-choice="lessons"]');
      await page.waitForSelector('[data-act="lesson-open"]');
      await page.click('[data-act="lesson-open"]');
      await page.waitForSelector('#modal-root .lesson-repeat');
      assert.equal(await page.$eval('#modal-root .lesson-repeat', (el) => el.textContent), 'Повторить на уроке: ЕГЭ Физика: № 2, ЕГЭ Физика: № 1, Сила трения');
      await shot(page, `school-lesson-hint-${theme}`);
    });
  });
}

test('the weak variant with the journal server on: a student without a cabinet is named, and a sync follows', { timeout: 180000 }, async (t) => {
  const server = await journalServer();
  const bus = await keyringSession();
  await withProgram(schoolJournal('light'), { t, env: { UROKODEL_SERVER: server.url, DBUS_SESSION_BUS_ADDRESS: bus } }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.waitForSelector('[data-act="cloud-enable"]');
    await settled(page);
    await page.click('[data-act="cloud-enable"]');
    await page.waitForSelector('.dialog [data-act="cloud-enable-yes"]');
    await settled(page);
    await page.click('.dialog [data-act="cloud-enable-yes"]');
    await waitUntil(async () => (await toastText(page)) === 'Облако включено', 'the cloud on', 30000);
    await watchCalls(page, 'nativeCloud');

    // syncs redraw the screen under the mouse: each press is made inside the page at once
    const press = async (sel) => {
      await page.waitForSelector(sel);
      await page.$eval(sel, (el) => el.click());
    };
    await press('.nav-item[data-to="students"]');
    await press('.stu-name');
    await press('[data-act="card-tab"][data-choice="progress"]');
    await press('[data-act="weak-variant"]');
    await toastIs(page, 'Вариант из 4 заданий открыт в кабинете Аня');
    await waitUntil(async () => (await toastText(page)) === 'У ученика нет кабинета — создайте его в карточке, чтобы он увидел вариант', 'the note', 10000);
    await shot(page, 'school-weak-no-cabinet');
    // the journal with the variant goes to the server
    await waitUntil(async () => (await calls(page, 'nativeCloud')).some((c) => c[1] === 'PUT' && c[2] === '/v1/sync'), 'a sync after the variant', 30000);
    assert.equal(read(home).tests[0].instant, true);
  });
});
