// The lesson dialog of a no-show offers "Урок проведён"; the new-lesson dialog keeps a length the
// tutor chose when the subject changes.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { settled, screenshot, stopDisplay, journalFile, waitUntil } from '../harness.js';
import { withProgram } from '../with-program.js';

after(stopDisplay);

const day = (offset) => {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

const journal = () => ({
  v: 2,
  teacher: { name: 'Ирина Павловна', theme: 'light', dur: 60 },
  students: [{
    id: 'st1', name: 'Аня Петрова', subject: 'Математика', rate: 1500,
    subjects: [{ id: 'phys', name: 'Физика', price: 2000, dur: 90 }],
  }],
  lessons: [{ id: 'l1', studentId: 'st1', date: day(0), time: '10:00', dur: 60, status: 'missed', noshow: true }],
});

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));
const buttons = (page) => page.$$eval('#modal-root .dialog-acts button', (els) => els.map((el) => el.textContent.trim()));

async function newLesson(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('n');
  await page.keyboard.up('Control');
  await page.waitForSelector('#modal-root select[name="subj"]');
}

test('a no-show can be turned into a lesson given; a chosen length survives a change of subject', (t) =>
  withProgram(journal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="schedule"]');
    // the grid is scrolled to the hour now: the morning lesson may lie under its sticky head
    await page.$eval('.week-entry[data-lesson="l1"]', (el) => el.click());
    await page.waitForSelector('#modal-root .dialog-acts');
    const offered = await buttons(page);
    assert.ok(offered.includes('Урок проведён'), offered.join(' | '));
    assert.ok(!offered.includes('Неявка'), 'already a no-show');
    await settled(page);
    await screenshot(page, 'lesson-noshow');
    await page.click('#modal-root [data-act="lesson-mark"][data-state="done"]');
    await waitUntil(() => {
      const l = read(home).lessons.find((x) => x.id === 'l1');
      return l.status === 'done' && !l.noshow;
    }, 'the lesson given on disk');

    // untouched, the length follows the subject
    await newLesson(page);
    await page.select('#modal-root select[name="subj"]', 'phys');
    assert.equal(await page.$eval('#modal-root select[name="dur"]', (el) => el.value), '90');
    // a changed dialog asks first; a second Escape closes it
    await page.keyboard.press('Escape');
    await page.waitForSelector('#modal-root .close-ask');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('#modal-root .dialog'));

    // chosen by the tutor, it stays
    await newLesson(page);
    await page.select('#modal-root select[name="dur"]', '45');
    await page.select('#modal-root select[name="subj"]', 'phys');
    assert.equal(await page.$eval('#modal-root select[name="dur"]', (el) => el.value), '45');
  }));
