// Lists mark a family account: the students list and the payments month name the other members.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay } from '../harness.js';
import { withProgram } from '../with-program.js';

after(stopDisplay);

const day = (offset) => {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

// Two sisters share one account in debt; a third student pays for himself and has one lesson left.
const journal = () => ({
  v: 2,
  teacher: { name: 'Ирина Павловна', theme: 'light' },
  students: [
    { id: 'st1', name: 'Аня Петрова', subject: 'Математика', rate: 1500, fam: 'f1' },
    { id: 'st2', name: 'Маша Петрова', subject: 'Английский', rate: 1500, fam: 'f1' },
    { id: 'st3', name: 'Борис Ким', subject: 'Физика', rate: 2000 },
  ],
  lessons: [
    { id: 'l1', studentId: 'st1', date: day(-3), time: '16:00', status: 'done' },
    { id: 'l2', studentId: 'st2', date: day(-2), time: '16:00', status: 'done' },
    { id: 'l3', studentId: 'st3', date: day(-1), time: '18:00', status: 'done' },
  ],
  payments: [{ id: 'p1', studentId: 'st3', date: day(-1), lessons: 1.5, amount: 3000, method: 'СБП' }],
});

const texts = (page, sel) => page.$$eval(sel, (els) => els.map((el) => el.textContent.replace(/\s+/g, ' ').trim()));

test('" (семья: …)" follows a family member\'s name in the students list and the payments month', (t) =>
  withProgram(journal(), { t }, async ({ page }) => {
    await page.click('.nav-item[data-to="students"]');
    await page.waitForSelector('.stu-card');
    assert.deepEqual(await texts(page, '.stu-card .stu-who'), [
      'Аня Петрова (семья: Маша)',
      'Маша Петрова (семья: Аня)',
      'Борис Ким',
    ]);
    await settled(page);
    await screenshot(page, 'family-students');

    await page.click('.nav-item[data-to="payments"]');
    await page.waitForSelector('.person-list');
    const rows = await texts(page, '.person-list .person-who');
    assert.equal(rows.length, 2, rows.join(' | '));
    assert.match(rows[0], /^(Аня Петрова \(семья: Маша\)|Маша Петрова \(семья: Аня\))$/, 'the family once, in debt');
    assert.equal(rows[1], 'Борис Ким', 'no family, no note');
    await settled(page);
    await screenshot(page, 'family-payments');
  }));
