// Conducting a group lesson: one row per participant, each outcome of its own, reports by hand one
// per family, and siblings whose shared account is taken after both marks.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { settled, stopDisplay, journalFile, waitUntil, toastText, shotsDir } from '../harness.js';
import { withProgram } from '../with-program.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));
const day = (offset) => {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

// Аня and Борис are siblings on one account of two lessons' worth; Вера pays for herself.
function journal(theme) {
  const slot = (id, sid) => ({ id, studentId: sid, date: day(0), time: '17:00', dur: 60, status: 'planned', gid: 'g1', charge: 1 });
  return {
    v: 2,
    teacher: { name: 'Ирина Павловна', theme },
    students: [
      { id: 'a', name: 'Аня Ким', phone: '+7 900 111-22-33', parent: 'Ольга', rate: 1000, fam: 'f1' },
      { id: 'b', name: 'Борис Ким', phone: '+7 900 111-22-33', parent: 'Ольга', rate: 1000, fam: 'f1' },
      { id: 'v', name: 'Вера Орлова', phone: '', parent: '', rate: 1000 },
    ],
    groups: [{ id: 'g1', name: 'Английский B1', members: ['v', 'a', 'b'], rate: 1000 }],
    lessons: [slot('lv', 'v'), slot('la', 'a'), slot('lb', 'b')],
    payments: [
      { id: 'p1', studentId: 'a', date: day(-3), lessons: 2, amount: 2000, method: 'СБП' },
      { id: 'p2', studentId: 'v', date: day(-3), lessons: 5, amount: 5000, method: 'СБП' },
    ],
  };
}

// The whole dialog: the window is made tall enough for it for the moment of the picture.
async function dialogShot(page, name) {
  await settled(page);
  const height = await page.$eval('#modal-root .dialog', (el) => Math.ceil(el.getBoundingClientRect().height + 260));
  await page.setViewport({ width: 1280, height: Math.max(860, height) });
  await settled(page);
  await page.screenshot({ path: join(shotsDir, name + '.png') });
  await page.setViewport(null);
}

for (const theme of ['light', 'dark']) {
  test(`a group slot conducted (${theme})`, (t) =>
    withProgram(journal(theme), { t }, async ({ page, home }) => {
      await page.click('.nav-item[data-to="schedule"]');
      await page.click('.week-entry.is-group');
      await page.waitForSelector('[data-act="slot-conduct"]');
      await page.click('[data-act="slot-conduct"]');
      await page.waitForSelector('.dialog.chain');
      const names = await page.$$eval('.ch-who b', (els) => els.map((e) => e.textContent));
      assert.deepEqual(names, ['Аня Ким', 'Борис Ким', 'Вера Орлова'], 'sorted by name');
      // each sibling sees the family's two lessons; after both marks the account is empty
      assert.equal(await page.$eval('[data-part="pay"] .hint', (el) => el.textContent),
        'Аня Ким: после урока баланс 0; Борис Ким: после урока баланс 0. Строка об оплате добавится в отчёт.');

      await page.click('[data-act="ch-att"][data-id="lv"][data-choice="missed"]');
      await page.type('input[name="topic"]', 'Past Simple');
      await page.type('textarea[name="hwText"]', 'Упражнение 3');
      assert.match(await page.$eval('[data-part="report"] .hint', (el) => el.textContent),
        /^Каждому участнику — свой текст с его балансом: после сохранения его можно будет скопировать\.$/);
      await dialogShot(page, `chain-group-${theme}`);

      await page.click('[data-act="ch-done"]');
      await page.waitForSelector('.share-one');
      assert.match(await toastText(page) || '', /^Урок отмечен: были 2 из 3, ДЗ задано, следующий — .+ в 17:00$/);
      await waitUntil(() => read(home).homework.length === 2, 'the journal on disk');
      const saved = read(home);
      const byId = (id) => saved.lessons.find((l) => l.id === id);
      assert.deepEqual(['la', 'lb', 'lv'].map((id) => [byId(id).status, byId(id).noshow, byId(id).note]),
        [['done', false, 'Past Simple'], ['done', false, 'Past Simple'], ['missed', false, 'Past Simple']]);
      assert.deepEqual(saved.homework.map((h) => h.studentId).sort(), ['a', 'b'], 'homework for the present ones only');
      assert.deepEqual(saved.lessons.filter((l) => l.status === 'planned').map((l) => [l.studentId, l.date, l.gid]).sort(),
        [['a', day(7), 'g1'], ['b', day(7), 'g1'], ['v', day(7), 'g1']]);
      assert.equal(saved.feed[0].text, 'Урок проведён: группа «Английский B1» (2 из 3) — Past Simple');

      // one block per recipient (the excused one gets none), each with its own text and links
      assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Отчёт: Аня Ким (и ещё 1)');
      const blocks = await page.$$eval('.share-one', (els) => els.map((el) => ({
        name: el.querySelector('h3').textContent,
        text: el.querySelector('textarea').value,
        wa: Boolean(el.querySelector('[data-act="share-wa"]')),
      })));
      assert.deepEqual(blocks.map((b) => [b.name, b.wa]), [['Аня Ким', true], ['Борис Ким', true]]);
      assert.match(blocks[0].text, /^Здравствуйте! Урок .+ \(Аня Ким\) проведён\.\nТема: Past Simple\n\nДомашнее задание/);
      assert.ok(!blocks[0].text.includes('Борис'), 'Аня\'s report says nothing of Борис');
      assert.ok(!blocks[1].text.includes('Аня'), 'Борис\'s report says nothing of Аня');
      assert.match(blocks[1].text, /Оплаченные уроки закончились/);
      await dialogShot(page, `chain-group-share-${theme}`);
    }));
}
