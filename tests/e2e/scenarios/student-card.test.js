// The student card in the real window: its upper block, every tab with its rows and counters, the
// tab kept for the student, the contacts column, an archived student; then the month of payments
// with its reminders, the tax line and the table for "Мой налог". Screenshots in both themes and in
// a narrow window.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText, watchCalls, calls } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, journal, pressAct } from './lessons-fixture.js';

// The page and these dates must agree on the day: both on UTC.
process.env.TZ = 'UTC';

after(stopDisplay);

const BOARD = `https://j.example.ru/b/abcdefABCDEF12#${'k'.repeat(43)}`;
const COMMON = 'https://telemost.yandex.ru/j/1234';

function cardJournal() {
  const lesson = (id, d, time, extra) => ({ id, studentId: 'st1', date: day(d), time, dur: 60, status: 'planned', note: '', ...extra });
  return journal({
    teacher: { name: 'Ирина Павловна Соколова', phone: '+7 900 000-00-00', theme: 'light', lessonTime: '16:00', link: COMMON },
    students: [
      {
        id: 'st1', name: 'Аня Петрова', subject: 'Математика', level: '7 класс', rate: 1500, start: 2, color: '#2341A8',
        phone: '+7 900 111-22-33', parent: 'Ольга Петровна (мама)', tz: 'Asia/Yekaterinburg', board: BOARD, notes: 'Любит задачи на логику',
      },
      { id: 'st2', name: 'Борис Ким', subject: 'Английский', rate: 1800, start: -1, color: '#2F7D4F' },
      { id: 'st3', name: 'Вера Смирнова', subject: 'Английский', rate: 1800, start: -0.5, color: '#A8466B' },
      { id: 'st4', name: 'Гоша Орлов', subject: 'Физика', rate: 1200, archived: true, color: '#A86B12' },
    ],
    groups: [],
    lessons: [
      lesson('l1', -10, '16:00', { status: 'done', grade: '5', note: 'Дроби' }),
      lesson('l2', -7, '16:00', { status: 'done', note: 'Проценты' }),
      lesson('l3', -4, '16:00', { status: 'missed', noshow: true }),
      lesson('l4', -1, '16:00'), // over and not marked
      lesson('l5', 1, '16:00'),
      lesson('l6', 8, '16:00'),
    ],
    payments: [
      { id: 'p1', studentId: 'st1', date: day(0), lessons: 4, amount: 6000, method: 'СБП', note: 'за месяц' },
      { id: 'p2', studentId: 'st3', date: day(0), lessons: 1, amount: 0, method: 'Наличные', note: 'в подарок' },
    ],
    homework: [
      { id: 'h1', studentId: 'st1', title: 'Задачи 1–5', due: day(-3), status: 'checked', grade: '4', comment: '' },
      { id: 'h2', studentId: 'st1', title: 'Задачи 6–9', due: day(2), status: 'submitted', grade: '', comment: '' },
    ],
    tests: [{ id: 't1', title: 'Дроби', questions: [], results: [{ studentId: 'st1', score: 8, total: 10, date: day(-2) }] }],
  });
}

// A date as the page writes it: "5 марта".
const MON = ['января', 'февраля', 'марта', 'апреля', 'мая', 'июня', 'июля', 'августа', 'сентября', 'октября', 'ноября', 'декабря'];
const dayMonth = (date) => `${Number(date.slice(8))} ${MON[Number(date.slice(5, 7)) - 1]}`;

// The text pieces of every element the selector finds, joined by blanks as a reader sees them apart.
const texts = (page, sel) => page.$$eval(sel, (els) => els.map((root) => {
  const out = [];
  const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  while (walk.nextNode()) if (walk.currentNode.data.trim()) out.push(walk.currentNode.data.trim());
  return out.join(' ').replace(/\s+/g, ' ').replace(/\u00a0/g, ' ');
}));
const text = async (page, sel) => {
  const all = await texts(page, sel);
  if (!all.length) throw new Error(`nothing at ${sel}`);
  return all[0];
};
const openTabName = (page) => text(page, '.card-tabs [aria-selected="true"]');

async function openCard(page, sid) {
  await pressAct(page, 'go', { to: 'student', student: sid });
  await page.waitForSelector('.card-tabs');
  await settled(page);
}

async function tab(page, title) {
  const found = await page.evaluate((t) => {
    const b = [...document.querySelectorAll('.card-tabs button')].find((x) => x.firstChild.textContent === t);
    if (b) b.click();
    return Boolean(b);
  }, title);
  if (!found) throw new Error(`no tab «${title}»`);
  await settled(page);
}

test('the student card: upper block, every tab, the tab kept for the student, contacts, the archive', (t) =>
  withProgram(cardJournal(), { t, env: { TZ: 'UTC' } }, async ({ page }) => {
    // from the students section: its own way to the card when it has one, else the same click
    await page.click('.nav-item[data-to="students"]');
    await settled(page);
    const link = await page.$('[data-act="go"][data-to="student"][data-student="st1"]');
    if (link) {
      await link.click();
      await page.waitForSelector('.card-tabs');
      await settled(page);
    } else {
      await openCard(page, 'st1');
    }

    assert.equal(await text(page, '.card-back'), '← Все ученики');
    assert.equal(await text(page, '.screen-head h1'), 'Аня Петрова');
    assert.equal(await text(page, '.screen-head .subtitle'), 'Математика · 7 класс');
    assert.deepEqual(await texts(page, '.screen-acts .btn'), ['Записать оплату', '+ Урок', 'Сообщение', 'Изменить', 'Отчёт для родителей', 'Пауза']);
    assert.deepEqual(await page.$$eval('.screen-acts .btn', (els) => els.map((b) => `${b.dataset.act} ${b.dataset.student}`)),
      ['pay-new st1', 'card-lesson st1', 'msg-open st1', 'student-edit st1', 'report-open st1', 'pause-new st1']);
    // 2 to start + 4 paid − 2 held − 1 no-show
    assert.deepEqual(await texts(page, '.card-top .card-box'), [
      'Баланс +3 урока Оплачено вперёд: 3 урока Хватит на 3 урока. Ставка 1 500 ₽',
      'Следующий урок завтра, 16:00 · 60 мин · у ученика 21:00 Открыть урок',
      'Всего 2 урока проведено Получено 6 000 ₽',
    ]);

    // "Занятия": the counter is the lesson to mark
    assert.deepEqual(await texts(page, '.card-tabs button'), ['Занятия 1', 'Прогресс', 'Оплаты', 'Задания 1', 'Материалы']);
    assert.equal(await openTabName(page), 'Занятия 1');
    const coming = await texts(page, '.card-panel > .panel:first-child .card-row');
    const history = await texts(page, '.card-panel > .panel:last-child .card-row');
    assert.equal(coming.length, 2);
    assert.equal(coming[0], '16:00 завтра запланирован Открыть');
    assert.equal(history.length, 4);
    // newest first; a date of another year carries its year
    const dated = (d) => `16:00 ${dayMonth(day(d))}${day(d).slice(0, 4) === day(0).slice(0, 4) ? '' : ' ' + day(d).slice(0, 4)}`;
    assert.deepEqual(history, [
      `${dated(-1)} не отмечен Открыть`,
      `${dated(-4)} неявка, списан Открыть`,
      `${dated(-7)} Проценты проведён Открыть`,
      `${dated(-10)} Дроби оценка 5 проведён Открыть`,
    ]);
    await screenshot(page, 'student-card-light-lessons');
    await page.click('.card-top [data-act="lesson-open"]');
    await page.waitForSelector('#modal-root .dialog');
    await settled(page);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('#modal-root .dialog'));

    await tab(page, 'Прогресс');
    assert.deepEqual(await texts(page, '.card-panel .card-row'), [`${dayMonth(day(-10))} Дроби 5`]);

    await tab(page, 'Оплаты');
    assert.equal(await text(page, '.card-panel h2'), 'Оплаты 6 000 ₽');
    const pay = await texts(page, '.card-pays tbody tr');
    assert.equal(pay.length, 1);
    assert.match(pay[0], /4 урока СБП за месяц 6 000 ₽ Квитанция$/);
    assert.ok(await page.$('.card-pays [data-act="receipt"][data-payment="p1"]'));

    await tab(page, 'Задания');
    assert.deepEqual(await texts(page, '.card-panel .panel:first-child .card-row .card-note'), ['Задачи 6–9', 'Задачи 1–5']);
    assert.deepEqual(await texts(page, '.card-panel .panel:first-child .pill'), ['сдано', 'оценка 4']);
    assert.deepEqual(await texts(page, '.card-panel .panel:last-child .pill'), ['8/10']);
    await screenshot(page, 'student-card-light-homework');
    await page.click('[data-act="card-hw"]');
    await page.waitForSelector('#modal-root [name="sid"]');
    assert.equal(await page.$eval('#modal-root [name="sid"]', (el) => el.value), 'st1');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('#modal-root .dialog'));

    await tab(page, 'Материалы');
    assert.ok(await page.$('.card-panel .materials'));

    // the contacts column: the tutor's common link marked, the journal's board by name
    assert.deepEqual(await texts(page, '.card-contacts > div'), [
      'Телефон +7 900 111-22-33', 'Родитель Ольга Петровна (мама)', `Видеоурок ${COMMON} (общая)`, 'Доска Доска журнала',
    ]);
    assert.equal(await text(page, '.card-notes'), 'Любит задачи на логику');

    // the tab is kept for this student; another student's card starts on "Занятия"
    await tab(page, 'Задания');
    await openCard(page, 'st2');
    assert.equal(await openTabName(page), 'Занятия');
    assert.equal(await text(page, '.card-top .card-box:nth-child(2)'), 'Следующий урок Не назначен Поставьте урок, чтобы он появился в расписании.');
    assert.match(await text(page, '.card-top .card-box:first-child'), /^Баланс −1 урок Долг: 1 урок · 1 800 ₽ Уроки проведены, но не оплачены\. Ставка 1 800 ₽$/);
    assert.equal(await text(page, '.card-side .panel'), 'Контакты Видеоурок ' + COMMON + ' (общая)');
    await openCard(page, 'st1');
    assert.equal(await openTabName(page), 'Задания 1');

    // an archived student: the badge, and no buttons that open dialogs for active students only
    await openCard(page, 'st4');
    assert.equal(await text(page, '.screen-head h1'), 'Гоша Орлов архив');
    assert.deepEqual(await texts(page, '.screen-acts .btn'), ['Сообщение', 'Изменить', 'Отчёт для родителей']);

    // back to the list
    await openCard(page, 'st1');
    await page.click('.card-back');
    await settled(page);
    assert.equal(await page.evaluate(() => document.querySelector('.nav-item.active').dataset.to), 'students');

    // the dark theme, then a narrow window where the side column goes under the tabs
    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await openCard(page, 'st1');
    await tab(page, 'Занятия');
    await screenshot(page, 'student-card-dark-lessons');
    await tab(page, 'Оплаты');
    await screenshot(page, 'student-card-dark-payments');
    await page.setViewport({ width: 760, height: 1400 });
    await tab(page, 'Занятия');
    const [main, aside] = await page.$$eval('.card-main, .card-side', (els) => els.map((el) => el.getBoundingClientRect().toJSON()));
    assert.ok(aside.top >= main.bottom, 'the contacts under the tabs');
    await screenshot(page, 'student-card-dark-narrow');
    await page.setViewport(null);
    // the largest text size
    await page.click('.nav-item[data-to="data"]');
    await page.click('.segmented [data-choice="130"]');
    await openCard(page, 'st1');
    await screenshot(page, 'student-card-dark-130');
    await page.click('.nav-item[data-to="data"]');
    await page.click('.segmented [data-choice="100"]');
  }));

test('the month of payments: reminders, the tax line, a payment of 0 listed but not in the CSV', (t) =>
  withProgram(cardJournal(), { t, env: { TZ: 'UTC' } }, async ({ page }) => {
    await page.click('.nav-item[data-to="payments"]');
    await settled(page);
    const received = await text(page, '.money-tiles > .tile-money:first-child');
    assert.match(received, /^Получено 6 000 ₽ пришло оплат в \S+ · налог 4% — 240 ₽$/);

    // each row of "Должны вам" and "Пора оплатить": the reminder with the payment template, and "Оплата"
    const rows = await page.$$eval('.person-row', (els) => els.map((el) => [el.querySelector('.grow').textContent,
      [...el.querySelectorAll('button')].map((b) => [b.textContent, b.dataset.act, b.dataset.student, b.dataset.tpl || ''])]));
    assert.deepEqual(rows, [
      ['Борис Ким', [['Напомнить', 'msg-open', 'st2', '1'], ['Оплата', 'pay-new', 'st2', '']]],
      ['Вера Смирнова', [['Напомнить', 'msg-open', 'st3', '1'], ['Оплата', 'pay-new', 'st3', '']]],
    ]);

    // the month's table lists the payment of 0; the CSV leaves it out
    const table = await texts(page, '.pay-table tbody tr');
    assert.equal(table.length, 2);
    assert.ok(table.some((r) => r.includes('Вера Смирнова в подарок Наличные 1 0 ₽')), table.join(' | '));
    await screenshot(page, 'student-card-payments-light');
    await watchCalls(page, 'nativeExport');
    await page.click('[data-act="pay-csv"]');
    await waitUntil(async () => (await toastText(page)) === 'Таблица сохранена: Документы › Урокодел', 'the saved message');
    const [[name, csv]] = await calls(page, 'nativeExport');
    assert.equal(name, `оплаты-${day(0).slice(0, 7)}.csv`);
    assert.equal(csv, '\uFEFF"Дата";"Ученик";"Способ";"Уроков";"Сумма, ₽";"Комментарий"\r\n'
      + `"${day(0)}";"Аня Петрова";"СБП";"4";"6000";"за месяц"`);

    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await page.click('.nav-item[data-to="payments"]');
    await settled(page);
    await screenshot(page, 'student-card-payments-dark');
  }));
