// A journal with three months of lessons and payments around today, for the money scenarios:
// statistics, taxes, packs, prices, pauses, expenses and goals. Dates are the computer's local
// days, which are the tutor's while the journal names no zone of its own.
import { day } from './lessons-fixture.js';

// The local date of the given weekday (0 = Sunday) n weeks from this week's.
function weekdayOf(wd, weeks) {
  const t = new Date(`${day(0)}T12:00:00`);
  const d = new Date(t);
  d.setDate(t.getDate() - t.getDay() + wd + 7 * weeks);
  return day(Math.round((d - t) / 86400000));
}

export function moneyJournal(extra = {}) {
  const lessons = [];
  let n = 0;
  const add = (studentId, date, time, status, more) => lessons.push({ id: `ml${n++}`, studentId, date, time, dur: 60, status, ...more });
  for (let w = -12; w <= 3; w++) {
    const st = (d) => (d < day(0) ? 'done' : 'planned');
    const tue = weekdayOf(2, w);
    const thu = weekdayOf(4, w);
    const sat = weekdayOf(6, w);
    add('st1', tue, '16:00', st(tue));
    add('st2', thu, '17:30', st(thu));
    if (w % 2 === 0) add('st3', sat, '11:00', st(sat));
  }
  add('st3', day(-20), '12:00', 'missed');
  return {
    v: 2,
    teacher: { name: 'Ирина Павловна Соколова', theme: 'light', lessonTime: '16:00' },
    students: [
      { id: 'st1', name: 'Аня Петрова', subject: 'Математика', level: '7 класс', rate: 2000, parent: 'Ольга Петровна', color: '#2341A8' },
      { id: 'st2', name: 'Борис Ким', subject: 'Английский', rate: 1800, payer: 'org', color: '#2F7D4F' },
      { id: 'st3', name: 'Вера Смирнова', subject: 'Физика', rate: 1200, color: '#A8466B' },
    ],
    lessons,
    payments: [
      { id: 'mp1', studentId: 'st1', date: day(-60), lessons: 8, amount: 16000, method: 'СБП' },
      { id: 'mp2', studentId: 'st2', date: day(-40), lessons: 8, amount: 14400, method: 'Перевод' },
      { id: 'mp3', studentId: 'st1', date: day(-3), lessons: 4, amount: 8000, method: 'СБП' },
      { id: 'mp4', studentId: 'st3', date: day(-10), lessons: 4, amount: 4800, method: 'Наличные' },
    ],
    ...extra,
  };
}

// The screen from the top down, a window's height at a time, then back to the top.
export async function screenPages(page, name, most = 5) {
  const { screenshot } = await import('../harness.js');
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  const step = await page.evaluate(() => window.innerHeight - 80);
  for (let i = 0, y = 0; y < height && i < most; i++, y += step) {
    await page.evaluate((top) => window.scrollTo(0, top), y);
    await screenshot(page, `${name}-${i + 1}`);
  }
  await page.evaluate(() => window.scrollTo(0, 0));
}
