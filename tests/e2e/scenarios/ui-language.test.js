// The interface in English and in Kazakh: chosen on «Данные» › «Профиль», the page reloads in the
// language; the main screens are translated, the journal's own names are not (a student called
// "Тема", which is also an interface word), the language list stays as it is, a printed receipt
// stays Russian, and the page settles after each screen instead of translating its own writing
// for ever. Screenshots: build/e2e-shots/lang-*. The texts still in Russian on each screen are
// told as diagnostics, for the dictionaries.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { settled, stopDisplay, waitUntil } from '../harness.js';
import { withProgram } from '../with-program.js';
import { journal, day } from './lessons-fixture.js';
import { looks } from './looks.js';

after(stopDisplay);

const NAME = 'Тема';
const TASK = 'Повторить: Оплаты · Сегодня';
const db = journal({
  students: [
    ...journal().students,
    { id: 'st4', name: NAME, subject: 'Физика', rate: 1600, color: '#5B4BB7' },
  ],
  lessons: [
    { id: 'l1', studentId: 'st4', date: day(0), time: '23:30', status: 'planned', dur: 30 },
    { id: 'l2', studentId: 'st1', date: day(-1), time: '16:00', status: 'done' },
  ],
  payments: [{ id: 'p1', studentId: 'st4', date: day(0), lessons: 4, amount: 6400, method: 'СБП' }],
  // a task typed in interface words: "Повторить:" and "Оплаты" both have entries
  homework: [{ id: 'h1', studentId: 'st4', title: TASK, due: day(2), status: 'assigned' }],
});

async function choose(page, lang) {
  await page.click('.nav-item[data-to="data"]');
  await Promise.all([page.waitForNavigation(), page.select('[data-change="ui-lang"]', lang)]);
  await page.waitForFunction((l) => document.body.dataset.booted === '1' && document.documentElement.lang === l, {}, lang);
}

// Every text node still holding Cyrillic outside what is never translated.
const russian = (page) => page.evaluate(() => {
  const out = new Set();
  const walk = document.createTreeWalker(document.getElementById('app'), NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode(); n; n = walk.nextNode()) {
    if (/\p{Script=Cyrillic}/u.test(n.data) && !/[әғқңөұүһі]/iu.test(n.data) && !n.parentElement.closest('[translate="no"]')) out.add(n.data.trim());
  }
  return [...out];
});

// The page is quiet: after two frames no more changes come (a translation that set off
// translations of itself would keep the observer busy), and it still answers.
const quiet = (page) => page.evaluate(() => new Promise((resolve) => {
  let changes = 0;
  const seen = new MutationObserver((r) => { changes += r.length; });
  const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  frame().then(() => {
    seen.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
    return frame().then(frame);
  }).then(() => {
    seen.disconnect();
    resolve(changes);
  });
}));

const heading = (page) => page.$eval('#main h1', (h) => h.textContent.trim());
const go = async (page, view) => {
  await page.click(`.nav-item[data-to="${view}"]`);
  await settled(page);
};

// want: the heading as a pattern, or as a text
async function visit(page, t, lang, view, want) {
  await go(page, view);
  assert.equal(await quiet(page), 0, `${lang} ${view}: the page settles`);
  if (want instanceof RegExp) assert.match(await heading(page), want, `${lang} ${view}`);
  else assert.equal(await heading(page), want, `${lang} ${view}`);
  await looks(page, `lang-${lang}-${view}`);
  t.diagnostic(`${lang} ${view} still in Russian: ${JSON.stringify(await russian(page))}`);
}

const nameShown = (page) => page.$$eval('#main *', (els, name) => els.some((el) => el.children.length === 0 && el.textContent.trim() === name), NAME);

const SCREENS = {
  // the greeting is translated, the tutor's name after it is not
  en: { nav: 'Today', screens: [['today', /^Good (morning|afternoon|evening|night), Ирина$/], ['schedule', /^Schedule$/], ['students', /^Students$/], ['payments', /^Payments$/]] },
  kk: { nav: 'Бүгін', screens: [['today', /^Қайырлы (таң|күн|кеш|түн), Ирина$/], ['schedule', /^Кесте$/], ['students', /^Оқушылар$/], ['payments', /^Төлемдер$/]] },
};

// Other screens: their Russian headings are taken first; in the other languages they show as the
// dictionaries have them.
const DICT = Object.fromEntries(['en', 'kk'].map((l) => [l, JSON.parse(readFileSync(new URL(`../../../web/i18n/${l}.json`, import.meta.url), 'utf8'))]));
const MORE = ['stats', 'homework', 'tests', 'school'];

test('the interface in English and in Kazakh, with names and printouts as they are', (t) =>
  withProgram(db, { t }, async ({ page }) => {
    const russianHeading = {};
    for (const view of MORE) {
      await go(page, view);
      russianHeading[view] = await heading(page);
    }
    for (const lang of ['en', 'kk']) {
      await choose(page, lang);
      const { nav, screens } = SCREENS[lang];
      assert.equal(await page.$eval('.nav-item[data-to="today"]', (b) => b.textContent.trim()), nav);
      for (const [view, want] of [...screens, ...MORE.map((v) => [v, DICT[lang][russianHeading[v]]])]) {
        await visit(page, t, lang, view, want);
        if (view === 'students') assert.ok(await nameShown(page), `${lang}: the student «${NAME}» keeps the name`);
        if (view === 'homework') assert.equal(await page.$eval('#main .hw-title', (el) => el.textContent), TASK, `${lang}: the task as typed`);
      }
      // the student's card, reached from the list
      await go(page, 'students');
      await page.click('[data-act="go"][data-to="student"][data-student="st4"]');
      await settled(page);
      assert.equal(await heading(page), NAME, `${lang}: the card keeps the name`);
      assert.equal(await quiet(page), 0, `${lang} card: the page settles`);
      await looks(page, `lang-${lang}-card`);
      t.diagnostic(`${lang} card still in Russian: ${JSON.stringify(await russian(page))}`);
      await page.click('.nav-item[data-to="today"]');
      assert.ok(!/Уроки сегодня/.test(await page.$eval('#main', (m) => m.textContent)), `${lang}: today's screen translated`);

      // a dialog: translated as it opens and as it changes under typing; the names in its list and
      // what is typed stay
      await go(page, 'payments');
      await page.click('[data-act="pay-new"]');
      await settled(page);
      const dialog = () => page.$eval('#modal-root .dialog', (d) => ({
        title: d.querySelector('h2').textContent,
        names: [...d.querySelectorAll('select[name="student"] option')].map((o) => o.textContent),
        hint: d.querySelector('input[name="note"]').placeholder,
        summary: d.querySelector('.pay-summary').textContent,
      }));
      const opened = await dialog();
      assert.equal(opened.title, DICT[lang]['Записать оплату']);
      assert.equal(opened.hint, DICT[lang]['Например, скидка за пакет']);
      assert.ok(opened.names.includes(NAME), `${lang}: the dialog's list keeps «${NAME}»: ${opened.names}`);
      await page.select('#modal-root select[name="student"]', 'st4');
      await page.$eval('#modal-root input[name="lessons"]', (el) => { el.value = ''; });
      await page.type('#modal-root input[name="lessons"]', '8');
      await page.type('#modal-root input[name="note"]', ' Оплаты');
      assert.equal(await quiet(page), 0, `${lang} dialog: the page settles`);
      assert.equal(await page.$eval('#modal-root input[name="note"]', (el) => el.value), ' Оплаты');
      await looks(page, `lang-${lang}-payment-dialog`);
      t.diagnostic(`${lang} payment dialog: ${JSON.stringify(await dialog())}`);
      // a changed dialog asks before it closes: the question comes translated too
      await page.keyboard.press('Escape');
      await page.waitForSelector('#modal-root .close-ask');
      assert.equal(await page.$eval('#modal-root .close-ask span', (el) => el.textContent), DICT[lang]['Закрыть без сохранения?']);
      await page.click('#modal-root [data-act="close-discard"]');
      await page.waitForFunction(() => !document.querySelector('#modal-root .dialog'));

      // the list and its note are never translated; the note is the language's own
      await page.click('.nav-item[data-to="data"]');
      await settled(page);
      const label = await page.$eval('.lang-select label span', (s) => s.textContent);
      assert.equal(label, 'Язык интерфейса · Interface language · Тіл');
      const note = await page.$eval('.lang-select .hint', (p) => p.textContent);
      assert.match(note, lang === 'en' ? /^Names, notes and messages stay as you typed them\./ : /^Аттар, жазбалар/);
      assert.equal(await quiet(page), 0, `${lang} data: the page settles`);
      await looks(page, `lang-${lang}-data`);

      // a receipt is printed for parents: in Russian
      await page.evaluate(() => {
        window.print = () => {
          window.__printed = document.getElementById('print-root').textContent;
          setTimeout(() => window.__printDone('test.pdf'), 0);
        };
      });
      await page.click('.nav-item[data-to="payments"]');
      await page.click('[data-act="receipt"][data-payment="p1"]');
      await waitUntil(() => page.evaluate(() => typeof window.__printed === 'string'), 'the receipt printed');
      const printed = await page.evaluate(() => window.__printed.replace(/\s+/g, ' '));
      assert.match(printed, /Получатель/, printed);
      assert.match(printed, new RegExp(NAME), printed);
    }
    // and back to Russian
    await choose(page, 'ru');
    assert.equal(await page.$eval('.nav-item[data-to="today"]', (b) => b.textContent.trim()), 'Сегодня');
  }));
