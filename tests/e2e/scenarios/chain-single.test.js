// Conducting a lesson of one student through the whole chain, in the real window.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, existsSync, mkdtempSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { settled, stopDisplay, journalFile, waitUntil, toastText, shotsDir } from '../harness.js';
import { withProgram } from '../with-program.js';

after(stopDisplay);

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));
const day = (offset) => {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

function journal(theme) {
  return {
    v: 2,
    teacher: { name: 'Ирина Павловна', theme },
    students: [
      { id: 'st1', name: 'Аня Петрова', subject: 'Математика', phone: '8 (900) 111-22-33', parent: 'Ольга', rate: 1500 },
    ],
    lessons: [
      { id: 'old', studentId: 'st1', date: day(-7), time: '16:00', status: 'done', note: 'Дроби' },
      { id: 'l1', studentId: 'st1', date: day(0), time: '16:00', status: 'planned', plan: '1. Проценты\n2. Задачи' },
    ],
    // one lesson left before this one: the payment step shows
    payments: [{ id: 'p1', studentId: 'st1', date: day(-7), lessons: 2, amount: 3000, method: 'СБП' }],
  };
}

async function openChain(page) {
  await page.click('.nav-item[data-to="schedule"]');
  await page.click('.week-entry[data-lesson="l1"]');
  await page.waitForSelector('[data-act="lesson-conduct"]');
  await page.click('[data-act="lesson-conduct"]');
  await page.waitForSelector('.dialog.chain');
  await settled(page);
}

// The whole dialog: the window is made tall enough for it for the moment of the picture.
async function screenshot(page, name) {
  await settled(page);
  const box = await page.$('#modal-root .dialog');
  const height = box ? await box.evaluate((el) => Math.ceil(el.getBoundingClientRect().height + 260)) : 860;
  await page.setViewport({ width: 1280, height: Math.max(860, height) });
  await settled(page);
  await page.screenshot({ path: join(shotsDir, name + '.png') });
  await page.setViewport(null);
}

const text = (page, sel) => page.$eval(sel, (el) => el.textContent.replace(/\s+/g, ' ').trim());

test('one student: marking, topic, grade, homework with a file, the report by hand, the next lesson', (t) =>
  withProgram(journal('light'), { t }, async ({ page, home }) => {
    await openChain(page);
    assert.equal(await text(page, '.ch-who b'), 'Аня Петрова');
    assert.equal(await text(page, '.ch-who .hint'), 'на балансе 1 урок · спишется 1');
    assert.equal(await page.$eval('input[name="topic"]', (el) => el.value), 'Проценты');
    assert.match(await text(page, '[data-act="ch-prev"]'), /^Прошлый урок: Дроби$/);
    assert.equal(await text(page, '[data-part="pay"] .hint'), 'Аня Петрова: после урока баланс 0. Строка об оплате добавится в отчёт.');
    assert.match(await text(page, '[data-part="report"] .step-tick'), /Отчёт родителю/);
    assert.match(await page.$eval('textarea[name="report"]', (el) => el.value), /^Здравствуйте! Урок \d+ \S+ \(Аня Петрова\) проведён\.\nТема: Проценты\n\nОплаченные уроки закончились/);

    await page.click('[data-act="ch-grade"][data-choice="5"]');
    await page.type('textarea[name="remark"]', 'Хорошо разобралась.');
    await page.type('textarea[name="hwText"]', 'Задачи 1–5');
    const dir = mkdtempSync(join(tmpdir(), 'uk-pick-'));
    const sheet = join(dir, 'Лист 1.pdf');
    writeFileSync(sheet, '%PDF-1.4\n% лист\n');
    const input = await page.$('input[data-change="ch-file-files"]');
    await input.uploadFile(sheet);
    await page.waitForSelector('.file-chip');
    const report = await page.$eval('textarea[name="report"]', (el) => el.value);
    assert.match(report, /Работа на уроке: 5\nХорошо разобралась\.\n\nДомашнее задание \(до .+\):\nЗадачи 1–5\n\nОплаченные уроки закончились\. Пакет из 4 уроков — 6\u00a0000\u00a0₽, 8 уроков — 12\u00a0000\u00a0₽\.\n\nИрина Павловна$/);
    await settled(page);
    await screenshot(page, 'chain-single-light');

    // the final button pressed twice at once writes one lesson, one homework, one next lesson
    await page.evaluate(() => {
      const b = document.querySelector('[data-act="ch-done"]');
      b.click();
      b.click();
    });
    await page.waitForSelector('.share-one', { timeout: 10000 });
    assert.match(await toastText(page) || '', /^Урок проведён, ДЗ задано, следующий — .+ в 16:00$/);
    await waitUntil(() => read(home).homework.length > 0, 'the journal on disk');
    const saved = read(home);
    const l1 = saved.lessons.find((l) => l.id === 'l1');
    assert.deepEqual([l1.status, l1.noshow, l1.note, l1.grade, l1.remark], ['done', false, 'Проценты', '5', 'Хорошо разобралась.']);
    assert.equal(saved.homework.length, 1);
    const hw = saved.homework[0];
    assert.deepEqual([hw.studentId, hw.title, hw.status, hw.lesson, hw.due], ['st1', 'Задачи 1–5', 'assigned', 'l1', day(3)]);
    assert.equal(hw.files.length, 1);
    assert.equal(hw.files[0].rel, 'Материалы/Аня Петрова/Лист 1.pdf');
    const info = await page.evaluate(() => window.nativeInfo());
    assert.ok(existsSync(join(info.docs, 'Материалы', 'Аня Петрова', 'Лист 1.pdf')), 'the file is among the materials');
    const planned = saved.lessons.filter((l) => l.status === 'planned');
    assert.deepEqual(planned.map((l) => [l.date, l.time, l.charge]), [[day(7), '16:00', 1]]);
    assert.deepEqual(saved.teacher.after, { hw: true, rep: true, next: true });
    assert.match(saved.feed[0].text, /^Урок проведён: Аня Петрова — Проценты$/);

    // sending by hand: the text, WhatsApp with the phone rewritten to 7…, Telegram
    assert.equal(await text(page, '#modal-root h2'), 'Отчёт: Аня Петрова');
    assert.equal(await page.$eval('.share-text', (el) => el.value), report);
    assert.equal(await page.$('.share-one .hint'), null, 'no word of a bot this build does not have');
    await page.evaluate(() => {
      window.__opened = [];
      window.nativeOpen = (url) => {
        window.__opened.push(url);
        return Promise.resolve(null);
      };
    });
    await page.$eval('.share-text', (el) => {
      el.value = 'Коротко';
    });
    await page.click('[data-act="share-wa"]');
    await page.click('[data-act="share-tg"]');
    assert.deepEqual(await page.evaluate(() => window.__opened), [
      'https://wa.me/79001112233?text=%D0%9A%D0%BE%D1%80%D0%BE%D1%82%D0%BA%D0%BE',
      'https://t.me/share/url?url=%20&text=%D0%9A%D0%BE%D1%80%D0%BE%D1%82%D0%BA%D0%BE',
    ]);
    await settled(page);
    await screenshot(page, 'chain-single-share-light');
    await page.click('#modal-root [data-act="close"]');
  }));

test('the chain in the dark theme, a no-show, templates saved at once, and "Отмена" writing nothing else', (t) =>
  withProgram(journal('dark'), { t }, async ({ page, home }) => {
    await openChain(page);
    await page.click('[data-act="ch-att"][data-choice="noshow"]');
    assert.match(await page.$eval('textarea[name="report"]', (el) => el.value), /не состоялся: ученик не пришёл/);
    await page.click('[data-act="ch-tpl-open"]');
    await page.click('[data-act="ch-tpl-save"]');
    await waitUntil(() => read(home).templates.length === 1, 'the template on disk');
    assert.equal(await toastText(page), 'Шаблон «Проценты» сохранён — выберите его в следующий раз');
    await settled(page);
    await screenshot(page, 'chain-single-dark');
    await page.click('.dialog.chain [data-act="close"]');
    const saved = read(home);
    assert.equal(saved.lessons.find((l) => l.id === 'l1').status, 'planned', 'closing the chain marks nothing');
    assert.equal(saved.templates[0].topic, 'Проценты');
  }));
