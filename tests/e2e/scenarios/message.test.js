// Messages in the real window: the dialog opened by a student's button, its tabs (the built-in
// texts, then the tutor's own templates filled in), editing, the share links following the edited
// text to the host's link opener, copying, and the group's text; both themes looked at.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, journal, setField, pressIn, pressAct, saved, read } from './lessons-fixture.js';

after(stopDisplay);

function messageJournal(theme) {
  const base = journal();
  base.teacher.theme = theme;
  base.teacher.msgTpl = [{ id: 't1', name: 'После каникул', text: '{ИМЯ}, ждём вас {урок}!\n\n\n\n{подпись}' }];
  base.students[0].phone = '8 (912) 345-67-89';
  base.students[0].link = 'https://telemost.yandex.ru/j/123';
  base.students[1].phone = '912 345 67 8'; // 9 digits: no WhatsApp
  base.lessons = [
    { id: 'l1', studentId: 'st1', date: day(1), time: '16:00', dur: 60, status: 'planned' },
    { id: 'g2', studentId: 'st2', gid: 'gr1', date: day(2), time: '18:00', dur: 60, status: 'planned' },
    { id: 'g3', studentId: 'st3', gid: 'gr1', date: day(2), time: '18:00', dur: 60, status: 'planned' },
  ];
  return base;
}

const area = (page) => page.$eval('#modal-root .msg-text', (el) => el.value);
const tabs = (page) => page.$$eval('#modal-root [data-tab]', (els) => els.map((e) => [e.textContent, e.getAttribute('aria-pressed')]));
const shareLinks = (page) => page.$$eval('#modal-root .msg-send a', (els) => els.map((a) => [a.textContent, a.href]));
const pressed = (list) => list.filter(([, p]) => p === 'true').map(([name]) => name);

// The host's link opener, recorded instead of starting a browser on the test machine.
const catchOpen = (page) => page.evaluate(() => {
  window.__opened = [];
  window.nativeOpen = (url) => {
    window.__opened.push(url);
    return Promise.resolve(null);
  };
});

test('a student\'s message: tabs, editing, the links follow the text, copying; the group\'s text', (t) =>
  withProgram(messageJournal('light'), { t }, async ({ page }) => {
    await pressAct(page, 'msg-open', { student: 'st1' });
    await settled(page);
    assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Сообщение: Аня Петрова');
    const all = await tabs(page);
    assert.deepEqual(all.map(([name]) => name), ['Напоминание об уроке', 'Оплата', 'Домашнее задание', 'Отчёт за месяц', 'Перенос урока', 'После каникул']);
    assert.deepEqual(pressed(all), ['Напоминание об уроке']);
    // a parent is written to: no first name in the greeting
    assert.equal(await area(page), 'Здравствуйте! Напоминаю: урок завтра в 16:00.\nСсылка на урок: https://telemost.yandex.ru/j/123\n\nИрина Павловна Соколова');
    assert.equal(await page.$eval('#modal-root .msg-note', (el) => el.textContent), 'Текст можно поправить перед отправкой.');
    assert.deepEqual((await shareLinks(page)).map(([name]) => name), ['WhatsApp', 'Telegram']);
    assert.equal(await page.$('#modal-root [data-act="pay-qr"]'), null, 'the QR code belongs to the payment tab');
    await screenshot(page, 'message-light-reminder');

    // the payment tab brings the QR button (Аня never had paid lessons); the own template comes filled, blank lines squeezed
    await page.click('#modal-root [data-tab="1"]');
    assert.match(await area(page), /^Здравствуйте! Занятия: Аня Петрова\. Занятия пока не оплачены\. Пакет из 8 уроков стоит 12\u00a0000\u00a0₽, 4 урока — 6\u00a0000\u00a0₽\.\n\nИрина Павловна Соколова$/);
    assert.deepEqual(pressed(await tabs(page)), ['Оплата']);
    assert.equal(await page.$eval('#modal-root [data-act="pay-qr"]', (el) => [el.textContent, el.dataset.student].join(' ')), 'QR для оплаты st1');
    await settled(page);
    await screenshot(page, 'message-light-payment');
    await page.click('#modal-root [data-tab="5"]');
    assert.equal(await area(page), 'Аня, ждём вас завтра в 16:00!\n\nИрина Павловна Соколова');
    assert.equal(await page.$('#modal-root [data-act="pay-qr"]'), null);

    // the edited text travels in both links, and through the host's opener
    const edited = 'Аня, урок в пятницу & до встречи? #5 + 2';
    await setField(page, 'text', edited);
    const [[, wa], [, tg]] = await shareLinks(page);
    assert.equal(new URL(wa).searchParams.get('text'), edited);
    assert.equal(new URL(wa).origin + new URL(wa).pathname, 'https://wa.me/79123456789');
    assert.deepEqual([...new URL(tg).searchParams], [['url', ' '], ['text', edited]]);
    await catchOpen(page);
    await page.click('#modal-root .msg-send a[data-share="wa"]');
    await page.click('#modal-root .msg-send a[data-share="tg"]');
    await waitUntil(() => page.evaluate(() => window.__opened.length === 2), 'both links handed to the host');
    assert.deepEqual(await page.evaluate(() => window.__opened), [wa, tg]);
    assert.match(page.url(), /\/index\.html/, 'nothing opened inside the window');

    // copying: the edited text reaches the system clipboard
    await page.click('#modal-root [data-act="msg-copy"]');
    await waitUntil(async () => (await toastText(page)) === 'Скопировано', 'the copy toast');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), edited);

    // a text too long for a link goes by the clipboard, and the chat opens without it
    const long = 'Отчёт за месяц: '.concat('дроби и проценты, '.repeat(60)).trim();
    await setField(page, 'text', long);
    const links = await page.$$eval('#modal-root .msg-send a', (els) => els.map((a) => [a.dataset.share, a.dataset.copy || '', a.href]));
    assert.deepEqual(links.map(([via, copy]) => [via, copy]), [['wa', '1'], ['tg', '1']]);
    assert.equal(new URL(links[0][2]).searchParams.get('text'), null, 'no text in the link');
    await catchOpen(page);
    await page.click('#modal-root .msg-send a[data-share="tg"]');
    await waitUntil(async () => (await toastText(page)) === 'Текст скопирован — вставьте его в чат', 'the clipboard toast');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), long);
    await waitUntil(() => page.evaluate(() => window.__opened.length === 1), 'the chat opened');
    assert.deepEqual([...new URL(await page.evaluate(() => window.__opened[0])).searchParams], [['url', ' ']]);
    await page.click('#modal-root [data-act="close"]');

    // no WhatsApp for 9 digits; an index beyond the list opens the first tab; the payment index
    await pressAct(page, 'msg-open', { student: 'st2', tpl: '99' });
    await settled(page);
    assert.deepEqual(pressed(await tabs(page)), ['Напоминание об уроке']);
    assert.match(await area(page), /^Здравствуйте, Борис! Напоминаю: урок .+ в 18:00\.\n\nИрина Павловна Соколова$/, 'his group\'s lesson');
    assert.deepEqual((await shareLinks(page)).map(([name]) => name), ['Telegram']);
    await pressAct(page, 'msg-open', { student: 'st2', tpl: '1' });
    assert.deepEqual(pressed(await tabs(page)), ['Оплата']);
    assert.match(await area(page), /^Здравствуйте, Борис! На балансе осталось 2 урока\./);
    await page.keyboard.press('Escape');

    // the group: one text without names, its next lesson, the members still studying
    await pressAct(page, 'msg-group', { group: 'gr1' });
    await settled(page);
    assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Группе «Английский 7А»');
    assert.match(await page.$eval('#modal-root .hint', (el) => el.textContent), /Борис Ким, Вера Смирнова$/);
    assert.match(await area(page), /^Здравствуйте! Напоминаю: следующее занятие группы — .+ в 18:00\.\n\nИрина Павловна Соколова$/);
    await screenshot(page, 'message-light-group');
    await page.keyboard.press('Escape');

    // the own templates' list, as it looks in the light theme
    await pressAct(page, 'msg-open', { student: 'st1' });
    await pressIn(page, '✎ Свои шаблоны');
    await settled(page);
    await screenshot(page, 'message-light-templates');
  }));

test('own templates in the dark theme: a sample taken, edited, saved, back in the dialog; deleting', (t) =>
  withProgram(messageJournal('dark'), { t }, async ({ page, home }) => {
    await pressAct(page, 'msg-open', { student: 'st1', tpl: '3' });
    await settled(page);
    assert.match(await area(page), /^Здравствуйте! Отчёт о занятиях за [а-я]+\. Ученик: Аня Петрова\.\n• Проведено уроков: 0(, впереди ещё 1)?\n/);
    await screenshot(page, 'message-dark-report');
    await page.click('#modal-root [data-tab="1"]');
    await settled(page);
    await screenshot(page, 'message-dark-payment');

    await pressIn(page, '✎ Свои шаблоны');
    assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Свои шаблоны сообщений');
    assert.deepEqual(await page.$$eval('#modal-root .tpl-list b', (els) => els.map((e) => e.textContent)), ['После каникул']);
    assert.deepEqual(await page.$$eval('#modal-root [data-act="tpl-sample"]', (els) => els.map((e) => e.textContent)),
      ['+ Поздравление с праздником', '+ Каникулы', '+ Напоминание об оплате']);
    await pressIn(page, '+ Каникулы');
    assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Новый шаблон');
    assert.equal(await page.$eval('#modal-root .tpl-preview .hint', (el) => el.textContent), 'Так увидит Аня Петрова:');
    // a placeholder inserted at the cursor, the preview following
    await page.$eval('#modal-root [name="text"]', (el) => {
      el.value = 'Привет, ! До встречи.';
      el.setSelectionRange(8, 8);
    });
    await page.click('#modal-root [data-key="имя"]');
    assert.equal(await page.$eval('#modal-root [name="text"]', (el) => el.value), 'Привет, {имя}! До встречи.');
    assert.equal(await page.$eval('#modal-root .tpl-preview-text', (el) => el.textContent), 'Привет, Аня! До встречи.');
    await settled(page);
    await screenshot(page, 'message-dark-template-edit');
    await setField(page, 'name', '  ');
    await pressIn(page, 'Сохранить');
    await waitUntil(async () => (await toastText(page)) === 'Нужны название и текст', 'the refusal');
    assert.equal(await page.$eval('#modal-root .field-error', (el) => el.textContent), 'Нужны название и текст');
    await setField(page, 'name', 'Каникулы');
    await pressIn(page, 'Сохранить');
    await waitUntil(async () => (await toastText(page)) === 'Шаблон сохранён', 'the confirmation');
    const tpl = (await saved(page, home)).teacher.msgTpl;
    assert.deepEqual(tpl.map((t) => [t.name, t.text]), [['После каникул', '{ИМЯ}, ждём вас {урок}!\n\n\n\n{подпись}'], ['Каникулы', 'Привет, {имя}! До встречи.']]);
    assert.deepEqual(await page.$$eval('#modal-root .tpl-list b', (els) => els.map((e) => e.textContent)), ['После каникул', 'Каникулы']);
    await settled(page);
    await screenshot(page, 'message-dark-templates');

    // "Готово" brings the message dialog back on the tab it was left on, with the new template
    await pressIn(page, 'Готово');
    assert.deepEqual(pressed(await tabs(page)), ['Оплата']);
    assert.equal((await tabs(page)).at(-1)[0], 'Каникулы');
    await page.click('#modal-root [data-tab="6"]');
    assert.equal(await area(page), 'Привет, Аня! До встречи.');

    // deleting takes two presses
    await pressIn(page, '✎ Свои шаблоны');
    await page.click(`#modal-root [data-act="tpl-edit"][data-tpl-id="${tpl[0].id}"]`);
    assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Шаблон');
    await pressIn(page, 'Удалить');
    assert.equal(read(home).teacher.msgTpl.length, 2, 'one press deletes nothing');
    await pressIn(page, 'Удалить?');
    await waitUntil(async () => (await toastText(page)) === 'Шаблон удалён', 'the deletion');
    assert.deepEqual((await saved(page, home)).teacher.msgTpl.map((t) => t.name), ['Каникулы']);
    await page.keyboard.press('Escape');

    // the largest text size
    await page.click('.nav-item[data-to="data"]');
    await page.click('.segmented [data-choice="130"]');
    await pressAct(page, 'msg-open', { student: 'st1', tpl: '1' });
    await settled(page);
    await screenshot(page, 'message-dark-130');
    await page.keyboard.press('Escape');
    await page.click('.segmented [data-choice="100"]');
  }));
