// Back from holidays: "Отметить все прошедшие как проведённые" on the control centre marks months of
// past lessons at once, leaves archived students' lessons and absences alone, and one "Отменить"
// takes every mark back.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, waitUntil, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, saved, journal } from './lessons-fixture.js';
import { balance } from '../../../web/src/core/money/balance.js';
import { lw } from '../../../web/src/core/text/words.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const markAll = '[data-act="td-mark-all"]';
const buttonText = (page) => page.evaluate((sel) => {
  const b = document.querySelector(sel);
  return b ? b.textContent.trim() : null;
}, markAll);

const ANYA = 150; // a lesson every day for five months
const BORIS = 12;

function seeded() {
  const lessons = [];
  const add = (studentId, n, date, extra) => lessons.push({ id: `${studentId}-${n}`, studentId, date, time: '10:00', dur: 60, status: 'planned', ...extra });
  for (let i = 1; i <= ANYA; i++) add('st1', i, day(-i));
  for (let i = 1; i <= BORIS; i++) add('st2', i, day(-7 * i), { time: '17:00' });
  // a group lesson of three, one member archived since
  for (const sid of ['st2', 'st3', 'st4']) add(sid, 'g', day(-2), { gid: 'gr1', time: '12:00', charge: 0.5 });
  add('st4', 'a1', day(-3));
  add('st4', 'a2', day(-4));
  add('st3', 'cancelled', day(-5), { status: 'missed', noshow: false });
  add('st3', 'done', day(-6), { status: 'done' });
  add('st3', 'next', day(2));
  const db = journal({ lessons });
  db.students.push({ id: 'st4', name: 'Гоша Старый', subject: 'Английский', rate: 1800, archived: true, color: '#5B6CC2' });
  db.groups[0].members.push('st4');
  return db;
}

test('"Отметить все прошедшие как проведённые": the count, the balances, one undo for all', async (t) => {
  const db = seeded();
  const count = ANYA + BORIS + 1;
  await withProgram(db, { t }, async ({ page, home }) => {
    await settled(page);
    assert.equal(await buttonText(page), `Отметить все прошедшие как проведённые (${count})`);
    await page.evaluate((sel) => document.querySelector(sel).scrollIntoView({ block: 'center' }), markAll);
    await screenshot(page, 'today-mark-all-light');
    const before = await saved(page, home);

    await page.click(markAll);
    await toastIs(page, `Отмечено как проведённые: ${count} ${lw(count)} (Аня, Борис, Английский 7А)`);
    const after = await saved(page, home);
    const status = (id) => after.lessons.find((l) => l.id === id).status;
    const taken = after.lessons.filter((l) => l.status === 'done' && l.id !== 'st3-done');
    assert.equal(taken.length, ANYA + BORIS + 2, 'every past lesson, the group slot with both present members');
    assert.ok(taken.every((l) => l.noshow === false));
    assert.deepEqual(['st4-g', 'st4-a1', 'st4-a2', 'st3-cancelled', 'st3-next'].map(status), ['planned', 'planned', 'planned', 'missed', 'planned'],
      'the archived student\'s lessons, the cancelled one and the coming one as they were');
    const bal = (j) => j.students.map((s) => balance(j, s));
    assert.deepEqual(bal(before), [0, 2, -1, 0]);
    assert.deepEqual(bal(after), [-ANYA, 2 - BORIS - 0.5, -1 - 0.5, 0]);
    // only the archived student's lessons are left on the card, for the tutor to decide
    assert.equal(await buttonText(page), null);
    assert.match(await page.$eval('.td-card:nth-child(2) h2', (h) => h.textContent.replace(/\s+/g, ' ').trim()), /^Отметить занятия 3$/);

    await page.click('.toast-act');
    await toastIs(page, 'Отметки сняты');
    const back = await saved(page, home);
    const marks = (j) => j.lessons.map((l) => `${l.id} ${l.status} ${Boolean(l.noshow)}`);
    assert.deepEqual(marks(back), marks(before), 'one undo takes every mark back');
    assert.deepEqual(bal(back), bal(before));
    assert.equal(await buttonText(page), `Отметить все прошедшие как проведённые (${count})`);

    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await page.click('.nav-item[data-to="today"]');
    await settled(page);
    await page.evaluate((sel) => document.querySelector(sel).scrollIntoView({ block: 'center' }), markAll);
    await screenshot(page, 'today-mark-all-dark');
  });
});
