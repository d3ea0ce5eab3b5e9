// The students list in the real window: a student added with his weekly lessons, changed,
// archived and restored; several added from text and taken back; the search keeping its caret.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText, logText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, saved, journal, setField, pressIn, pressAct, dialogText } from './lessons-fixture.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const nav = (page, id) => page.click(`.nav-item[data-to="${id}"]`);
const subtitle = (page) => page.$eval('.screen-head .subtitle', (el) => el.textContent);
const cardNames = (page) => page.$$eval('.stu-card .stu-name', (els) => els.map((e) => e.textContent.trim()));
// The page writes every error it catches into the log.
const pageErrors = (home) => logText(home).split('\n').filter((l) => l.includes('ERROR') && l.includes('[интерфейс]'));
const wdOf = (date) => new Date(`${date}T12:00:00Z`).getUTCDay();

async function openFold(page) {
  await page.evaluate(() => {
    document.querySelector('#modal-root details.fold').open = true;
  });
}

test('a student is added with his weekly lessons, changed, archived and restored', (t) =>
  withProgram(journal(), { t }, async ({ page, home, stop }) => {
    await nav(page, 'students');
    await settled(page);
    assert.equal(await subtitle(page), '3 активных');
    assert.deepEqual(await cardNames(page), ['Аня Петрова', 'Борис Ким', 'Вера Смирнова']);
    assert.equal(await page.$eval('.group-row .group-name', (el) => el.textContent), '👥 Английский 7А');
    assert.equal(await page.$eval('.group-row .meta', (el) => el.textContent.replace(/\s+/g, ' ')), 'Борис, Вера · 900 ₽ с участника · следующий урок: не назначен');
    await screenshot(page, 'students-light-list');

    // the new student starts with the last student's subject and price
    await page.click('[data-act="student-new"]');
    await settled(page);
    assert.equal(await page.$eval('#modal-root [name=subject]', (el) => el.value), 'Английский');
    assert.equal(await page.$eval('#modal-root [name=rate]', (el) => el.value), '1800');
    assert.equal(await page.$eval('#modal-root .plan-hint', (el) => el.textContent), 'Выберите дни — уроки сразу появятся в расписании.');

    // an empty name is refused and nothing is written
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Введите имя ученика');
    assert.equal(await page.evaluate(() => document.activeElement.name), 'name');

    await setField(page, 'name', 'Дима Орлов');
    const [d1, d3] = [day(1), day(3)];
    await page.click(`#modal-root .wd-toggle[data-wd="${wdOf(d1)}"]`);
    await page.click(`#modal-root .wd-toggle[data-wd="${wdOf(d3)}"]`);
    // the later of the two days has a time of its own, which follows "Время" until it is changed
    const own = await page.$eval('#modal-root .wd-times input', (el) => Number(el.dataset.wd));
    const ownTime = () => page.$eval('#modal-root .wd-times input', (el) => el.value);
    await setField(page, 'ptime', '09:00');
    assert.equal(await ownTime(), '09:00');
    await setField(page, 'ptime', '10:00');
    assert.equal(await ownTime(), '10:00');
    assert.match(await page.$eval('#modal-root .plan-hint', (el) => el.textContent), /^Будет поставлено уроков: 16 — по \S+ и \S+ в 10:00$/);
    await setField(page, `ptime-${own}`, '18:00');
    await setField(page, 'ptime', '10:00');
    assert.equal(await ownTime(), '18:00', 'changed there: it stays');
    await page.select('#modal-root [name=pdur]', '90');
    await page.select('#modal-root [name=ahead]', '4');
    assert.match(await page.$eval('#modal-root .plan-hint', (el) => el.textContent), /^Будет поставлено уроков: 8 — по \S+ в 10:00 и \S+ в 18:00$/);
    await screenshot(page, 'students-light-new');
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Дима добавлен(а), уроков в расписании: 8');
    let db = await saved(page, home);
    const dima = db.students.find((s) => s.name === 'Дима Орлов');
    assert.deepEqual([dima.subject, dima.rate, dima.color, dima.archived, dima.start], ['Английский', 1800, '#9E6410', false, 0]);
    const plan = db.lessons.filter((l) => l.studentId === dima.id);
    const want = [0, 7, 14, 21].flatMap((k) => [d1, d3].map((d) => {
      const t = new Date(`${d}T12:00:00Z`);
      t.setUTCDate(t.getUTCDate() + k);
      return t.toISOString().slice(0, 10);
    })).sort();
    assert.deepEqual(plan.map((l) => l.date).sort(), want);
    assert.ok(plan.every((l) => l.time === (wdOf(l.date) === own ? '18:00' : '10:00') && l.dur === 90 && l.status === 'planned' && l.charge === 1));
    assert.equal(await subtitle(page), '4 активных');

    // changed: by the hour now, so his planned lessons are re-priced; a bare link gets https
    await pressAct(page, 'student-edit', { student: dima.id });
    await settled(page);
    await openFold(page);
    await page.select('#modal-root [name=billing]', 'hour');
    await setField(page, 'link', 'zoom.us/j/123');
    await page.select('#modal-root [name=place]', 'mine');
    await setField(page, 'address', 'ул. Мира, 5');
    await setField(page, 'travel', '500');
    await setField(page, 'prep', '15');
    await setField(page, 'tariffs', 'Пробный — 500');
    await pressIn(page, 'Сохранить');
    await toastIs(page, 'Дорога до места — не больше 240 минут');
    assert.equal(await page.evaluate(() => document.activeElement.name), 'travel');
    await setField(page, 'travel', '240');
    await pressIn(page, 'Сохранить');
    await toastIs(page, 'Сохранено. Запланированные уроки пересчитаны');
    db = await saved(page, home);
    const changed = db.students.find((s) => s.id === dima.id);
    assert.deepEqual([changed.billing, changed.link, changed.place, changed.travel, changed.prep, 'address' in changed],
      ['hour', 'https://zoom.us/j/123', 'mine', 240, 15, false]);
    assert.deepEqual(changed.tariffs.map((t) => [t.name, t.price]), [['Пробный', 500]]);
    assert.ok(db.lessons.filter((l) => l.studentId === dima.id).every((l) => l.charge === 1.5));

    // the folded part opens by itself for a student who has something in it
    await pressAct(page, 'student-edit', { student: dima.id });
    await settled(page);
    assert.equal(await page.$eval('#modal-root details.fold', (el) => el.open), true);
    await screenshot(page, 'students-light-edit');

    // archived: the list and the file; then back from the archive
    await pressIn(page, 'В архив');
    await toastIs(page, 'Ученик в архиве. Его история сохранена.');
    db = await saved(page, home);
    assert.equal(db.students.find((s) => s.id === dima.id).archived, true);
    assert.equal(db.lessons.filter((l) => l.studentId === dima.id).length, 8, 'his history stays');
    assert.equal(await subtitle(page), '3 активных · 1 в архиве');
    assert.ok(!(await cardNames(page)).includes('Дима Орлов'));
    await page.click('[data-act="students-archive"]');
    await settled(page);
    assert.deepEqual(await cardNames(page), ['Дима Орлов']);
    assert.equal(await page.$('.groups-panel'), null, 'no groups in the archive');
    await screenshot(page, 'students-light-archive');
    await page.click('.stu-card [data-act="student-edit"]');
    await settled(page);
    await pressIn(page, 'Вернуть из архива');
    await toastIs(page, 'Ученик снова активен');
    db = await saved(page, home);
    assert.equal(db.students.find((s) => s.id === dima.id).archived, false);
    assert.equal(await subtitle(page), '4 активных');
    assert.deepEqual(await cardNames(page), ['Аня Петрова', 'Борис Ким', 'Вера Смирнова', 'Дима Орлов'], 'the list is back');

    // the card's buttons: a lesson for him, his card by his name
    const dimaCard = `.stu-card:nth-child(4)`;
    assert.match(await page.$eval(dimaCard, (el) => el.textContent.replace(/\s+/g, ' ')), /телефон не указан.*Следующий урок: .+, 10:00.*Ставка 1 800 ₽/);
    await page.click(`${dimaCard} [data-act="students-lesson"]`);
    await settled(page);
    assert.equal(await page.$eval('#modal-root [name=who]', (el) => el.value), `s:${dima.id}`);
    await page.keyboard.press('Escape');
    await page.click('.group-row [data-act="students-lesson"]');
    await settled(page);
    assert.equal(await page.$eval('#modal-root [name=who]', (el) => el.value), 'g:gr1');
    await page.keyboard.press('Escape');
    await page.click(`${dimaCard} .stu-name`);
    await settled(page);
    assert.match(await page.$eval('#main h1', (el) => el.textContent), /Дима Орлов/);
    await stop();
    assert.deepEqual(pageErrors(home), []);
  }));

test('several students from text, taken back; the search keeps its caret; a group needs two', async (t) => {
  await withProgram(journal(), { t }, async ({ page, home, stop }) => {
    await nav(page, 'students');
    await page.click('[data-act="student-new"]');
    await pressIn(page, 'Несколько учеников списком');
    await settled(page);
    assert.equal(await page.$eval('#modal-root [name=price]', (el) => el.value), '1800');
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Впишите хотя бы одно имя');
    await page.click('#modal-root [name=lines]');
    await page.keyboard.type('Маша Иванова, английский, 7 класс, 1 500 ₽\n\n2000\nАнна Котова\nПетя Ким — физика — 1700р.');
    assert.equal(await page.$eval('#modal-root .several-preview', (el) => el.textContent),
      'Будет добавлено: 3 — Маша Иванова (английский), Анна Котова, Петя Ким (физика)');
    await screenshot(page, 'students-light-several');
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Добавлено учеников: 3');
    let db = await saved(page, home);
    assert.deepEqual(db.students.slice(3).map((s) => [s.name, s.subject, s.level, s.rate, s.color]), [
      ['Маша Иванова', 'английский', '7 класс', 1500, '#9E6410'],
      ['Анна Котова', '', '', 1800, '#5B4BB7'],
      ['Петя Ким', 'физика', '', 1700, '#1F7A8C'],
    ]);
    await page.click('.toast-act');
    await toastIs(page, 'Ученики не добавлены');
    db = await saved(page, home);
    assert.equal(db.students.length, 3);
    assert.equal(await subtitle(page), '3 активных');

    // each keystroke redraws the list; the field keeps the focus and the caret
    await page.click('#stu-search');
    for (const ch of 'англ') {
      await page.keyboard.type(ch);
      assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), 'stu-search');
    }
    assert.deepEqual(await cardNames(page), ['Борис Ким', 'Вера Смирнова']);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.type('и');
    const state = await page.evaluate(() => {
      const el = document.activeElement;
      return [el.id, el.value, el.selectionStart, el.selectionEnd];
    });
    assert.deepEqual(state, ['stu-search', 'анигл', 3, 3]);
    assert.equal(await page.$eval('.panel.empty', (el) => el.textContent), 'Никого не нашлось.');
    await page.keyboard.press('Backspace');
    assert.deepEqual(await cardNames(page), ['Борис Ким', 'Вера Смирнова']);
    await screenshot(page, 'students-light-search');
    await stop();
    assert.deepEqual(pageErrors(home), []);
  });

  // with a single active student a group is refused; with none the list says so
  const lone = journal({ students: [{ id: 'st1', name: 'Аня Петрова', rate: 1500 }, { id: 'st2', name: 'Борис Ким', archived: true }], groups: [] });
  await withProgram(lone, { t }, async ({ page }) => {
    await nav(page, 'students');
    await page.click('[data-act="students-group"]');
    await toastIs(page, 'Для группы нужно хотя бы два ученика');
    assert.equal(await dialogText(page), null);
  });
});

test('the list and the dialog in the dark theme, at the largest text and in a narrow window', async (t) => {
  const j = journal();
  j.students[0].phone = '+7 900 123-45-67';
  j.lessons = [{ id: 'l1', studentId: 'st1', date: day(2), time: '17:30', dur: 60, status: 'planned' },
    { id: 'l2', studentId: 'st2', gid: 'gr1', date: day(1), time: '18:00', dur: 60, status: 'planned' },
    { id: 'l3', studentId: 'st3', gid: 'gr1', date: day(1), time: '18:00', dur: 60, status: 'planned' }];
  j.payments = [{ id: 'p1', studentId: 'st1', date: day(-3), lessons: 4, amount: 6000, method: 'СБП' }];
  await withProgram(j, { t }, async ({ page }) => {
    await nav(page, 'data');
    await page.click('.theme-card[data-choice="dark"]');
    await nav(page, 'students');
    await settled(page);
    assert.match(await page.$eval('.group-row', (el) => el.textContent.replace(/\s+/g, ' ')), /следующий урок: завтра, 18:00/);
    assert.match(await page.$eval('.stu-card', (el) => el.textContent.replace(/\s+/g, ' ')), /Родитель: Ольга Петровна \(мама\) \+7 900 123-45-67/);
    await screenshot(page, 'students-dark-list');
    await page.click('[data-act="student-new"]');
    await settled(page);
    await openFold(page);
    await page.select('#modal-root [name=place]', 'home');
    await screenshot(page, 'students-dark-new');
    await page.evaluate(() => {
      document.querySelector('.overlay').scrollTop = 1e6;
    });
    await screenshot(page, 'students-dark-new-end');
    // the place was changed: the first Escape asks, the second closes
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.querySelector('#modal-root').children.length === 0);

    await nav(page, 'data');
    await page.click('.segmented [data-choice="130"]');
    await nav(page, 'students');
    await settled(page);
    await screenshot(page, 'students-dark-list-130');
    await page.click('[data-act="student-new"]');
    await settled(page);
    await screenshot(page, 'students-dark-new-130');
    await page.keyboard.press('Escape');

    await page.setViewport({ width: 760, height: 900 });
    await settled(page);
    await screenshot(page, 'students-dark-narrow-130');
    await page.setViewport({ width: 1600, height: 1000 });
    await nav(page, 'data');
    await page.click('.segmented [data-choice="100"]');
    await page.click('.theme-card[data-choice="light"]');
    await nav(page, 'students');
    await page.setViewport({ width: 760, height: 900 });
    await settled(page);
    await screenshot(page, 'students-light-narrow');
    await page.click('[data-act="student-new"]');
    await settled(page);
    await screenshot(page, 'students-light-narrow-new');
    await page.click('#modal-root .subj-add');
    await openFold(page);
    await page.evaluate(() => {
      document.querySelector('.overlay').scrollTop = 1e6;
    });
    await screenshot(page, 'students-light-narrow-new-end');
    // nothing in the narrow list is wider than the window
    await page.keyboard.press('Escape');
    const wide = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(wide <= 760, `the page is ${wide}px wide`);
  });
});
