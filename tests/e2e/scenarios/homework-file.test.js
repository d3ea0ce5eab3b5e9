// Homework in the window: given with a file and a key, handed in, compared with the key and
// checked; a recorded answer played in place; a student's materials.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, existsSync, mkdirSync, mkdtempSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { settled, stopDisplay, journalFile, waitUntil, toastText, shotsDir, watchCalls, calls } from '../harness.js';
import { withProgram } from '../with-program.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));
const day = (offset) => {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

// Half a second of silence as a WAV file.
function wav() {
  const rate = 8000;
  const n = rate / 2;
  const b = Buffer.alloc(44 + n);
  b.write('RIFF', 0);
  b.writeUInt32LE(36 + n, 4);
  b.write('WAVEfmt ', 8);
  b.writeUInt32LE(16, 16);
  b.writeUInt16LE(1, 20);
  b.writeUInt16LE(1, 22);
  b.writeUInt32LE(rate, 24);
  b.writeUInt32LE(rate, 28);
  b.writeUInt16LE(1, 32);
  b.writeUInt16LE(8, 34);
  b.write('data', 36);
  b.writeUInt32LE(n, 40);
  b.fill(128, 44);
  return b;
}

function journal(theme) {
  return {
    v: 2,
    teacher: { name: 'Ирина Павловна', theme },
    students: [
      { id: 'st1', name: 'Аня Петрова', parent: 'Ольга', rate: 1500 },
      { id: 'st2', name: 'Борис Ким', rate: 2000 },
    ],
    homework: [
      {
        id: 'h-voice', studentId: 'st2', title: 'Прочитать текст вслух', due: day(-1), status: 'submitted',
        answer: { text: '', photos: ['Материалы/Борис Ким/нет такого.jpg'], files: [{ name: 'голос.wav', rel: 'Материалы/Борис Ким/голос.wav' }], at: day(0), via: 'tg' },
      },
      { id: 'h-late', studentId: 'st2', title: 'Слова 1–20', due: day(-2), status: 'assigned' },
      { id: 'h-old', studentId: 'st1', title: 'Дроби', due: day(-9), status: 'checked', grade: '4', comment: 'Хорошо' },
    ],
  };
}

async function shot(page, name) {
  await settled(page);
  const tall = await page.$('#modal-root .dialog');
  const height = tall ? await tall.evaluate((el) => Math.ceil(el.getBoundingClientRect().height + 260)) : 860;
  await page.setViewport({ width: 1280, height: Math.max(860, height) });
  await settled(page);
  await page.screenshot({ path: join(shotsDir, name + '.png') });
  await page.setViewport(null);
}

for (const theme of ['light', 'dark']) {
  test(`homework with a file, handed in, checked by its key (${theme})`, (t) =>
    withProgram(journal(theme), { t }, async ({ page, home }) => {
      const info = await page.evaluate(() => window.nativeInfo());
      const boris = join(info.docs, 'Материалы', 'Борис Ким');
      mkdirSync(boris, { recursive: true });
      writeFileSync(join(boris, 'голос.wav'), wav());

      await page.click('.nav-item[data-to="homework"]');
      const shown = () => page.$$eval('.hw-row', (els) => els.map((el) => el.dataset.hw));
      assert.deepEqual(await shown(), ['h-late', 'h-voice'], 'in work, earliest deadline first');
      await page.click('[data-act="hw-filter"][data-choice="overdue"]');
      assert.deepEqual(await shown(), ['h-late'], 'a handed-in homework past its deadline is not overdue');
      await page.click('[data-act="hw-filter"][data-choice="open"]');

      await page.click('[data-act="hw-new"]');
      await page.select('select[name="sid"]', 'st1');
      await page.type('textarea[name="text"]', 'Задачи 1–3 на листе');
      await page.type('textarea[name="key"]', '1) 12 2) б 3) x=4');
      const dir = mkdtempSync(join(tmpdir(), 'uk-pick-'));
      writeFileSync(join(dir, 'Лист.pdf'), '%PDF-1.4\n');
      await (await page.$('input[data-change="hw-file-files"]')).uploadFile(join(dir, 'Лист.pdf'));
      await page.waitForSelector('.file-chip');
      await shot(page, `homework-give-${theme}`);
      await page.click('[data-act="hw-give"]');
      await waitUntil(() => read(home).homework.length === 4, 'the new homework on disk');
      assert.equal(await toastText(page), 'Задание выдано, файлов: 1');
      const given = read(home).homework[3];
      assert.deepEqual([given.studentId, given.title, given.due, given.key, given.files[0].rel],
        ['st1', 'Задачи 1–3 на листе', day(3), '1) 12 2) б 3) x=4', 'Материалы/Аня Петрова/Лист.pdf']);
      assert.ok(existsSync(join(info.docs, 'Материалы', 'Аня Петрова', 'Лист.pdf')));
      await shot(page, `homework-screen-${theme}`);

      await page.click(`[data-act="hw-submitted"][data-id="${given.id}"]`);
      await waitUntil(() => read(home).homework[3].status === 'submitted', 'handed in');
      assert.equal(await toastText(page), 'Отмечено как сданное');

      await page.click(`[data-act="hw-check"][data-id="${given.id}"]`);
      await page.waitForSelector('[data-act="chk-compare"]');
      await watchCalls(page, 'nativeOpenMaterial');
      await page.click('#modal-root .file-chip');
      await waitUntil(async () => (await calls(page, 'nativeOpenMaterial')).length === 1, 'the file opened');
      assert.deepEqual(await calls(page, 'nativeOpenMaterial'), [['Материалы/Аня Петрова/Лист.pdf']]);
      await page.type('textarea[name="keyAnswer"]', '1) 12; 2) Б; 3) x = 5');
      await page.click('[data-act="chk-compare"]');
      const result = await page.$eval('.key-result', (el) => el.textContent.replace(/\s+/g, ' ').trim());
      assert.match(result, /^По ключу: 2 из 3 Поставить 3 Ошибки:№3: ответ «x = 5», верно «x=4»$/);
      await page.click('[data-act="chk-put"]');
      assert.equal(await page.$eval('textarea[name="comment"]', (el) => el.value), 'Верно 2 из 3. Повторить: №3');
      await shot(page, `homework-check-${theme}`);
      await page.click('[data-act="chk-done"]');
      await waitUntil(() => read(home).homework[3].status === 'checked', 'checked');
      assert.equal(await toastText(page), 'Задание проверено');
      const checked = read(home).homework[3];
      assert.deepEqual([checked.grade, checked.comment], ['3', 'Верно 2 из 3. Повторить: №3']);
      assert.ok(checked.checkedAt > 0);

      // a recorded answer plays in place under the page's policy; a photo not on this device says so
      await page.click('[data-act="hw-check"][data-id="h-voice"]');
      await page.waitForSelector('[data-act="chk-play"]');
      await page.waitForFunction(() => document.querySelector('.thumb').disabled);
      assert.equal(await page.$eval('.thumb', (el) => el.textContent), 'фото на другом устройстве');
      await page.click('[data-act="chk-play"]');
      await page.waitForSelector('#modal-root audio');
      const played = await page.$eval('#modal-root audio', (a) => new Promise((resolve) => {
        if (a.readyState >= 1) resolve({ duration: a.duration, error: a.error && a.error.code });
        a.addEventListener('loadedmetadata', () => resolve({ duration: a.duration, error: null }));
        a.addEventListener('error', () => resolve({ duration: 0, error: a.error && a.error.code }));
      }));
      assert.equal(played.error, null);
      assert.ok(Math.abs(played.duration - 0.5) < 0.01, `the recording's length: ${played.duration}`);
      await shot(page, `homework-answer-${theme}`);

      await page.click('[data-act="chk-return"]');
      await waitUntil(() => read(home).homework.find((h) => h.id === 'h-voice').status === 'assigned', 'returned');
      assert.equal(await toastText(page), 'Вернули на доработку, новый срок через 2 дня');
      assert.equal(read(home).homework.find((h) => h.id === 'h-voice').due, day(2));
    }));
}

test("a student's materials: a file, a link, the folder and deleting", (t) =>
  withProgram(journal('light'), { t }, async ({ page, home }) => {
    const info = await page.evaluate(() => window.nativeInfo());
    // the materials live on the student card's tab, reached from the students list
    await page.click('[data-act="go"][data-to="students"]');
    await page.click('.stu-name[data-student="st1"]');
    await page.click('[data-act="card-tab"][data-choice="materials"]');
    await page.waitForSelector('.materials');
    assert.match(await page.$eval('.materials .hint', (el) => el.textContent), /^Учебники, рабочие тетради, аудио и полезные ссылки для этого ученика\. Файлы хранятся в папке «Документы › Урокодел › Материалы»\.$/);

    const dir = mkdtempSync(join(tmpdir(), 'uk-pick-'));
    writeFileSync(join(dir, 'Учебник.pdf'), '%PDF-1.4\n');
    const input = await page.$('input[data-change="mat-files"]');
    await input.uploadFile(join(dir, 'Учебник.pdf'));
    await waitUntil(() => (read(home).students[0].materials || []).length === 1, 'the first copy');
    await (await page.$('input[data-change="mat-files"]')).uploadFile(join(dir, 'Учебник.pdf'));
    await waitUntil(() => read(home).students[0].materials.length === 2, 'the second copy');
    assert.equal(await toastText(page), 'Файл добавлен');
    const rels = read(home).students[0].materials.map((m) => m.rel);
    assert.deepEqual(rels, ['Материалы/Аня Петрова/Учебник.pdf', 'Материалы/Аня Петрова/Учебник (2).pdf']);

    await page.click('[data-act="mat-link"]');
    await page.click('[data-act="mat-link-save"]');
    assert.equal(await toastText(page), 'Вставьте ссылку');
    await page.type('#modal-root input[name="url"]', 'www.youtube.com/watch?v=x');
    await page.click('[data-act="mat-link-save"]');
    await waitUntil(() => read(home).students[0].materials.length === 3, 'the link');
    const link = read(home).students[0].materials[2];
    assert.deepEqual([link.kind, link.title, link.url], ['link', 'youtube.com', 'https://www.youtube.com/watch?v=x']);
    assert.deepEqual(await page.$$eval('.mat-row .tag', (els) => els.map((e) => e.textContent)), ['PDF', 'PDF', 'Ссылка']);

    await watchCalls(page, 'nativeOpenMaterialsFolder');
    await page.click('[data-act="mat-folder"]');
    await waitUntil(async () => (await calls(page, 'nativeOpenMaterialsFolder')).length === 1, 'the folder');
    assert.deepEqual(await calls(page, 'nativeOpenMaterialsFolder'), [['Аня Петрова']]);
    await shot(page, 'materials-light');

    const second = join(info.docs, 'Материалы', 'Аня Петрова', 'Учебник (2).pdf');
    assert.ok(existsSync(second));
    const del = '.mat-row:nth-child(2) [data-act="mat-delete"]';
    await page.click(del);
    assert.equal(await page.$eval(del, (el) => el.textContent), 'Точно?');
    await page.click(del);
    await waitUntil(() => read(home).students[0].materials.length === 2, 'deleted');
    assert.equal(existsSync(second), false, 'the file is gone from the folder');
  }));
