// Tests in the window: built with the three kinds of questions, taken in a lesson and scored, the
// text for a messenger, and a new test gathered from the bank.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { settled, stopDisplay, journalFile, waitUntil, toastText, shotsDir } from '../harness.js';
import { withProgram } from '../with-program.js';
import { shuffledRights, testText } from '../../../web/src/core/teaching/tests.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));

const journal = (theme) => ({
  v: 2,
  teacher: { name: 'Ирина Павловна', theme },
  students: [{ id: 'st1', name: 'Аня Петрова', rate: 1500 }, { id: 'st2', name: 'Борис Ким', rate: 1500 }],
});

async function shot(page, name) {
  await settled(page);
  const box = await page.$('#modal-root .dialog');
  const height = box ? await box.evaluate((el) => Math.ceil(el.getBoundingClientRect().height + 260)) : 860;
  await page.setViewport({ width: 1280, height: Math.max(860, height) });
  await settled(page);
  await page.screenshot({ path: join(shotsDir, name + '.png') });
  await page.setViewport(null);
}

// Types into the i-th element matching the selector inside the builder.
async function typeNth(page, sel, i, text) {
  const els = await page.$$(`#modal-root ${sel}`);
  await els[i].type(text);
}

for (const theme of ['light', 'dark']) {
  test(`a test built, taken and scored (${theme})`, (t) =>
    withProgram(journal(theme), { t }, async ({ page, home }) => {
      await page.click('.nav-item[data-to="tests"]');
      assert.equal(await page.$eval('.panel.empty', (el) => el.textContent),
        'Тестов пока нет. Создайте первый: вопросы с вариантами, свободным ответом или на соответствие.');
      await page.click('[data-act="test-new"]');
      await page.waitForSelector('.tb-q');
      await page.type('#modal-root input[name="title"]', 'Времена глагола');
      await page.type('#modal-root input[name="topic"]', 'Past Simple');

      // 1: a choice, the second option right
      await typeNth(page, 'textarea[data-f="q"]', 0, 'Прошедшее от go');
      for (const [k, o] of ['goed', 'went', 'gone'].entries()) await typeNth(page, 'input[data-f="opt"]', k, o);
      await page.click('#modal-root input[type="radio"][data-k="1"]');
      // 2: an own answer with a gap
      await page.click('[data-act="tb-add"]');
      await page.select('#modal-root select[data-q="1"]', 'text');
      await typeNth(page, 'textarea[data-f="q"]', 1, 'Yesterday I ___ home');
      await page.type('#modal-root input[data-f="answers"]', 'went / walked');
      // 3: a matching of three pairs
      await page.click('[data-act="tb-add"]');
      await page.select('#modal-root select[data-q="2"]', 'match');
      const pairs = [['go', 'went'], ['see', 'saw'], ['do', 'did']];
      for (const [k, [l, r]] of pairs.entries()) {
        await typeNth(page, 'input[data-f="left"]', k, l);
        await typeNth(page, 'input[data-f="right"]', k, r);
      }
      // 4: left empty: the first press warns, the second saves without it
      await page.click('[data-act="tb-add"]');
      assert.equal(await page.$eval('#modal-root select[data-q="3"]', (el) => el.value), 'match', 'a new question takes the last kind');
      await shot(page, `tests-builder-${theme}`);
      await page.click('[data-act="tb-save"]');
      assert.equal(await toastText(page), '1 вопрос не заполнен до конца и не сохранится. Нажмите «Сохранить» ещё раз');
      await page.click('[data-act="tb-save"]');
      await waitUntil(() => read(home).tests.length === 1, 'the test on disk');
      assert.equal(await toastText(page), 'Тест сохранён');
      const saved = read(home).tests[0];
      assert.deepEqual(saved.questions, [
        { q: 'Прошедшее от go', options: ['goed', 'went', 'gone'], correct: 1 },
        { type: 'text', q: 'Yesterday I ___ home', answers: ['went', 'walked'] },
        { type: 'match', q: 'Установите соответствие', pairs },
      ]);
      assert.equal(saved.topic, 'Past Simple');
      assert.equal(await page.$eval('.test-card .hint', (el) => el.textContent),
        '3 вопр. · выбор ответа, свой ответ или пропуск, соответствие · прохождений: 0');

      // taken in the lesson: right choice, right own answer written loosely, one pair wrong
      await page.click('[data-act="test-run"]');
      await page.waitForSelector('.run-q');
      await page.select('#modal-root select[name="sid"]', 'st2');
      await page.click('.run-q[data-q="0"] .option[data-k="1"]');
      await page.type('#modal-root input[name="a1"]', ' Went.');
      const order = shuffledRights(saved.questions[2], 2);
      // the options hold pair indices in the shown order; pairs 0 and 1 swapped
      await page.select('#modal-root select[name="a2-0"]', '1');
      await page.select('#modal-root select[name="a2-1"]', '0');
      await page.select('#modal-root select[name="a2-2"]', '2');
      const labels = await page.$$eval('#modal-root select[name="a2-0"] option', (els) => els.map((e) => e.textContent));
      assert.deepEqual(labels, ['—', ...order.map((p, r) => `${'абв'[r]}) ${pairs[p][1]}`)]);
      await page.click('[data-act="run-check"]');
      assert.equal(await page.$eval('.run-score', (el) => el.textContent), 'Результат: 2 из 3. Сохранён в карточке ученика.');
      assert.equal(await page.$eval('.run-q[data-q="2"] .verdict', (el) => el.textContent), 'Верно: go — went; see — saw; do — did');
      assert.equal(await page.$eval('.run-q[data-q="0"] .option.right', (el) => el.dataset.k), '1');
      assert.equal(await page.$eval('[data-act="run-check"]', (el) => el.textContent), 'Готово');
      await shot(page, `tests-run-${theme}`);
      await waitUntil(() => read(home).tests[0].results.length === 1, 'the result on disk');
      const r = read(home).tests[0].results[0];
      assert.deepEqual([r.studentId, r.score, r.total, r.wrong], ['st2', 2, 3, ['Установите соответствие']]);
      await page.click('[data-act="run-check"]');
      assert.match(await page.$eval('.test-card .results', (el) => el.textContent.replace(/\s+/g, ' ')), /^Борис Ким\d+ \S+ 2\/3$/);
      assert.equal(await page.$eval('.test-card .results .pill', (el) => el.className), 'pill tone-amber');

      // the text for a messenger is the same as the rule gives
      await page.click('[data-act="test-text"]');
      assert.equal(await page.$eval('#modal-root textarea', (el) => el.value), testText(read(home).tests[0]));
      await page.click('#modal-root [data-act="close"]');

      // gathered from the bank: one topic, every question, opened in the builder to check
      await page.click('[data-act="test-bank"]');
      await page.click('#modal-root input[data-change="bank-group"]');
      assert.equal(await page.$eval('#modal-root input[name="title"]', (el) => el.value), 'Повторение: Past Simple');
      await page.click('[data-act="bank-make"]');
      await page.waitForSelector('.tb-q');
      assert.equal(await toastText(page), 'Собрано 3 вопроса');
      assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Тест из банка: проверьте');
      await page.click('[data-act="tb-save"]');
      await waitUntil(() => read(home).tests.length === 2, 'the second test');
      const bankTest = read(home).tests[0];
      assert.equal(bankTest.title, 'Повторение: Past Simple');
      assert.equal(bankTest.questions.length, 3);
      assert.deepEqual(bankTest.results, []);
      await shot(page, `tests-screen-${theme}`);
    }));
}
