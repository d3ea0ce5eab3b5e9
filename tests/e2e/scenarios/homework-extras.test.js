// Homework in the window beyond the plain task: a template saved and used, a recurring rule that
// gives this week's task (and does not give a deleted one again after a restart), and «Выдать и
// написать».
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { settled, stopDisplay, journalFile, waitUntil, toastText, shotsDir } from '../harness.js';
import { withProgram } from '../with-program.js';
import { schoolJournal, day } from './school-fixture.js';
import { everyText } from '../../../web/src/core/teaching/hw-rules.js';
import { fmtDate } from '../../../web/src/core/time/dates.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));

async function shot(page, name) {
  await settled(page);
  const box = await page.$('#modal-root .dialog');
  const height = box ? await box.evaluate((el) => Math.ceil(el.getBoundingClientRect().height + 260)) : 860;
  await page.setViewport({ width: 1280, height: Math.max(860, height) });
  await settled(page);
  await page.screenshot({ path: join(shotsDir, name + '.png') });
  await page.setViewport(null);
}

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the toast «${text}»`);

async function openHomework(page) {
  await page.click('.nav-item[data-to="homework"]');
  await page.waitForSelector('[data-act="hw-rules"]');
}

for (const theme of ['light', 'dark']) {
  test(`a template saved in the new-homework dialog and used again; «Выдать и написать» (${theme})`, (t) =>
    withProgram(schoolJournal(theme, { hwtpls: [] }), { t }, async ({ page, home }) => {
      await openHomework(page);
      await page.click('[data-act="hw-new"]');
      await page.waitForSelector('#modal-root [data-act="hw-tpl-save"]');
      assert.equal(await page.$('#modal-root select[data-change="hw-tpl-pick"]'), null, 'no templates yet: no list');
      await page.click('[data-act="hw-tpl-save"]');
      await page.waitForSelector('#modal-root .field-error');
      assert.equal(await page.$eval('#modal-root .field-error', (el) => el.textContent), 'Сначала напишите задание');
      await page.type('#modal-root textarea[name="text"]', 'Задачи 1–10 из сборника\nстр. 42');
      await page.type('#modal-root textarea[name="key"]', '1) 12 2) 3,5');
      await page.click('[data-act="hw-tpl-save"]');
      await toastIs(page, 'Шаблон сохранён — выберите его в следующий раз в «Из шаблона…»');
      await waitUntil(() => read(home).hwtpls.length === 1, 'the template on disk');
      assert.deepEqual(read(home).hwtpls.map((t) => [t.name, t.title, t.key]), [['Задачи 1–10 из сборника', 'Задачи 1–10 из сборника\nстр. 42', '1) 12 2) 3,5']]);
      // the same task again updates the key
      await page.$eval('#modal-root textarea[name="key"]', (el) => { el.value = '1) 12 2) 3,5 3) 7'; });
      await page.click('[data-act="hw-tpl-save"]');
      await toastIs(page, 'Шаблон обновлён');
      await waitUntil(() => read(home).hwtpls[0].key === '1) 12 2) 3,5 3) 7', 'the key on disk');
      assert.deepEqual(await page.$$eval('#modal-root select[data-change="hw-tpl-pick"] option', (els) => els.map((e) => e.textContent)),
        ['Из шаблона…', 'Задачи 1–10 из сборника · с ключом']);
      await page.keyboard.press('Escape');

      // the next time: picked from the list, given with «Выдать и написать»
      await page.click('[data-act="hw-new"]');
      await page.waitForSelector('#modal-root select[data-change="hw-tpl-pick"]');
      await page.select('#modal-root select[name="sid"]', 'st1');
      await page.select('#modal-root select[data-change="hw-tpl-pick"]', read(home).hwtpls[0].id);
      assert.equal(await page.$eval('#modal-root textarea[name="text"]', (el) => el.value), 'Задачи 1–10 из сборника\nстр. 42');
      assert.equal(await page.$eval('#modal-root textarea[name="key"]', (el) => el.value), '1) 12 2) 3,5 3) 7');
      await shot(page, `homework-template-${theme}`);
      await page.click('[data-act="hw-give-write"]');
      await page.waitForSelector('#modal-root .msg-text');
      assert.equal(await toastText(page), 'Задание выдано');
      assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Сообщение: Аня Петрова');
      assert.equal(await page.$eval('#modal-root .msg-tabs [aria-pressed="true"]', (el) => el.textContent), 'Домашнее задание');
      const text = await page.$eval('#modal-root .msg-text', (el) => el.value);
      assert.match(text, new RegExp(`• Задачи 1–10 из сборника\\nстр\\. 42 \\(до ${fmtDate(day(3))}\\)`));
      await shot(page, `homework-give-write-${theme}`);
      await waitUntil(() => read(home).homework.length === 1, 'the homework on disk');
      assert.deepEqual(read(home).homework.map((h) => [h.studentId, h.title, h.key, h.due]), [['st1', 'Задачи 1–10 из сборника\nстр. 42', '1) 12 2) 3,5 3) 7', day(3)]]);
      await page.keyboard.press('Escape');

      // «Шаблоны»: renamed, then deleted in two presses
      await page.click('[data-act="hw-tpls"]');
      await page.waitForSelector('#modal-root input[name="tpl-name"]');
      await page.$eval('#modal-root input[name="tpl-name"]', (el) => {
        el.value = 'Сборник, домашняя';
        el.dispatchEvent(new Event('change', { bubbles: true }));
      });
      await waitUntil(() => read(home).hwtpls[0].name === 'Сборник, домашняя', 'the new name on disk');
      await shot(page, `homework-templates-${theme}`);
      await page.click('[data-act="hwtpl-delete"]');
      assert.equal(await page.$eval('[data-act="hwtpl-delete"]', (el) => el.textContent), 'Точно?');
      await page.click('[data-act="hwtpl-delete"]');
      await waitUntil(() => read(home).hwtpls.length === 0, 'the template gone');
      await page.waitForFunction(() => /Шаблонов пока нет\./.test(document.querySelector('#modal-root').textContent));
    }));
}

test('a rule gives this week\'s task at once, and a task deleted is not given again after a restart', async (t) => {
  const wd = new Date().getDay();
  await withProgram(schoolJournal('light'), { t }, async ({ page, home, stop, restart }) => {
    await openHomework(page);
    await page.click('[data-act="hw-rules"]');
    await page.waitForSelector('#modal-root [data-act="hwrule-add"]');
    assert.match(await page.$eval('#modal-root', (el) => el.textContent), /Правил пока нет\./);
    assert.deepEqual(await page.$$eval('#modal-root select[name="wd"] option', (els) => els.map((e) => e.textContent)),
      ['Понедельник', 'Вторник', 'Среда', 'Четверг', 'Пятница', 'Суббота', 'Воскресенье']);
    await page.click('[data-act="hwrule-add"]');
    await page.waitForSelector('#modal-root .field-error');
    assert.equal(await page.$eval('#modal-root .field-error', (el) => el.textContent), 'Напишите задание');
    await page.select('#modal-root select[name="sid"]', 'st2');
    await page.select('#modal-root select[name="wd"]', String(wd));
    // from the template: the task and its key
    await page.select('#modal-root select[data-change="hw-tpl-pick"]', 'tp1');
    assert.equal(await page.$eval('#modal-root textarea[name="text"]', (el) => el.value), 'Задачи из сборника: № 1–10');
    await page.select('#modal-root select[name="due"]', '5');
    await page.click('[data-act="hwrule-add"]');
    await toastIs(page, 'Правило добавлено, задание на эту неделю уже выдано');
    await waitUntil(() => read(home).homework.length === 1, 'the task on disk');
    let j = read(home);
    const rule = j.hwrules[0];
    assert.deepEqual([rule.sid, rule.wd, rule.title, rule.key, rule.due, rule.since, rule.last], ['st2', wd, 'Задачи из сборника: № 1–10', '1) 12 2) 3,5', 5, day(0), day(0)]);
    assert.deepEqual(j.homework.map((h) => [h.id, h.studentId, h.due, h.key, h.rule, h.status]),
      [[`hr-${rule.id}-${day(0)}`, 'st2', day(5), '1) 12 2) 3,5', rule.id, 'assigned']]);
    assert.equal(j.feed[0].text, 'Повторяющиеся задания выданы: 1');
    assert.equal(await page.$eval('#modal-root .hw-side-list b', (el) => el.textContent), `Борис Ким · ${everyText(wd)}`);
    assert.equal(await page.$eval('#modal-root .hw-side-list .hint', (el) => el.textContent), 'Задачи из сборника: № 1–10 · с ключом · срок 5 дн.');
    await shot(page, 'homework-rules');
    // switched off and on again
    await page.click('[data-act="hwrule-switch"]');
    await page.waitForSelector('#modal-root .hw-side-list .pill');
    assert.equal(await page.$eval('#modal-root .hw-side-list .pill', (el) => el.textContent), 'выключено');
    await waitUntil(() => read(home).hwrules[0].off === true, 'the rule off on disk');
    await page.click('[data-act="hwrule-switch"]');
    await waitUntil(() => read(home).hwrules[0].off === false, 'the rule on again');
    await page.click('[data-act="close"]');

    // the tutor deletes the task
    await page.waitForSelector('[data-act="hw-delete"]');
    await page.click('[data-act="hw-delete"]');
    await waitUntil(() => read(home).homework.length === 0, 'the task deleted on disk');
    await stop();

    // another rule is due at the next start: once its task is there, the rules have run
    j = read(home);
    j.hwrules.push({ id: 'r2', sid: 'st1', wd, title: 'Карточки по физике', key: '', due: 3, since: day(-10), off: false });
    writeFileSync(journalFile(home), JSON.stringify(j));
    ({ page } = await restart());
    await waitUntil(() => read(home).homework.length === 1, 'the rules run after the start', 30000);
    j = read(home);
    assert.deepEqual(j.homework.map((h) => h.id), [`hr-r2-${day(0)}`]);
    assert.equal(j.hwrules.find((r) => r.id === 'r2').last, day(0));
  });
});
