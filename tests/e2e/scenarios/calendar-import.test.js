// The calendar import in the window: from "Импорт из Excel" on the students screen to the calendar
// dialog, a file that is no calendar refused in place, a zip export of a calendar read, its events
// matched to the students, the lessons added in the tutor's zone (the computer is in another) and
// taken back with «Отменить».
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { settled, screenshot, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { saved } from './lessons-fixture.js';
import { calendar, event, icsBytes, zipOf, ALARM, VTZ_MOSCOW } from '../../../web/test/import/calendars.js';
import { iso } from '../../../web/src/core/time/zones.js';
import { addDays } from '../../../web/src/core/time/dates.js';

after(stopDisplay);

const TUTOR = 'Asia/Yekaterinburg';
const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const compact = (d) => d.replace(/-/g, '');

function journal(theme) {
  return {
    v: 2,
    teacher: { name: 'Ирина Павловна', theme, tz: TUTOR },
    students: [
      { id: 'st1', name: 'Маша Иванова', subject: 'Английский', rate: 2000, billing: 'hour', color: '#2341A8' },
      { id: 'st2', name: 'Борис Ким', subject: 'Физика', rate: 1800, color: '#2F7D4F' },
    ],
    lessons: [],
  };
}

// A Google-like export: Маша weekly for 50 minutes, Петя weekly, a dentist once, an all-day event.
function exportZip(today) {
  const d = (n) => compact(addDays(today, n));
  const lessons = calendar(['X-WR-CALNAME:Уроки', 'X-WR-TIMEZONE:Europe/Moscow', ...VTZ_MOSCOW], [
    event(['UID:masha', 'SUMMARY:Маша — английский\\, урок', `DTSTART;TZID=Europe/Moscow:${d(-6)}T160000`,
      `DTEND;TZID=Europe/Moscow:${d(-6)}T165000`, 'RRULE:FREQ=WEEKLY;COUNT=30'], ALARM),
    event(['UID:petya', 'SUMMARY:Петя — урок', `DTSTART;TZID=Europe/Moscow:${d(-5)}T180000`, 'DURATION:PT1H', 'RRULE:FREQ=WEEKLY']),
    event(['UID:dent', 'SUMMARY:Стоматолог <b>врач</b>', `DTSTART:${d(3)}T050000Z`, `DTEND:${d(3)}T060000Z`]),
    event(['UID:bd', 'SUMMARY:День рождения', `DTSTART;VALUE=DATE:${d(4)}`]),
  ]);
  return zipOf([{ name: 'Уроки_tutor@gmail.com.ics', data: icsBytes(lessons), method: 8, descriptor: true }]);
}

async function shot(page, name) {
  await settled(page);
  await screenshot(page, name);
}

for (const theme of ['light', 'dark']) {
  test(`a calendar export moved into the journal and taken back (${theme})`, (t) =>
    withProgram(journal(theme), { t, env: { TZ: 'Europe/London' } }, async ({ page, home }) => {
      const today = iso(Date.now(), TUTOR);
      const zip = join(home, 'Calendar-export.zip');
      writeFileSync(zip, exportZip(today));
      const notCalendar = join(home, 'ученики.ics');
      writeFileSync(notCalendar, 'Имя;Предмет\r\nАня;Математика\r\n');

      await page.click('.nav-item[data-to="students"]');
      await page.click('[data-act="students-import"]');
      await page.waitForSelector('#modal-root [data-act="ics-import"]');
      assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Импорт учеников');
      await shot(page, `calendar-import-start-${theme}`);
      await page.click('#modal-root [data-act="ics-import"]');
      await page.waitForSelector('#modal-root input[data-change="ics-file"]');
      assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Перенести расписание из календаря');
      await page.evaluate(() => {
        document.querySelector('#modal-root details.fold').open = true;
      });
      await shot(page, `calendar-import-file-${theme}`);

      // not a calendar: said in place, nothing changes
      await (await page.$('#modal-root input[data-change="ics-file"]')).uploadFile(notCalendar);
      await waitUntil(async () => (await page.$eval('[data-part="ics-error"]', (el) => el.textContent)) === 'Не получилось прочитать: это не файл календаря (.ics)', 'the reason');

      await (await page.$('#modal-root input[data-change="ics-file"]')).uploadFile(zip);
      await page.waitForSelector('#modal-root .ics-groups');
      assert.equal(await page.$eval('#modal-root h2', (el) => el.textContent), 'Какие события — уроки?');
      const rows = await page.$$eval('#modal-root .ics-group', (els) => els.map((el) => [
        el.querySelector('.ics-title').textContent, el.querySelector('.meta').textContent, el.querySelector('select').value]));
      // 16:00 in Moscow is 18:00 for the tutor
      assert.deepEqual(rows.map((r) => [r[0], r[2]]), [['Маша — английский, урок', 'st1'], ['Петя — урок', 'new'], ['Стоматолог <b>врач</b>', '']]);
      assert.match(rows[0][1], /^8 раз · ближайшее \d+ \S+ в 18:00 · повторяется$/);
      assert.match(rows[2][1], /^1 раз · ближайшее \d+ \S+ в 10:00$/);
      await shot(page, `calendar-import-map-${theme}`);

      await page.click('#modal-root [data-act="ics-apply"]');
      await toastIs(page, 'Перенесено уроков: 16, новых учеников: 1 — укажите им предмет и стоимость');
      await page.waitForSelector('.nav-item.active[data-to="schedule"]');
      const after = await saved(page, home);
      const petya = after.students.find((s) => s.name === 'Петя');
      assert.ok(petya, 'the new student');
      assert.equal(petya.notes, 'Перенесён из календаря');
      const masha = after.lessons.filter((l) => l.studentId === 'st1');
      assert.equal(masha.length, 8);
      assert.deepEqual([masha[0].date, masha[0].time, masha[0].dur, masha[0].status], [addDays(today, 1), '18:00', 50, 'planned']);
      assert.ok(Math.abs(masha[0].charge - 50 / 60) < 0.01, 'an hour-billed student is charged by the minutes');
      assert.deepEqual(after.lessons.filter((l) => l.studentId === petya.id).map((l) => [l.date, l.time, l.dur])[0], [addDays(today, 2), '20:00', 60]);
      await shot(page, `calendar-import-schedule-${theme}`);

      await page.click('.toast [data-act="toast-act"]');
      await toastIs(page, 'Перенос отменён');
      const back = await saved(page, home);
      assert.equal(back.lessons.length, 0);
      assert.deepEqual(back.students.map((s) => s.name), ['Маша Иванова', 'Борис Ким']);
    }));
}
