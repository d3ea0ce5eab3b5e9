// A tour of every screen: on a journal of typical size, each section and a student's card in both
// themes and at the three text sizes, then the main sections in a narrow window; on the example of a
// first start, each section and the frame's dialogs in both themes, the largest text and the narrow
// window's "Ещё". A screen must draw without the error panel, without errors in the page, and fit the
// window's width; at the usual text size it must pass an accessibility audit without a serious or
// critical finding. The screenshots (build/e2e-shots/tour-*) are for looking at.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, screenshot, stopDisplay, watchCalls } from '../harness.js';
import { withProgram } from '../with-program.js';
import { audit } from './audit.js';
import { synthJournal } from '../../../bench/synth/journal.js';
import { tutorClock } from '../../../web/src/core/time/zones.js';
import { ZOOMS } from '../../../web/src/core/views/theme.js';
import { SECTIONS } from '../../../web/src/core/views/sections.js';

after(stopDisplay);

const SHOWN_THEMES = ['light', 'dark'];
const NARROW = { width: 760, height: 900 };

// An active student with the most lessons and a name of his own: the card has every part filled,
// and a search for the name finds him first.
function cardStudent(db) {
  const count = new Map();
  for (const l of db.lessons) count.set(l.studentId, (count.get(l.studentId) || 0) + 1);
  const names = new Map();
  for (const s of db.students) names.set(s.name, (names.get(s.name) || 0) + 1);
  const fit = db.students.filter((s) => !s.archived && names.get(s.name) === 1);
  fit.sort((a, b) => (count.get(b.id) || 0) - (count.get(a.id) || 0));
  return fit[0];
}

// What is wrong with the screen now on show, as lines; none when it is fine.
async function faults(page) {
  return page.evaluate(() => {
    const out = [];
    const main = document.getElementById('main');
    if (main.querySelector('.panel.failed')) out.push('the error panel: ' + main.textContent.replace(/\s+/g, ' ').trim().slice(0, 120));
    if (!main.children.length) out.push('an empty main area');
    const w = window.innerWidth;
    const sw = document.documentElement.scrollWidth;
    if (sw > w) {
      // the innermost elements that stick out tell where to look
      const over = [...document.body.querySelectorAll('*')].filter((el) => el.getBoundingClientRect().right > w + 0.5);
      const leaves = over.filter((el) => !over.some((o) => o !== el && el.contains(o)));
      const name = (el) => el.tagName.toLowerCase() + (el.className && typeof el.className === 'string' ? '.' + el.className.trim().split(/\s+/).join('.') : '');
      const what = leaves.slice(0, 4).map((el) => `${name(el)} to ${Math.round(el.getBoundingClientRect().right)}px «${(el.textContent || '').trim().slice(0, 30)}»`);
      out.push(`wider than the window: ${sw} > ${w}: ${what.join('; ')}`);
    }
    return out;
  });
}

// Boxes inside the screen whose content is wider than they are and scrolls or is cut sideways
// (a table in a narrow window): not wrong in itself, told for looking at. Ellipses are meant.
function sideways(page) {
  return page.evaluate(() => [...document.querySelectorAll('#main *')].filter((el) => {
    const st = getComputedStyle(el);
    return st.overflowX !== 'visible' && st.textOverflow !== 'ellipsis' && el.scrollWidth > el.clientWidth + 1;
  }).map((el) => `${el.tagName.toLowerCase()}.${[...el.classList].join('.')} shows ${el.clientWidth} of ${el.scrollWidth}px`));
}

// Looks at screens as they come: what is wrong with each is gathered in `problems`, the audit's
// findings in `findings`, both told at the end.
async function inspector(page, t) {
  const problems = [];
  const findings = [];
  let where = 'start';
  page.on('pageerror', (e) => problems.push(`${where}: page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`${where}: console error: ${m.text()} ${m.location().url || ''}`.trim());
  });
  // errors the page catches itself go to the host's log through nativeLog
  await watchCalls(page, 'nativeLog');
  const logged = () => page.evaluate(() => window.__watched.nativeLog.splice(0).filter((a) => a[0] === 'ERROR').map((a) => a[1]));

  // a window at a time, at most four
  const below = async (label) => {
    for (let k = 1; k <= 4; k++) {
      const more = await page.evaluate((n) => {
        const y = n * (innerHeight - 80);
        if (y >= document.documentElement.scrollHeight - innerHeight + 80) return false;
        window.scrollTo(0, y);
        return true;
      }, k);
      if (!more) break;
      await screenshot(page, `tour-${label}-lower${k}`);
    }
    await page.evaluate(() => window.scrollTo(0, 0));
  };
  // the text size changes no colour or name: the audit runs at the usual one
  const look = async (label) => {
    where = label;
    await settled(page);
    for (const f of await faults(page)) problems.push(`${label}: ${f}`);
    if (!/-(115|130)$/.test(label)) findings.push(...await audit(page, label));
    for (const e of await logged()) problems.push(`${label}: logged error: ${e.split('\n')[0]}`);
    for (const box of await sideways(page)) t.diagnostic(`${label}: sideways: ${box}`);
    await screenshot(page, `tour-${label}`);
    // the main screens and the card at the usual size: also what lies below the window
    if (label.endsWith('-100') && /^(narrow-)?(today|schedule|students|payments|student)-/.test(label)) await below(label);
  };
  const toSection = async (id) => {
    await page.click(`.nav-item[data-to="${id}"]`);
    await page.waitForSelector(`.nav-item[data-to="${id}"][aria-current="page"]`);
  };
  // the appearance as the tutor sets it, on the "Данные" screen
  const appearance = async (theme, size) => {
    await page.click(`.theme-card[data-choice="${theme}"]`);
    await page.waitForSelector(`html[data-theme="${theme}"] .theme-card[data-choice="${theme}"][aria-pressed="true"]`);
    await page.click(`[data-act="zoom"][data-choice="${size}"]`);
    await page.waitForSelector(`[data-act="zoom"][data-choice="${size}"][aria-pressed="true"]`);
  };
  // a dialog opened by its button, looked at, and closed by Escape
  const dialog = async (button, label) => {
    await page.click(button);
    await page.waitForFunction(() => document.querySelector('#modal-root').children.length > 0);
    await look(label);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('#modal-root').children.length);
  };
  return { problems, findings, look, toSection, appearance, dialog };
}

test('every screen draws in both themes and at every text size, also in a narrow window', async (t) => {
  // dated around today, so "Сегодня" and this week have lessons
  const db = synthJournal('typical', 1, tutorClock(undefined, Date.now()).date);
  const pupil = cardStudent(db);
  await withProgram(db, { t }, async ({ page }) => {
    const { problems, findings, look, toSection, appearance } = await inspector(page, t);
    // as the tutor finds a student: Ctrl+K, the name, Enter
    const toCard = async () => {
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyK');
      await page.keyboard.up('Control');
      await page.waitForSelector('#modal-root .search-input');
      await page.type('#modal-root .search-input', pupil.name);
      await page.waitForFunction((n) => {
        const first = document.querySelector('#modal-root [data-act="search-pick"]');
        return first && first.getAttribute('aria-selected') === 'true' && first.textContent.includes(n);
      }, {}, pupil.name);
      await page.keyboard.press('Enter');
      await page.waitForFunction((n) => !document.querySelector('#modal-root').children.length
        && document.querySelector('.nav-item[data-to="students"][aria-current="page"]')
        && document.getElementById('main').textContent.includes(n), {}, pupil.name);
    };
    // the card as it opens, then each of its other tabs; back on the first one for the next round
    const cardTour = async (prefix, suffix) => {
      const tabs = await page.$$eval('#main [role="tab"][data-choice]', (els) => els.map((e) => e.dataset.choice));
      const tab = (id) => `#main [role="tab"][data-choice="${id}"]`;
      await look(`${prefix}student${tabs.length ? '-' + tabs[0] : ''}-${suffix}`);
      for (const id of tabs.slice(1)) {
        await page.click(tab(id));
        await page.waitForSelector(`${tab(id)}[aria-selected="true"]`);
        await look(`${prefix}student-${id}-${suffix}`);
      }
      if (tabs.length) await page.click(tab(tabs[0]));
    };

    const sections = await page.$$eval('.nav-item[data-to]', (els) => els.map((e) => e.dataset.to));
    assert.deepEqual(sections, SECTIONS.map((s) => s.id));
    for (const theme of SHOWN_THEMES) {
      for (const { size } of ZOOMS) {
        await toSection('data');
        await appearance(theme, size);
        for (const id of sections) {
          await toSection(id);
          await look(`${id}-${theme}-${size}`);
        }
        await toCard();
        await cardTour('', `${theme}-${size}`);
      }
    }

    // narrow: the bottom bar with the main sections; the appearance through "Ещё" › "Данные"
    await page.setViewport(NARROW);
    const main = SECTIONS.filter((s) => s.main).map((s) => s.id);
    for (const theme of SHOWN_THEMES) {
      for (const { size } of ZOOMS) {
        await page.click('[data-act="more"]');
        await page.click('#modal-root [data-act="sheet-go"][data-to="data"]');
        await page.waitForSelector('.nav-more .nav-item.active');
        await appearance(theme, size);
        for (const id of main) {
          await toSection(id);
          await look(`narrow-${id}-${theme}-${size}`);
        }
        await toCard();
        await cardTour('narrow-', `${theme}-${size}`);
      }
    }
    assert.deepEqual(problems, []);
    assert.deepEqual(findings, [], 'serious or critical accessibility findings');
  });
});

test('the example of a first start: every section and the frame\'s dialogs in both themes, the largest text, a narrow window', (t) =>
  withProgram(null, { t }, async ({ page }) => {
    const { problems, findings, look, toSection, appearance, dialog } = await inspector(page, t);
    const sections = await page.$$eval('.nav-item[data-to]', (els) => els.map((e) => e.dataset.to));
    assert.deepEqual(sections, SECTIONS.map((s) => s.id));
    for (const theme of SHOWN_THEMES) {
      await toSection('data');
      await appearance(theme, 100);
      for (const id of sections) {
        await toSection(id);
        await look(`example-${id}-${theme}`);
      }
      for (const act of ['search', 'help', 'start-own']) await dialog(`[data-act="${act}"]`, `example-${act}-${theme}`);
    }
    // the dark theme is on: the largest text size on the data screen
    await toSection('data');
    await appearance('dark', 130);
    await look('example-data-dark-130');
    await appearance('dark', 100);
    // a narrow window with its bottom bar and the "Ещё" sheet
    await page.setViewport(NARROW);
    await toSection('today');
    await look('example-narrow-today-dark');
    await dialog('[data-act="more"]', 'example-narrow-more-dark');
    assert.deepEqual(problems, []);
    assert.deepEqual(findings, [], 'serious or critical accessibility findings');
  }));
