// Planning and marking lessons in the real window: a weekly series, a group's series with its
// clash warning, marking single and group lessons, moving one, the calendar export.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText, watchCalls, calls } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, wall, read, saved, journal, setField, pressIn, pressAct, dialogText } from './lessons-fixture.js';
import { fmtDate } from '../../../web/src/core/time/dates.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const nav = (page, id) => page.click(`.nav-item[data-to="${id}"]`);

// Shows the week that holds the date on the schedule.
async function toWeekOf(page, date) {
  await nav(page, 'schedule');
  for (let i = 0; i < 3 && !(await page.$(`#day-${date}`)); i++) {
    const first = await page.$eval('.week-day', (el) => el.id.slice(4));
    await page.click(`[data-act="week"][data-step="${date < first ? -7 : 7}"]`);
  }
}

// Opens the lesson (or, with group set, the group lesson) at that date and time.
async function openEntry(page, date, time, group = false) {
  await toWeekOf(page, date);
  const entries = await page.$$(`#day-${date} .week-entry${group ? '.is-group' : ':not(.is-group)'}`);
  for (const e of entries) {
    if ((await e.$eval('.week-time', (x) => x.textContent)).startsWith(time)) {
      await e.click();
      await settled(page);
      return;
    }
  }
  throw new Error(`no lesson at ${date} ${time}`);
}

test('a weekly series and a group\'s: planned, warned about, marked, moved and exported', async (t) => {
  const past = day(-2);
  await withProgram(journal({
    lessons: [
      { id: 'a-past', studentId: 'st1', date: past, time: '16:00', dur: 60, status: 'planned' },
      { id: 'b-conf', studentId: 'st2', date: day(1), time: '18:00', dur: 60, status: 'planned', confirmed: Date.now() - 3600000 },
    ],
  }), { t }, async ({ page, home }) => {
    // on the schedule's week that holds her next usual day, Аня's usual slot is filled in: the
    // weekday of her last lesson at 16:00
    await toWeekOf(page, day(5));
    await settled(page);
    await page.click('[data-act="lesson-new"]');
    await settled(page);
    const usualDate = day(5);
    assert.equal(await page.$eval('#modal-root [name=date]', (el) => el.value), usualDate);
    assert.equal(await page.$eval('#modal-root [name=time]', (el) => el.value), '16:00');
    const dow = ['воскресеньям', 'понедельникам', 'вторникам', 'средам', 'четвергам', 'пятницам', 'субботам'][new Date(usualDate).getUTCDay()];
    assert.equal(await page.$eval('#modal-root .usual', (el) => el.textContent), `Как обычно: по ${dow} в 16:00, 60 мин — подставлено`);
    await screenshot(page, 'lessons-light-new');
    await page.select('#modal-root [name=repeat]', '4');
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Добавлено уроков: 4');
    const series = (await saved(page, home)).lessons.filter((l) => l.studentId === 'st1' && l.id !== 'a-past').map((l) => [l.date, l.time, l.charge]);
    assert.deepEqual(series, [0, 7, 14, 21].map((k) => [day(5 + k), '16:00', 1]));

    // a later week where her usual day is taken (by her own series): the nearest free day of that
    // week; choosing Борис moves the untouched date to his usual day of the same week
    await toWeekOf(page, day(12));
    await page.click('[data-act="lesson-new"]');
    await settled(page);
    const mondayFirst = (d) => (new Date(d).getUTCDay() + 6) % 7;
    assert.equal(await page.$eval('#modal-root [name=date]', (el) => el.value), mondayFirst(day(12)) === 0 ? day(13) : day(11));
    assert.equal(await page.$eval('#modal-root .usual', (el) => el.textContent), '', 'not her usual day: nothing said');
    await page.select('#modal-root [name=who]', 's:st2');
    await settled(page);
    const hisDay = day(12 - mondayFirst(day(12)) + mondayFirst(day(1)));
    assert.deepEqual(await page.$eval('#modal-root', (root) => [root.querySelector('[name=date]').value, root.querySelector('[name=time]').value]), [hisDay, '18:00']);
    await page.keyboard.press('Escape'); // changed: asks first
    await page.keyboard.press('Escape');
    await settled(page);

    // the group's series clashes with Борис's own lesson tomorrow at 18:00: added all the same, then warned
    await page.click('[data-act="lesson-new"]');
    await page.select('#modal-root [name=who]', 'g:gr1');
    await setField(page, 'date', day(1));
    await setField(page, 'time', '18:00');
    await page.select('#modal-root [name=repeat]', '8');
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Групповых уроков добавлено: 8');
    await toastIs(page, `Внимание: ${fmtDate(day(1))} в 18:00 пересекается с уроком Борис Ким 18:00–19:00`);
    const group = (await saved(page, home)).lessons.filter((l) => l.gid === 'gr1');
    assert.equal(group.length, 16, 'two members × eight weeks');
    assert.deepEqual([...new Set(group.map((l) => l.charge))], [0.5], '900 at 1800');

    // marking Аня's past lesson reports her balance with it taken
    await openEntry(page, past, '16:00');
    await screenshot(page, 'lessons-light-lesson');
    assert.match(await dialogText(page), /Аня Петрова.*запланирован.*баланс 0/);
    await pressIn(page, 'Отметить проведённым');
    await toastIs(page, 'Проведён. Аня Петрова: долг 1 урок');
    assert.equal((await saved(page, home)).lessons.find((l) => l.id === 'a-past').status, 'done');

    // the group's first lesson: Борис was there, Вера was excused; the main button marks the rest
    await openEntry(page, day(1), '18:00', true);
    assert.match(await dialogText(page), /^Английский 7А Английский · завтра, 18:00 · 60 мин · 2 чел\./);
    const row = (name) => page.evaluateHandle((n) => [...document.querySelectorAll('.att-row')].find((r) => r.textContent.includes(n)), name);
    await (await (await row('Вера')).asElement().$('button[data-to="noshow"]')).click();
    await (await (await row('Вера')).asElement().$('button[data-to="noshow"]')).click(); // pressed again: back to planned
    await (await (await row('Вера')).asElement().$('button[data-to="missed"]')).click();
    assert.equal(await page.$eval('[data-act="slot-mark"]', (el) => el.textContent), 'Остальные были — урок проведён');
    await screenshot(page, 'lessons-light-group');
    await page.click('[data-act="slot-mark"]');
    await toastIs(page, 'Групповой урок отмечен: были 1 из 2');
    const first = (await saved(page, home)).lessons.filter((l) => l.gid === 'gr1' && l.date === day(1));
    assert.deepEqual(first.map((l) => [l.studentId, l.status, l.noshow]).sort(), [['st2', 'done', false], ['st3', 'missed', false]]);

    // moving Борис's confirmed lesson drops the confirmation; moved onto the group's lesson, it is
    // saved and warned about
    await openEntry(page, day(1), '18:00');
    await setField(page, 'time', '18:30');
    await pressIn(page, 'Сохранить');
    await toastIs(page, 'Сохранено');
    await toastIs(page, `Внимание: ${fmtDate(day(1))} в 18:30 пересекается с уроком группы «Английский 7А» 18:00–19:00`);
    const moved = (await saved(page, home)).lessons.find((l) => l.id === 'b-conf');
    assert.deepEqual([moved.time, moved.status, 'confirmed' in moved], ['18:30', 'planned', false]);
    // both stay in sight in the grid, side by side
    await toWeekOf(page, day(1));
    await settled(page);
    const pair = await page.$$eval(`#day-${day(1)} .wg-block`, (els) => els.map((e) => [e.dataset.lesson || '', e.innerText.replace(/\s+/g, ' ').trim()]));
    assert.ok(pair.some(([id, text]) => id === 'b-conf' && text.startsWith('Борис 18:30')), JSON.stringify(pair));
    assert.ok(pair.some(([, text]) => text.startsWith('👥 Английский 7А 18:00')), JSON.stringify(pair));
    assert.equal(await page.$(`#day-${day(1)} .wg-more`), null, 'no "+1" for two at once');

    // the schedule in both themes
    await toWeekOf(page, day(1));
    await settled(page);
    await screenshot(page, 'lessons-light-schedule');
    await nav(page, 'data');
    await page.click('.theme-card[data-choice="dark"]');
    await screenshot(page, 'lessons-dark-data');
    await toWeekOf(page, day(1));
    await settled(page);
    await screenshot(page, 'lessons-dark-schedule');
    await page.click('[data-act="lesson-new"]');
    await settled(page);
    await screenshot(page, 'lessons-dark-new');
    await page.keyboard.press('Escape');
    await openEntry(page, day(1), '18:00', true);
    await screenshot(page, 'lessons-dark-dialog');
    await page.keyboard.press('Escape');

    // the calendar export writes "уроки-{today}.ics" through the host
    await watchCalls(page, 'nativeExport');
    await page.click('[data-act="ics-open"]');
    await settled(page);
    await pressIn(page, 'Сохранить файл');
    await toastIs(page, 'Файл календаря сохранён');
    const [[name, text]] = await calls(page, 'nativeExport');
    assert.equal(name, `уроки-${day(0)}.ics`);
    assert.ok(text.includes('SUMMARY:Группа: Английский 7А') && text.includes('SUMMARY:Урок: Аня Петрова'));
  });
});

test('a group is created, its price changed, and its future lessons re-priced', (t) =>
  withProgram(journal({ groups: [] }), { t }, async ({ page, home }) => {
    await nav(page, 'students');
    await page.click('[data-act="students-group"]');
    await settled(page);
    await pressIn(page, 'Создать группу');
    await toastIs(page, 'Введите название группы');
    await setField(page, 'name', 'Физика 9');
    await setField(page, 'rate', '900');
    await page.click('#modal-root input[name=member][value=st2]');
    await pressIn(page, 'Создать группу');
    await toastIs(page, 'Отметьте хотя бы двух участников');
    await page.click('#modal-root input[name=member][value=st3]');
    await screenshot(page, 'lessons-light-group-new');
    await pressIn(page, 'Создать группу');
    await toastIs(page, 'Группа создана. Поставьте ей уроки: «+ Урок» → выберите группу');
    const gid = (await saved(page, home)).groups[0].id;

    await nav(page, 'schedule');
    await page.click('[data-act="lesson-new"]');
    await page.select('#modal-root [name=who]', `g:${gid}`);
    await setField(page, 'date', day(2));
    await setField(page, 'time', '15:00');
    await page.select('#modal-root [name=repeat]', '4');
    await pressIn(page, 'Добавить');
    await toastIs(page, 'Групповых уроков добавлено: 4');

    await pressAct(page, 'group-edit', { group: gid });
    await settled(page);
    await setField(page, 'rate', '1200');
    await page.click('#modal-root input[name=member][value=st1]');
    await pressIn(page, 'Сохранить');
    await toastIs(page, 'Сохранено. Будущие уроки группы: +1 чел.');
    const lessons = (await saved(page, home)).lessons.filter((l) => l.gid === gid);
    assert.equal(lessons.length, 12, 'Аня joins the four future lessons');
    const charges = Object.fromEntries(lessons.map((l) => [l.studentId, l.charge]));
    assert.deepEqual(charges, { st1: 0.8, st2: 0.67, st3: 0.67 }, '1200 at 1500 and at 1800');
  }));

test('automatic marking three hours after the end marks only what has ended long enough, with undo', async (t) => {
  const now = Date.now();
  const old = wall(now - 5 * 3600000); // ended four hours ago
  const recent = wall(now - 2 * 3600000); // ended an hour ago
  await withProgram(journal({
    teacher: { name: 'Ирина', theme: 'light', autoMark: 3, autoMarkFrom: day(-2) },
    lessons: [
      { id: 'old', studentId: 'st1', date: old.date, time: old.time, dur: 60, status: 'planned' },
      { id: 'recent', studentId: 'st2', date: recent.date, time: recent.time, dur: 60, status: 'planned' },
      { id: 'before', studentId: 'st3', date: day(-3), time: '10:00', dur: 60, status: 'planned' },
    ],
  }), { t }, async ({ page, home }) => {
    // the page clock's first tick comes four seconds after the start
    await toastIs(page, 'Отмечено как проведённые: 1 урок (Аня)');
    const marked = await saved(page, home);
    assert.deepEqual(marked.lessons.map((l) => [l.id, l.status]), [['old', 'done'], ['recent', 'planned'], ['before', 'planned']]);
    assert.equal(marked.feed[0].text, 'Автоматически отмечено как проведённые: 1 — Аня');
    await page.click('.toast-act');
    await toastIs(page, 'Отметки сняты');
    await waitUntil(() => read(home).lessons[0].status === 'planned', 'the marks taken back');
  });
});
