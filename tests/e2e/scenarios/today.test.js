// The control centre on a journal with lessons around now: every block with its texts, marking a
// past lesson with "✓ Был", and lesson mode keeping what is typed without a save per keystroke.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText, watchCalls, calls } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, wall, saved, journal, dialogText } from './lessons-fixture.js';
import { fmtDate, dayWord } from '../../../web/src/core/time/dates.js';
import { greeting } from '../../../web/src/core/views/today.js';
import { rub } from '../../../web/src/core/text/words.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const flat = (t) => t.replace(/\s+/g, ' ');
const textOf = (page, sel) => page.$eval(sel, (el) => el.innerText.replace(/\s+/g, ' ').trim());

// The screen from the top down, a window's height at a time.
async function screenshots(page, name) {
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  for (let i = 0, y = 0; y < height && i < 4; i++, y += 760) {
    await page.evaluate((top) => window.scrollTo(0, top), y);
    await screenshot(page, `${name}-${i + 1}`);
  }
  await page.evaluate(() => window.scrollTo(0, 0));
}

// A lesson that began ten minutes ago (on the computer's clock, which is the tutor's here), one
// later today, yesterday's and the day before's still unmarked, a group slot yesterday.
function seeded() {
  const now = Date.now();
  // ten minutes ago, but never yesterday: just after midnight the lesson began at 00:00
  const midnight = new Date(now).setHours(0, 0, 0, 0);
  const started = wall(Math.max(now - 10 * 60000, midnight));
  const later = wall(now + 150 * 60000);
  const lessons = [
    { id: 'cur', studentId: 'st1', date: started.date, time: started.time, dur: 60, status: 'planned', plan: '1. Разминка\n2. Дроби' },
    { id: 'y1', studentId: 'st1', date: day(-1), time: '16:00', dur: 60, status: 'planned' },
    { id: 'y2', studentId: 'st2', date: day(-2), time: '10:00', dur: 60, status: 'planned' },
    { id: 'g1', studentId: 'st2', gid: 'gr1', date: day(-1), time: '12:00', dur: 60, status: 'planned', charge: 0.5 },
    { id: 'g2', studentId: 'st3', gid: 'gr1', date: day(-1), time: '12:00', dur: 60, status: 'planned', charge: 0.5 },
    { id: 'old', studentId: 'st1', date: day(-7), time: '16:00', dur: 60, status: 'done', note: 'Десятичные дроби' },
    { id: 'tom', studentId: 'st3', date: day(1), time: '18:00', dur: 60, status: 'planned' },
  ];
  if (later.date === started.date) lessons.push({ id: 'later', studentId: 'st2', date: later.date, time: later.time, dur: 60, status: 'planned' });
  const db = journal({
    lessons,
    payments: [{ id: 'p1', studentId: 'st2', date: day(0), lessons: 4, amount: 7200, method: 'СБП' }],
    homework: [
      { id: 'h1', studentId: 'st1', title: 'Упражнения 5–7\nстр. 40', due: day(0), status: 'submitted', answer: { text: 'готово', photos: ['a', 'b'], via: 'tg' } },
      { id: 'h2', studentId: 'st2', title: 'Эссе о каникулах', due: day(-3), status: 'assigned' },
    ],
    feed: [{ id: 'f1', at: now - 5 * 60000, kind: 'pay', text: 'Оплата: Борис Ким — 7 200 ₽ (4 урока)', sid: 'st2' }],
  });
  db.students[2].phone = '8 900 111-22-33';
  return { db, started, hasLater: later.date === started.date };
}

test('"Сегодня": the blocks, marking a past lesson, lesson mode', async (t) => {
  const { db, started, hasLater } = seeded();
  await withProgram(db, { t }, async ({ page, home }) => {
    await settled(page);
    const hour = Number(started.time.slice(0, 2));
    const title = await textOf(page, '.screen-head h1');
    assert.ok([greeting(hour), greeting((hour + 1) % 24)].map((g) => `${g}, Ирина`).includes(title), title);
    assert.match(await textOf(page, '.screen-head .subtitle'), hasLater ? / · 2 урока сегодня$/ : / · 1 урок сегодня$/);
    assert.deepEqual(await page.$$eval('.screen-acts .btn', (b) => b.map((x) => x.textContent.trim())), ['🎤 Отметить', 'Записать оплату', '+ Урок']);

    // the blocks in their order
    const heads = await page.$$eval('.td .panel h2', (hs) => hs.map((h) => h.firstChild.textContent.trim()));
    const month = ['январе', 'феврале', 'марте', 'апреле', 'мае', 'июне', 'июле', 'августе', 'сентябре', 'октябре', 'ноябре', 'декабре'][Number(day(0).slice(5, 7)) - 1];
    assert.deepEqual(heads, ['Проверить задания', 'Отметить занятия', 'Напомнить об уроке', 'Напомнить об оплате', 'Не забыть',
      `Деньги в ${month}`, 'Уроки сегодня', 'Свободные окна', 'События']);

    // the nearest lesson: running, with every warning of the check before a lesson
    const next = await textOf(page, '.td-next');
    assert.ok(next.startsWith('● Идёт сейчас Ближайший урок'), next);
    const warnings = await page.$$eval('.td-next .chip.tone-amber', (c) => c.map((x) => x.textContent));
    assert.deepEqual(warnings, ['⚠ нет ссылки на звонок', `⚠ долг 1 урок (${rub(1500)})`, '⚠ не проверено ДЗ: 1', `⚠ не отмечен урок ${fmtDate(day(-1))}`]);
    assert.match(next, /Аня Петрова Математика · 7 класс · 60 мин/);
    assert.match(next, /В прошлый раз: Десятичные дроби/);
    const buttons = await page.$$eval('.td-buttons .btn', (b) => b.map((x) => (x.classList.contains('primary') ? `[${x.textContent.trim()}]` : x.textContent.trim())));
    assert.deepEqual(buttons, ['▶ Режим урока', '[Провести урок]', 'Написать', 'Перенести или отменить'], 'no link: conducting is the main button');
    if (hasLater) assert.match(next, /Дальше сегодня: \d\d:\d\d Борис/);

    // the cards
    assert.match(await textOf(page, '.td-card:nth-child(1)'), /^Проверить задания 1 АП Упражнения 5–7 Аня Петрова · ответ в Telegram, фото: 2 Проверить/);
    const marks = await page.$$eval('.td-card:nth-child(2) .td-row', (r) => r.map((x) => x.innerText.replace(/\s+/g, ' ').trim()));
    assert.deepEqual(marks.slice(0, 2), [
      `АП Аня Петрова ${dayWord(day(-1), day(0))}, 16:00 · проведён или пропуск? ✓ Был Не был Отчёт…`,
      `👥 Английский 7А ${dayWord(day(-1), day(0))}, 12:00 · проведён или пропуск? Отметить`,
    ], 'newest first; a group slot offers only "Отметить"');
    assert.match(marks[2], /^БК Борис Ким .*, 10:00 · проведён или пропуск\? ✓ Был Не был Отчёт…$/);
    assert.match(await textOf(page, '.td-card:nth-child(3)'), /Вера Смирнова завтра в 18:00 WhatsApp Telegram ✓$/);
    assert.match(await textOf(page, '.td-card:nth-child(4)'), /Аня Петрова Долг: 1 урок/);
    assert.match(await textOf(page, '.td-forget'), /Эссе о каникулах Борис Ким · срок был/);
    assert.match(await textOf(page, '.td-money'), new RegExp(`Получено ${flat(rub(7200))} пришло оплат за месяц`));
    assert.match(await textOf(page, '.td-feed'), /💳 Оплата: Борис Ким — 7 200 ₽ \(4 урока\) 5 мин назад Открыть/);
    await screenshots(page, 'today-light');

    // choosing a student before a message
    await page.click('[data-act="td-pick"][data-for="msg"]');
    await settled(page);
    assert.equal(await textOf(page, '#modal-root .dialog'), 'Кому написать Ученик Аня Петрова Борис Ким Вера Смирнова Отмена Дальше');
    await page.select('#modal-root [name="student"]', 'st2');
    await page.click('#modal-root [data-pick="next"]');
    await settled(page);
    assert.match(await textOf(page, '#modal-root .dialog'), /^Сообщение: Борис Ким/);
    await page.keyboard.press('Escape');

    // "✓" marks the reminder as handled at the lesson's date and time
    await page.click('[data-act="td-rem"][data-lesson="tom"][data-via="ok"]');
    await waitUntil(async () => !(await page.$('[data-act="td-rem"]')), 'the reminder card gone');
    assert.equal((await saved(page, home)).lessons.find((l) => l.id === 'tom').rem, `${day(1)}18:00`);

    // "✓ Был" marks the day before yesterday's lesson done at once, without the conduct dialog
    await page.click('[data-act="td-quick"][data-lesson="y2"][data-state="done"]');
    await toastIs(page, 'Проведён. Борис Ким: на балансе 5 уроков');
    assert.equal(await dialogText(page), null);
    assert.equal((await saved(page, home)).lessons.find((l) => l.id === 'y2').status, 'done');

    // lesson mode: typing is not saved per keystroke; a pause writes it once; "Свернуть" keeps the rest
    await page.click('[data-act="td-live"]');
    await settled(page);
    assert.match(await textOf(page, '#modal-root .dialog'), /^Математика · \d\d:\d\d–\d\d:\d\d Аня Петрова \d\d:\d\d осталось \d\d:\d\d/);
    await screenshot(page, 'today-light-live');
    await watchCalls(page, 'nativeSave');
    await page.type('#modal-root [name="lnote"]', 'Путает знаменатели');
    assert.equal((await calls(page, 'nativeSave')).length, 0, 'no save while typing');
    await waitUntil(async () => (await calls(page, 'nativeSave')).length === 1, 'one save after the pause');
    await page.type('#modal-root [name="note"]', 'Сложение дробей');
    await page.type('#modal-root [name="remark"]', 'Молодец');
    await page.click('#modal-root [data-tick="1"]');
    await page.evaluate(() => [...document.querySelectorAll('#modal-root button')].find((b) => b.textContent === 'Свернуть').click());
    await toastIs(page, 'Урок свёрнут — вернуться: «Режим урока» на главной');
    // a slow machine may pause between the two fields: at most one write per field, the tick and the fold
    assert.ok((await calls(page, 'nativeSave')).length <= 5, 'the tick and the fold save, not the letters');
    const cur = (await saved(page, home)).lessons.find((l) => l.id === 'cur');
    assert.deepEqual([cur.note, cur.lnote, cur.remark, cur.lvp, cur.status], ['Сложение дробей', 'Путает знаменатели', 'Молодец', [1], 'planned']);

    // "Завершить урок" hands the fields to the conduct dialog
    await page.click('[data-act="td-live"]');
    await settled(page);
    await page.evaluate(() => [...document.querySelectorAll('#modal-root button')].find((b) => b.textContent === 'Завершить урок').click());
    await settled(page);
    assert.equal(await page.$eval('#modal-root [name="topic"]', (el) => el.value), 'Сложение дробей');
    assert.equal(await page.$eval('#modal-root [name="remark"]', (el) => el.value), 'Молодец');
    await page.keyboard.press('Escape');

    // the dark theme
    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await page.click('.nav-item[data-to="today"]');
    await settled(page);
    await screenshots(page, 'today-dark');
    await page.click('[data-act="td-live"]');
    await settled(page);
    await screenshot(page, 'today-dark-live');
  });
});
