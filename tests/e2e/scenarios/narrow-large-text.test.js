// A window 900 px wide at the largest text size, on a journal of typical size: the navigation shows
// its icons only (their names stay for screen readers: the audit finds every button named), every
// block of the week grid shows its name and time whole, and homework titles wrap between words.
// Pictures in both themes: build/e2e-shots/w900-130-*.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay } from '../harness.js';
import { withProgram } from '../with-program.js';
import { audit } from './audit.js';
import { synthJournal } from '../../../bench/synth/journal.js';
import { tutorClock } from '../../../web/src/core/time/zones.js';

after(stopDisplay);

const WINDOW = { width: 900, height: 800 };

// The navigation's faults: a name shown beside its icon, an icon not shown, a rail wider than icons need.
const navFaults = (page) => page.evaluate(() => {
  const out = [];
  const nav = document.getElementById('nav').getBoundingClientRect();
  const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
  if (nav.width > 5 * rem) out.push(`the navigation is ${Math.round(nav.width)}px wide`);
  for (const item of document.querySelectorAll('#nav .nav-item')) {
    if (!item.getClientRects().length) continue;
    const title = item.querySelector('.nav-title');
    const ic = item.querySelector('.ic');
    if (title.getBoundingClientRect().width > 1) out.push(`«${title.textContent}» is written beside its icon`);
    if (!ic || !ic.getBoundingClientRect().width) out.push(`«${title.textContent}» has no icon`);
    if (item.getBoundingClientRect().right > nav.right) out.push(`«${title.textContent}» sticks out of the navigation`);
  }
  return out;
});

// The week grid's blocks whose first name or start is not shown whole, or whose other words (the
// surname, the end) are cut: drawn partly outside the block, or broken across lines. A word given
// way (moved wholly out of sight) or shortened on purpose with an ellipsis is fine. Two lessons
// at once share a column and are left out.
const blockFaults = (page) => page.evaluate(() => {
  const out = [];
  const blocks = [...document.querySelectorAll('.week-grid .wg-block')].filter((b) => !b.style.width);
  if (!blocks.length) out.push('no lesson alone at its time in the week grid');
  for (const b of blocks) {
    const st = getComputedStyle(b);
    const box = b.getBoundingClientRect();
    const area = { left: box.left + parseFloat(st.borderLeftWidth), right: box.right, top: box.top, bottom: box.bottom };
    for (const part of b.querySelectorAll('.week-name, .week-time')) {
      const clip = part.getBoundingClientRect();
      const seen = { left: Math.max(area.left, clip.left), right: Math.min(area.right, clip.right), top: Math.max(area.top, clip.top), bottom: Math.min(area.bottom, clip.bottom) };
      const walker = document.createTreeWalker(part, NodeFilter.SHOW_TEXT);
      let first = true;
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const shortened = getComputedStyle(node.parentElement).textOverflow === 'ellipsis' && node.parentElement !== part;
        for (const m of node.data.matchAll(/[^\s–]+/g)) {
          const range = document.createRange();
          range.setStart(node, m.index);
          range.setEnd(node, m.index + m[0].length);
          const rects = [...range.getClientRects()];
          // a glyph box may stand out of its line by a pixel or two: a quarter of the line is allowed
          const inside = rects.filter((r) => r.left >= seen.left - 0.5 && r.right <= seen.right + 0.5
            && r.top >= seen.top - r.height / 4 && r.bottom <= seen.bottom + r.height / 4);
          const outside = rects.filter((r) => r.right <= seen.left + 0.5 || r.left >= seen.right - 0.5
            || r.bottom <= seen.top + r.height / 4 || r.top >= seen.bottom - r.height / 4);
          const what = `${b.title}: «${m[0]}» of ${part.className}`;
          if (first && (inside.length !== rects.length || !rects.length)) out.push(`${what} is not shown whole`);
          else if (!shortened && inside.length + outside.length !== rects.length) out.push(`${what} is cut`);
          if (new Set(rects.map((r) => Math.round(r.top))).size > 1) out.push(`${what} is broken across lines`);
          first = false;
        }
      }
    }
  }
  return out;
});

// Words of homework titles drawn across two lines.
const titleFaults = (page) => page.evaluate(() => [...document.querySelectorAll('.hw-title')].flatMap((el) => {
  const out = [];
  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    for (const m of node.data.matchAll(/\S+/g)) {
      const range = document.createRange();
      range.setStart(node, m.index);
      range.setEnd(node, m.index + m[0].length);
      const lines = new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
      if (lines > 1) out.push(`«${el.textContent.slice(0, 40)}»: ${m[0]} on ${lines} lines`);
    }
  }
  return out;
}));

test('a 900 px window at the largest text: icons in the navigation, whole names and times in the week, whole words in homework', (t) => {
  const db = synthJournal('typical', 1, tutorClock(undefined, Date.now()).date);
  return withProgram(db, { t, viewport: WINDOW }, async ({ page }) => {
    const toSection = async (id) => {
      await page.click(`.nav-item[data-to="${id}"]`);
      await page.waitForSelector(`.nav-item[data-to="${id}"][aria-current="page"]`);
      await settled(page);
    };
    await toSection('data');
    await page.click('[data-act="zoom"][data-choice="130"]');
    await page.waitForSelector('[data-act="zoom"][data-choice="130"][aria-pressed="true"]');
    for (const theme of ['light', 'dark']) {
      await toSection('data');
      await page.click(`.theme-card[data-choice="${theme}"]`);
      await page.waitForSelector(`html[data-theme="${theme}"]`);
      await toSection('schedule');
      assert.deepEqual(await navFaults(page), [], `the navigation, ${theme}`);
      assert.deepEqual(await audit(page, `schedule-${theme}`), [], 'serious or critical accessibility findings');
      assert.deepEqual(await blockFaults(page), [], `the week grid, ${theme}`);
      await screenshot(page, `w900-130-schedule-${theme}`);
      await toSection('homework');
      assert.deepEqual(await titleFaults(page), [], `homework titles, ${theme}`);
      await screenshot(page, `w900-130-homework-${theme}`);
    }
  });
});
