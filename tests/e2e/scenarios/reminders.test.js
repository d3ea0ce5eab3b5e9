// Reminders in the real window: a lesson about ten minutes away on the tutor's clocks (a zone far
// from the computer's) is reminded through the desktop's notification service (a stand-in on a private bus), the evening
// reminder comes once and is written down, and the data screen's panel stores its settings and
// talks to the host.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText, watchCalls, calls } from '../harness.js';
import { withProgram } from '../with-program.js';
import { journal, saved, day } from './lessons-fixture.js';
import { tutorClock, iso } from '../../../web/src/core/time/zones.js';
import { addDays } from '../../../web/src/core/time/dates.js';

after(stopDisplay);

// Vladivostok is seven to ten hours from most computers that run this: a lesson read on the
// computer's clocks instead of the tutor's is nowhere near its reminder.
const TZ = 'Asia/Vladivostok';

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);

test('a lesson reminder and the evening reminder reach the desktop; the panel stores and tests them', async (t) => {
  // ten minutes from now, to the minute: between nine and ten minutes away, well within 15
  const soon = tutorClock({ tz: TZ }, Date.now() + 10 * 60000);
  const today = tutorClock({ tz: TZ }, Date.now()).date;
  const base = journal();
  await withProgram({
    ...base,
    teacher: { ...base.teacher, tz: TZ, remind: 15, evening: true, eveningAt: '00:00', lastEvening: '' },
    students: base.students.map((s) => (s.id === 'st1' ? { ...s, start: 3, link: 'https://telemost.yandex.ru/j/123' } : s)),
    lessons: [
      { id: 'soon', studentId: 'st1', date: soon.date, time: soon.time, dur: 60, status: 'planned' },
      { id: 'left', studentId: 'st2', date: addDays(today, -1), time: '10:00', dur: 60, status: 'planned' },
    ],
  }, { t, desktop: true }, async ({ page, home, desktop }) => {
    const shown = (title) => desktop.notifications().filter((n) => n.title === title);

    // the first tick, four seconds after the start
    const title = `Урок в ${soon.time}: Аня Петрова`;
    await waitUntil(() => shown(title).length > 0, 'the lesson reminder', 20000);
    assert.equal(shown(title)[0].body, 'Математика. Ссылка на видеоурок в журнале. На балансе 3 урока.');
    // yesterday's lesson is left unmarked; the evening reminder is due from midnight on
    await waitUntil(() => shown('Отметьте сегодняшние уроки').length > 0, 'the evening reminder');
    assert.equal(shown('Отметьте сегодняшние уроки')[0].body, 'Не отмечено: 1 урок. Без отметок баланс учеников будет неточным.');
    assert.equal((await saved(page, home)).teacher.lastEvening, today, 'the evening reminder is written down as done today');

    // the panel, drawn with what the host says of autostart
    await page.click('.nav-item[data-to="data"]');
    await page.waitForSelector('[data-change="autostart"]:not([disabled])');
    await page.$eval('.reminders-panel', (el) => el.scrollIntoView());
    await settled(page);
    await screenshot(page, 'reminders-light-panel');
    const panel = await page.$eval('.reminders-panel', (el) => el.textContent.replace(/\s+/g, ' '));
    for (const text of [
      'Напоминать перед уроком',
      'За 10 минут до урока проверять: ссылка на звонок, долг, непроверенное ДЗ, неотмеченный прошлый урок',
      'При закрытии окна оставлять журнал работать у часов, чтобы он напоминал об уроках',
      'Запускать журнал вместе с системой',
      'Проверить уведомление',
    ]) assert.ok(panel.includes(text), text);
    assert.equal(await page.$eval('.reminders-panel [name=remind]', (el) => el.value), '15');
    assert.equal(await page.$eval('.reminders-panel [name=eveningAt]', (el) => el.value), '00:00');
    assert.equal(await page.$eval('[data-change="autostart"]', (el) => el.checked), false);

    // an evening reminder without a time is refused under its field
    await page.$eval('.reminders-panel [name=eveningAt]', (el) => { el.value = ''; });
    await page.click('[data-act="reminders-save"]');
    assert.equal(await page.$eval('.reminders-panel .field-error', (el) => el.textContent), 'Укажите время вечернего напоминания, например 20:00');
    await page.$eval('.reminders-panel [name=eveningAt]', (el) => { el.value = '00:00'; });

    // saving: stored in the journal and passed to the host
    await watchCalls(page, 'nativeSetCloseToTray');
    await page.select('.reminders-panel [name=remind]', '30');
    await page.click('.reminders-panel [name=closeToTray]');
    await page.click('.reminders-panel [name=precheck]');
    await page.click('[data-act="reminders-save"]');
    await toastIs(page, 'Напоминания сохранены');
    const t = (await saved(page, home)).teacher;
    assert.deepEqual([t.remind, t.closeToTray, t.precheck, t.eveningAt], [30, false, false, '00:00']);
    assert.deepEqual(await calls(page, 'nativeSetCloseToTray'), [[false]]);

    // autostart on, and read back as on when the panel is drawn again
    await page.click('[data-change="autostart"]');
    await toastIs(page, 'Журнал будет запускаться вместе с системой');
    await page.click('.nav-item[data-to="today"]');
    await page.click('.nav-item[data-to="data"]');
    await page.waitForSelector('[data-change="autostart"]:not([disabled])');
    assert.equal(await page.$eval('[data-change="autostart"]', (el) => el.checked), true);
    await page.click('[data-change="autostart"]');
    await toastIs(page, 'Автозапуск выключен');

    // the test notification
    await page.click('[data-act="notify-test"]');
    await toastIs(page, 'Уведомление отправлено. Если его не видно, проверьте режим «Не беспокоить» в системе.');
    await waitUntil(() => shown('Так выглядит напоминание').length > 0, 'the test notification');
    assert.equal(shown('Так выглядит напоминание')[0].body, 'Урок в 16:00: Маша Иванова. Английский.');

    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await page.$eval('.reminders-panel', (el) => el.scrollIntoView());
    await settled(page);
    await screenshot(page, 'reminders-dark-panel');
    // however many ticks the scenario lasted
    assert.equal(shown(title).length, 1, 'the lesson is reminded once');
    assert.equal(shown('Отметьте сегодняшние уроки').length, 1, 'the evening reminder comes once');
  });
});

// A zone whose date is not the computer's now nor in a few minutes: fourteen hours ahead or
// eleven behind, one of them always is.
function otherDayZone() {
  const here = (ms) => iso(ms, Intl.DateTimeFormat().resolvedOptions().timeZone);
  const soon = Date.now() + 5 * 60000;
  return ['Pacific/Kiritimati', 'Pacific/Pago_Pago'].find((z) => iso(Date.now(), z) !== here(Date.now()) && iso(soon, z) !== here(soon));
}

test('a new day reloads the page, but not while a dialog is open', async (t) => {
  // no zone of the tutor's own: the computer's decides, and the test moves the computer's
  const base = journal();
  await withProgram({
    ...base,
    teacher: { ...base.teacher, eveningAt: '00:00' },
    lessons: [{ id: 'left', studentId: 'st1', date: day(-3), time: '10:00', dur: 60, status: 'planned' }],
  }, { t, desktop: true }, async ({ page, desktop }) => {
    await page.evaluate(() => { window.__sameLoad = true; });
    await page.click('[data-act="help"]');
    await page.emulateTimezone(otherDayZone());
    // the evening reminder comes from the first tick, after the new-day check, so that tick has
    // passed and has left the page alone because of the dialog
    await waitUntil(() => desktop.notifications().some((n) => n.title === 'Отметьте сегодняшние уроки'), 'the first tick');
    assert.equal(await page.evaluate(() => window.__sameLoad), true, 'no reload under an open dialog');
    await page.keyboard.press('Escape');
    await waitUntil(async () => page.evaluate(() => window.__sameLoad !== true && document.body.dataset.booted === '1'),
      'the reload at the next tick', 40000);
  });
});
