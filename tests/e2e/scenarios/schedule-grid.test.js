// The week schedule in the real window: the hour grid with its blocks where their times say,
// a press on an empty place at every text size, blocks opening their dialogs, the printed week,
// and the list of days in a narrow window.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { settled, screenshot, stopDisplay, waitUntil, logText, shotsDir, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, journal, dialogText } from './lessons-fixture.js';

after(stopDisplay);

// This week's days on the computer's calendar, Monday first.
const toMonday = -((new Date().getDay() + 6) % 7);
const wk = (i) => day(toMonday + i);

function lessons() {
  const l = (id, studentId, date, time, dur, extra = {}) => ({ id, studentId, date, time, dur, status: 'planned', ...extra });
  return [
    l('early', 'st1', wk(0), '07:00', 60), // the week's earliest: the grid starts at 07:00
    l('short', 'st2', wk(1), '10:30', 30), // 24 px, no status label
    l('g-a', 'st2', wk(2), '15:00', 90, { gid: 'gr1' }),
    l('g-b', 'st3', wk(2), '15:00', 90, { gid: 'gr1' }),
    l('late', 'st3', wk(3), '23:00', 60), // ends at 24:00, the grid not past it
    l('pair-a', 'st1', wk(3), '12:00', 60), // two at once: side by side, each named
    l('pair-b', 'st2', wk(3), '12:00', 60),
    l('clash-a', 'st1', wk(5), '18:00', 60), // four at once: two blocks readable, the others behind "+2"
    l('clash-b', 'st2', wk(5), '18:00', 60),
    l('clash-c', 'st3', wk(5), '18:15', 60),
    l('clash-d', 'st1', wk(5), '18:30', 60),
  ];
}

// The shown hours and the hour height the grid is drawn at now.
const gridInfo = (page) => page.$eval('.wg-scroll', (box) => {
  const first = Number(box.dataset.first);
  const last = Number(box.dataset.last);
  const body = box.querySelector('.wg-body').getBoundingClientRect();
  return {
    first,
    last,
    hourPx: body.height / (last - first),
    labels: [...box.querySelectorAll('.wg-hours span:not(.wg-now-time)')].map((s) => s.textContent),
    scrollTop: box.scrollTop,
    maxScroll: box.scrollHeight - box.clientHeight,
  };
});

// A block's place in its column, in pixels.
const blockAt = (page, id) => page.$eval(`.wg-block[data-lesson="${id}"]`, (el) => {
  const col = el.closest('.wg-col').getBoundingClientRect();
  const r = el.getBoundingClientRect();
  return { col: el.closest('.wg-col').id, top: r.top - col.top, height: r.height, text: el.innerText.replace(/\s+/g, ' ').trim(), label: Boolean(el.querySelector('.wg-label')) };
});

// Presses the empty place of a day column at hour h and minute m (plus a few pixels), scrolled into view.
async function pressEmpty(page, date, h, m) {
  const { first, hourPx } = await gridInfo(page);
  const y = (h - first + m / 60) * hourPx + 4;
  const point = await page.$eval(`#day-${date}`, (col, dy) => {
    const box = col.closest('.wg-scroll');
    box.scrollTop = Math.max(0, dy - box.clientHeight / 2);
    const r = col.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + dy };
  }, y);
  await page.mouse.click(point.x, point.y);
  await settled(page);
  const got = await page.$eval('#modal-root', (root) => [root.querySelector('[name=date]').value, root.querySelector('[name=time]').value]);
  await page.keyboard.press('Escape');
  await settled(page);
  return got;
}

// Lessons at the same time: where a column has room, the two drawn stand side by side with a name
// and a start each and the rest wait behind "+2" beside them; in a narrower column (130 % text) one
// block is drawn whole and the rest wait behind chips at their times ("+2" for the two at 18:00 and
// 18:15, "+1" for 18:30). Beside the strip a half column may cut a longer first name: the blocks
// keep their place and colour, and the title names them.
const CLASHES = ['clash-a', 'clash-b', 'clash-c', 'clash-d'];
const CHIPS = { 2: [['+2', 'clash-c clash-d']], 1: [['+2', 'clash-b clash-c'], ['+1', 'clash-d']] };

async function clashReadable(page, lanes) {
  const got = await page.$eval(`#day-${wk(5)}`, (col) => ({
    col: col.getBoundingClientRect().width,
    blocks: [...col.querySelectorAll('.wg-block')].map((b) => ({
      id: b.dataset.lesson, width: b.getBoundingClientRect().width, title: b.title, text: b.innerText.replace(/\s+/g, ' ').trim(),
    })),
    chips: [...col.querySelectorAll('.wg-more')].map((m) => ({
      text: m.firstChild.textContent, lessons: m.dataset.lessons || m.dataset.lesson, title: m.title, left: m.getBoundingClientRect().left,
    })),
    blockRight: Math.max(...[...col.querySelectorAll('.wg-block')].map((b) => b.getBoundingClientRect().right)),
  }));
  assert.deepEqual(got.blocks.map((b) => b.id), CLASHES.slice(0, lanes));
  assert.deepEqual(got.blocks.map((b) => b.text.split(' ').slice(0, 2).join(' ')), lanes > 1 ? ['Аня 18:00', 'Борис 18:00'] : ['Аня Петрова']);
  assert.deepEqual(got.blocks.map((b) => b.title.split(' · ').slice(0, 3).join(' · ')), ['Аня Петрова · Математика · 18:00–19:00', 'Борис Ким · Английский · 18:00–19:00'].slice(0, lanes));
  assert.ok(got.blocks.every((b) => b.width >= got.col * (lanes > 1 ? 0.3 : 0.65)), `the blocks are ${got.blocks.map((b) => b.width)} px wide in ${got.col}`);
  assert.deepEqual(got.chips.map((c) => [c.text, c.lessons]), CHIPS[lanes]);
  assert.ok(got.chips.every((c) => c.left >= got.blockRight), 'the chips stand beside the blocks, not over them');
  assert.match(got.chips.map((c) => c.title).join('\n'), /\nАня Петрова · Математика · 18:30–19:30 · /);
}

// Every lesson behind the first chip opens its own dialog, by a press and by Enter.
async function clashReachable(page, shot, lanes) {
  const hidden = CHIPS[lanes][0][1].split(' ');
  for (const [id, key] of [[hidden[0], false], [hidden.at(-1), true]]) {
    await page.$eval(`#day-${wk(5)} .wg-more`, (el) => el.scrollIntoView({ block: 'center' }));
    await page.click(`#day-${wk(5)} .wg-more`);
    await settled(page);
    assert.deepEqual(await page.$$eval('#modal-root .wg-more-list [data-act="lesson-open"]', (els) => els.map((e) => e.dataset.lesson)), hidden);
    assert.match(await dialogText(page), /: ещё 2 урока/);
    if (!key) await screenshot(page, shot);
    if (key) {
      await page.focus(`#modal-root [data-lesson="${id}"]`);
      await page.keyboard.press('Enter');
    } else {
      await page.click(`#modal-root [data-lesson="${id}"]`);
    }
    await settled(page);
    assert.ok(await page.$(`#modal-root [data-act="lesson-save"][data-lesson="${id}"]`), `the dialog of ${id}`);
    await page.keyboard.press('Escape');
    await settled(page);
  }
}

// Two lessons at once both stay in sight, side by side, and each opens its own lesson.
async function pairReachable(page) {
  const blocks = await page.$$eval(`#day-${wk(3)} .wg-block`, (els) => els.filter((e) => e.dataset.lesson.startsWith('pair'))
    .map((e) => ({
      id: e.dataset.lesson, text: e.innerText.replace(/\s+/g, ' ').trim(), left: e.getBoundingClientRect().left, title: e.title,
      cut: [...e.querySelectorAll('.week-name, .week-time')].some((x) => x.scrollWidth > x.clientWidth),
    })));
  assert.deepEqual(blocks.map((b) => [b.id, b.text.split(' ').slice(0, 2).join(' ')]), [['pair-a', 'Аня 12:00'], ['pair-b', 'Борис 12:00']]);
  assert.ok(blocks[0].left < blocks[1].left, 'side by side');
  assert.deepEqual(blocks.map((b) => b.cut), [false, false], 'first names and starts whole');
  assert.match(blocks[1].title, /^Борис Ким · Английский · 12:00–13:00 · /);
  assert.equal(await page.$(`#day-${wk(3)} .wg-more`), null, 'nothing hidden');
  for (const [id, key] of [['pair-a', false], ['pair-b', true]]) {
    const sel = `.wg-block[data-lesson="${id}"]`;
    await page.$eval(sel, (el) => el.scrollIntoView({ block: 'center' }));
    if (key) {
      await page.focus(sel);
      await page.keyboard.press('Enter');
    } else {
      await page.click(sel);
    }
    await settled(page);
    assert.ok(await page.$(`#modal-root [data-act="lesson-save"][data-lesson="${id}"]`), `the dialog of ${id}`);
    await page.keyboard.press('Escape');
    await settled(page);
  }
}

// The time of the line of now stands in the hour column and covers no lesson.
async function nowTimeClear(page, shown) {
  const got = await page.$$eval('.wg-now-time', (els) => els.map((el) => {
    const r = el.getBoundingClientRect();
    const over = [...document.querySelectorAll('.wg-block, .wg-more')].filter((b) => {
      const o = b.getBoundingClientRect();
      return o.left < r.right && r.left < o.right && o.top < r.bottom && r.top < o.bottom;
    });
    return { inHours: Boolean(el.closest('.wg-hours')), over: over.length, text: el.textContent };
  }));
  assert.equal(got.length, shown ? 1 : 0);
  for (const t of got) assert.deepEqual([t.inHours, t.over, /^\d\d:\d\d$/.test(t.text)], [true, 0, true]);
}

// The head buttons wrap as two groups: "+ Урок" never stands alone on a row.
async function headRows(page) {
  const tops = await page.$$eval('.screen-acts .btn', (els) => els.map((e) => Math.round(e.getBoundingClientRect().top)));
  const last = tops.at(-1);
  assert.ok(tops.filter((t) => t === last).length > 1, `the rows of the buttons: ${tops}`);
}

test('the week grid: blocks in place, an empty place plans at the half hour, blocks open their lessons, print and narrow list', async (t) => {
  const tmp = mkdtempSync(join(tmpdir(), 'urokodel-print-'));
  const options = { t, env: { TMPDIR: tmp }, viewport: { width: 1280, height: 860 } };
  await withProgram(journal({ lessons: lessons() }), options, async ({ page, home }) => {
    await page.click('.nav-item[data-to="schedule"]');
    await page.waitForSelector('.wg-scroll');
    await settled(page);

    // hours: from the 07:00 lesson (06:00 when it is six now: the current hour joins) to 24:00, never past it
    const hourNow = new Date().getHours();
    const g = await gridInfo(page);
    assert.deepEqual([g.first, g.last], [hourNow === 6 ? 6 : 7, 24]);
    assert.equal(g.labels[0], `${String(g.first).padStart(2, '0')}:00`);
    assert.equal(g.labels.at(-1), '23:00');
    assert.equal(g.hourPx, 52);
    // opened an hour before now, not above the first hour (as far as the box scrolls)
    const want = (Math.min(Math.max(hourNow - 1, g.first), g.last - 1) - g.first) * 52;
    assert.ok(Math.abs(g.scrollTop - Math.min(want, g.maxScroll)) <= 1, `scrolled to ${g.scrollTop}, expected ${want}`);
    assert.match(await page.$eval('.wg-note', (el) => el.textContent), new RegExp(`Показано рабочее время ${String(g.first).padStart(2, '0')}:00–24:00\\.$`));
    await screenshot(page, 'schedule-grid-light');

    // blocks where their times say; the group slot once; a 30-minute lesson 24 px without its label
    const at = (time) => (Number(time.slice(0, 2)) - g.first + Number(time.slice(3)) / 60) * 52;
    const early = await blockAt(page, 'early');
    assert.deepEqual([early.col, Math.round(early.top), Math.round(early.height), early.label], [`day-${wk(0)}`, Math.round(at('07:00')), 49, true]);
    assert.match(early.text, /^Аня Петрова 07:00–08:00/);
    const short = await blockAt(page, 'short');
    assert.deepEqual([short.col, Math.round(short.top), Math.round(short.height), short.label], [`day-${wk(1)}`, Math.round(at('10:30')), 24, false]);
    const group = await page.$$eval(`#day-${wk(2)} .wg-block`, (els) => els.map((e) => e.dataset.lesson));
    assert.equal(group.length, 1, 'a group slot is one block');
    const slot = await blockAt(page, group[0]);
    assert.deepEqual([Math.round(slot.top), Math.round(slot.height)], [Math.round(at('15:00')), 75]);
    assert.match(slot.text, /^👥 Английский 7А 15:00–16:30/);
    const late = await blockAt(page, 'late');
    assert.deepEqual([Math.round(late.top), Math.round(late.height)], [Math.round(at('23:00')), 49]);
    const shortPast = wk(1) < day(0) || (wk(1) === day(0) && hourNow >= 11);
    assert.equal(await page.$eval('.wg-block[data-lesson="short"]', (el) => el.title), `Борис Ким · Английский · 10:30–11:00 · ${shortPast ? 'отметить' : 'запланирован'}`);

    await clashReadable(page, 2);
    await clashReachable(page, 'schedule-grid-more-light', 2);
    await pairReachable(page);

    // the line of now stands in today's column only, its time in the hour column over no block
    const nowLines = await page.$$eval('.wg-now', (els) => els.map((e) => e.closest('.wg-col').id));
    assert.deepEqual(nowLines, hourNow >= g.first ? [`day-${day(0)}`] : []);
    await nowTimeClear(page, hourNow >= g.first);

    // an empty place: the half hour under the pointer, rounded down
    assert.deepEqual(await pressEmpty(page, wk(4), 13, 30), [wk(4), '13:30']);
    assert.deepEqual(await pressEmpty(page, wk(5), 9, 0), [wk(5), '09:00']);
    assert.deepEqual(await pressEmpty(page, wk(1), 11, 50), [wk(1), '11:30']);

    // a block opens the lesson dialog; the group's block the group lesson dialog, also by Enter
    await page.click('.wg-block[data-lesson="early"]');
    await settled(page);
    assert.match(await dialogText(page), /Аня Петрова/);
    assert.ok(await page.$('#modal-root [data-act="lesson-save"][data-lesson="early"]'), 'the lesson dialog of that lesson');
    await page.keyboard.press('Escape');
    await settled(page);
    await page.focus(`.wg-block[data-lesson="${group[0]}"]`);
    await page.keyboard.press('Enter');
    await settled(page);
    assert.match(await dialogText(page), /^Английский 7А/);
    assert.ok(await page.$('#modal-root .att-list'), 'the group lesson dialog');
    await page.keyboard.press('Escape');
    await settled(page);

    // a redraw after a change keeps the grid where the tutor scrolled it
    await page.$eval('.wg-scroll', (box) => { box.scrollTop = 150; });
    await page.$eval('.wg-block[data-lesson="late"]', (el) => el.click());
    await settled(page);
    await page.click('#modal-root [data-act="lesson-save"]');
    await waitUntil(async () => (await toastText(page)) === 'Сохранено', 'the lesson saved');
    assert.equal(await page.$eval('.wg-scroll', (box) => box.scrollTop), 150);

    // the whole day and back
    await page.click('[data-act="week-whole"]');
    await settled(page);
    const whole = await gridInfo(page);
    assert.deepEqual([whole.first, whole.last, whole.labels[0]], [6, 24, '06:00']);
    assert.equal(await page.$eval('.wg-note', (el) => el.textContent), 'Нажмите на пустое место, чтобы поставить урок, или на урок — отметить, перенести или удалить.');
    assert.equal(await page.$eval('[data-act="week-whole"]', (el) => el.textContent), 'Только рабочее время');
    await page.click('[data-act="week-whole"]');
    await settled(page);

    // the printed week
    await page.click('[data-act="week-print"]');
    let pdf = '';
    await waitUntil(() => {
      const m = /INFO  Печать: (.+\.pdf)\n/.exec(logText(home));
      pdf = m ? m[1] : '';
      return pdf && existsSync(pdf);
    }, 'the printed week');
    const text = execFileSync('pdftotext', ['-layout', pdf, '-']).toString();
    assert.match(text, /Расписание на неделю/);
    assert.match(text, /10 уроков · Ирина Павловна Соколова · \+7 900/);
    assert.match(text, /Группа «Английский 7А» \(2 чел\.\)/);
    assert.match(text, /23:00–23:59\s+Вера Смирнова/);
    assert.equal(text.match(/выходной/g).length, 2);
    execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', pdf, join(shotsDir, 'schedule-print')]);

    // dark theme, then the largest text size: the hour grows with the text and a press still maps right
    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    await page.click('.nav-item[data-to="schedule"]');
    await settled(page);
    await screenshot(page, 'schedule-grid-dark');
    await page.click('.nav-item[data-to="data"]');
    await page.click('.segmented [data-choice="130"]');
    await page.click('.nav-item[data-to="schedule"]');
    await settled(page);
    await screenshot(page, 'schedule-grid-dark-130');
    const big = await gridInfo(page);
    assert.ok(Math.abs(big.hourPx - 52 * 1.3) < 0.5, `an hour is ${big.hourPx} px at 130 %`);
    const bigShort = await blockAt(page, 'short');
    assert.ok(Math.abs(bigShort.top - (10.5 - big.first) * big.hourPx) < 1 && !bigShort.label);
    assert.deepEqual(await pressEmpty(page, wk(4), 13, 30), [wk(4), '13:30']);
    assert.deepEqual(await pressEmpty(page, wk(6), 20, 0), [wk(6), '20:00']);
    await clashReadable(page, 1);
    await clashReachable(page, 'schedule-grid-more-dark-130', 1);
    await nowTimeClear(page, hourNow >= big.first);
    await headRows(page);
    // a window just wide enough for the grid: the head breaks between its groups
    await page.setViewport({ width: 900, height: 860 });
    await settled(page);
    await headRows(page);
    await screenshot(page, 'schedule-grid-dark-130-900');
    await page.setViewport({ width: 1280, height: 860 });
    await settled(page);
    await page.click('.nav-item[data-to="data"]');
    await page.click('.segmented [data-choice="100"]');
    await page.click('.nav-item[data-to="schedule"]');

    // a narrow window: the list of days, today in view, the wide-only buttons gone; wide again: the grid
    await page.setViewport({ width: 760, height: 900 });
    await page.waitForSelector('section.week-day');
    await settled(page);
    assert.equal(await page.$('.wg-scroll'), null);
    assert.equal(await page.$('[data-act="week-print"]'), null);
    const heads = await page.$$eval('.week-day-head', (els) => els.map((e) => e.textContent.replace(/\s+/g, ' ').trim()));
    assert.equal(heads.length, 7);
    assert.match(heads[2], /^Ср, \d+ \S+ (сегодня )?1 урок \+ урок$/, 'a group slot counts once');
    assert.match(heads[4], /^Пт, \d+ \S+ (сегодня )?свободно \+ урок$/);
    assert.match(await page.$eval(`#day-${wk(2)} .week-entry`, (el) => el.innerText.replace(/\s+/g, ' ')), /👥 Английский 7А Английский · 2 чел\./);
    // today in view: at the top unless the page ends first
    const seen = await page.$eval(`#day-${day(0)}`, (el) => ({ top: el.getBoundingClientRect().top, y: window.scrollY, h: window.innerHeight }));
    assert.ok(seen.top >= -1 && seen.top < seen.h / 2, `today's section is at ${seen.top}`);
    if (day(0) !== wk(0)) assert.ok(seen.y > 0, 'the list was scrolled');
    await screenshot(page, 'schedule-list-dark');
    await page.evaluate(() => window.scrollTo(0, 0));
    await headRows(page);
    await screenshot(page, 'schedule-list-head-dark');
    await page.setViewport({ width: 1280, height: 860 });
    await page.waitForSelector('.wg-scroll');
  });
});
