// Lessons on days without lessons, many lessons changed at once, and the road between two places:
// the banners of "Сегодня", the holidays dialog (keep, move, a new day off, the public holidays
// tick), a bulk shift that would have gone into the past and one that does not; both themes.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { settled, screenshot, stopDisplay, waitUntil, toastText, shotsDir } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, saved, journal, setField } from './lessons-fixture.js';
import { fmtDate, addDays } from '../../../web/src/core/time/dates.js';
import { nextWorkday } from '../../../web/src/core/time/holidays.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const textOf = (page, sel) => page.$eval(sel, (el) => el.innerText.replace(/\s+/g, ' ').trim());
const nav = (page, id) => page.click(`.nav-item[data-to="${id}"]`);

async function dialogShot(page, name) {
  await settled(page);
  const height = await page.$eval('#modal-root .dialog', (el) => Math.ceil(el.scrollHeight + 260));
  await page.setViewport({ width: 1280, height: Math.max(860, height) });
  await settled(page);
  await page.screenshot({ path: join(shotsDir, name + '.png') });
  await page.setViewport(null);
}

// Public holidays off, so that no real holiday of the coming weeks changes what is counted: the
// tutor's day off in three days, a school holiday in five and six days.
function seeded() {
  const L = (id, studentId, n, time, extra = {}) => ({ id, studentId, date: day(n), time, dur: 60, status: 'planned', ...extra });
  const db = journal({
    lessons: [
      L('t-on', 'st1', 1, '10:00'),
      L('t-home', 'st2', 1, '11:10'),
      L('vac', 'st1', 3, '16:00', { confirmed: true }),
      L('g2', 'st2', 5, '18:00', { gid: 'gr1' }),
      L('g3', 'st3', 5, '18:00', { gid: 'gr1' }),
    ],
  });
  Object.assign(db.teacher, {
    holOff: true,
    vac: [{ name: 'Отпуск', from: day(3), to: day(3) }],
    breaks: [{ name: 'Осенние каникулы', from: day(5), to: day(6) }],
  });
  Object.assign(db.students[1], { place: 'home', address: 'ул. Ленина, 1', travel: 40 });
  return db;
}

test('holidays, a bulk shift and the travel warning', async (t) => {
  const db = seeded();
  await withProgram(db, { t }, async ({ page, home }) => {
    await settled(page);
    // the banners, holidays before the road
    const banners = await page.$$eval('.hol-banner, .travel-banner', (els) => els.map((e) => e.className.split(' ').pop()));
    assert.deepEqual(banners, ['hol-banner', 'travel-banner']);
    assert.equal(await textOf(page, '.hol-banner .banner-text'),
      `2 урока попадают на праздники, каникулы или ваш отпуск: ${fmtDate(day(3))} — Ваш отпуск; ${fmtDate(day(5))} — Осенние каникулы`);
    assert.equal(await textOf(page, '.travel-banner .banner-text'),
      'Не успеть на дорогу: завтра после урока с Аня (10:00) до Борис в 11:10 — 10 мин, а ехать ~40 мин.');
    await screenshot(page, 'holidays-light-today');

    // "Открыть урок" opens the later lesson of the pair
    await page.click('.travel-banner [data-act="lesson-open"]');
    await page.waitForSelector('#modal-root .dialog');
    assert.match(await textOf(page, '#modal-root .dialog'), /Борис Ким/);
    await page.keyboard.press('Escape');
    await waitUntil(() => page.$eval('#modal-root', (r) => !r.firstElementChild), 'the lesson dialog closed');

    // the dialog: each lesson with its reason; a group slot is one row
    await page.click('.hol-banner [data-act="holidays-open"]');
    await page.waitForSelector('.hol-list');
    const rows = await page.$$eval('.hol-row', (els) => els.map((e) => e.innerText.replace(/\s+/g, ' ').trim()));
    const to = nextWorkday(db.teacher, day(3));
    assert.equal(rows.length, 2);
    assert.match(rows[0], new RegExp(`^Аня Петрова .*${fmtDate(day(3))}, 16:00 · Ваш отпуск На ${fmtDate(to)} Отменить Оставить$`));
    assert.match(rows[1], new RegExp(`^👥 Английский 7А \\(2 чел\\.\\) .*${fmtDate(day(5))}, 18:00 · Осенние каникулы`));
    assert.deepEqual(await page.$$eval('.hol-all .btn', (b) => b.map((x) => x.textContent.trim())), ['Перенести все на ближайший рабочий день', 'Отменить все']);
    await dialogShot(page, 'holidays-light-dialog');

    // keep the group lesson: both records; move Аня's: to the next working day, confirmation gone
    await page.click('[data-act="hol-one"][data-do="keep"][data-lesson="g2"]');
    await toastIs(page, 'Урок остаётся в расписании');
    await page.click('[data-act="hol-one"][data-do="move"][data-lesson="vac"]');
    await toastIs(page, 'Урок перенесён');
    // an undo shows the lesson in the open dialog again
    await page.click('.toast button');
    await waitUntil(() => page.$('[data-act="hol-one"][data-lesson="vac"]'), 'the lesson back in the list');
    await page.click('[data-act="hol-one"][data-do="move"][data-lesson="vac"]');
    await toastIs(page, 'Урок перенесён');
    assert.match(await textOf(page, '#modal-root .dialog'), /В ближайшие 45 дней уроков на такие дни нет\./);
    let j = await saved(page, home);
    const at = (id) => j.lessons.find((l) => l.id === id);
    assert.deepEqual([at('g2').holOk, at('g3').holOk, at('vac').date, at('vac').time, at('vac').confirmed], [true, true, to, '16:00', undefined]);

    // a day off without a date is refused; with one, the lessons on it are counted
    await page.click('[data-act="hol-span-add"][data-key="vac"]');
    assert.equal(await textOf(page, '.hol-editor .field-error'), 'Укажите даты');
    await setField(page, 'vac-name', 'Болею');
    await setField(page, 'vac-from', day(1));
    await page.click('[data-act="hol-span-add"][data-key="vac"]');
    await toastIs(page, 'На эти дни попадает уроков: 2 — перенесите или отмените их здесь');
    assert.equal(await page.$$eval('.hol-row', (els) => els.length), 2);
    // "Отменить все" asks on the button first; "Перенести все" moves both, one undo for them
    await page.click('[data-act="hol-all"][data-do="cancel"]');
    assert.equal(await textOf(page, '[data-act="hol-all"][data-do="cancel"]'), 'Отменить все?');
    await page.click('[data-act="hol-all"][data-do="move"]');
    await toastIs(page, 'Перенесено уроков: 2');
    assert.equal(await page.$('.hol-row'), null);
    // public holidays counted again
    assert.equal(await page.$eval('[data-change="hol-public"]', (el) => el.checked), false);
    await page.click('[data-change="hol-public"]');
    await toastIs(page, 'Государственные праздники учитываются');
    j = await saved(page, home);
    assert.deepEqual(j.teacher.vac.at(-1), { name: 'Болею', from: day(1), to: day(1) });
    assert.equal(j.teacher.holOff, false);
    await page.keyboard.press('Escape');

    const before = (id) => j.lessons.find((l) => l.id === id).date;
    const moved = { 't-on': before('t-on'), 't-home': before('t-home'), vac: before('vac') };
    assert.ok(moved['t-on'] > day(1) && moved['t-home'] === moved['t-on'], JSON.stringify(moved));

    // the bulk change from the schedule: a week back would put Аня's lessons into the past
    await nav(page, 'schedule');
    await page.click('[data-act="bulk-open"]');
    await page.waitForSelector('.bulk-preview');
    assert.match(await textOf(page, '.bulk-head'), /^Выбрано уроков: 4 \(в группах — мест: 5\)$/);
    await setField(page, 'who', 's:st1');
    assert.equal(await textOf(page, '.bulk-head'), 'Выбрано уроков: 2');
    await setField(page, 'kind', 'shift');
    await setField(page, 'days', '-7');
    assert.equal(await textOf(page, '.bulk-skipped'), '2 урока оказались бы в прошлом — их не трогаем');
    await dialogShot(page, 'holidays-light-bulk');
    await setField(page, 'days', '7');
    assert.equal(await page.$('.bulk-skipped'), null);
    await page.click('[data-act="bulk-apply"]');
    await toastIs(page, 'Изменено уроков: 2');
    j = await saved(page, home);
    assert.deepEqual(['t-on', 'vac', 't-home'].map((id) => j.lessons.find((l) => l.id === id).date), [addDays(moved['t-on'], 7), addDays(to, 7), moved['t-home']]);
    // undone as one change
    await page.click('.toast button');
    await toastIs(page, 'Изменения отменены');
    j = await saved(page, home);
    assert.deepEqual(['t-on', 'vac'].map((id) => j.lessons.find((l) => l.id === id).date), [moved['t-on'], to]);

    // the same in the dark
    await nav(page, 'data');
    await page.click('.theme-card[data-choice="dark"]');
    await nav(page, 'today');
    await settled(page);
    await screenshot(page, 'holidays-dark-today');
    await nav(page, 'schedule');
    await settled(page);
    await screenshot(page, 'holidays-dark-schedule');
    await page.click('[data-act="holidays-open"]');
    await page.waitForSelector('.hol-editor');
    await dialogShot(page, 'holidays-dark-dialog');
    await page.keyboard.press('Escape');
    await page.setViewport({ width: 760, height: 900 });
    await settled(page);
    await screenshot(page, 'holidays-dark-schedule-narrow');
    await page.setViewport(null);
    await page.click('[data-act="bulk-open"]');
    await page.waitForSelector('.bulk-preview');
    await dialogShot(page, 'holidays-dark-bulk');
  });
});
