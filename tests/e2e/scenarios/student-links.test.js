// Links to students: the desktop makes a test link and a homework link with a file, and a cabinet;
// a student's phone (headless chromium) answers through the real journal server, uploads a photo
// and a file and writes in the chat; the desktop takes it all in. The server's store never holds
// a name, an answer or a file in the clear.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, readdirSync, statSync, existsSync, mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { execFileSync } from 'node:child_process';
import { stopDisplay, journalFile, waitUntil, toastText, settled, shotsDir, watchCalls, calls } from '../harness.js';
import { withProgram } from '../with-program.js';
import { journalServer, keyringSession, stopChildren } from './cloud-fixture.js';
import { studentBrowser } from './student-browser.js';

after(() => {
  stopChildren();
  stopDisplay();
});

mkdirSync(shotsDir, { recursive: true });

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));
// A different message is told when the wait ends.
async function waitToast(page, text, ms = 30000) {
  let seen = null;
  await waitUntil(async () => {
    const now = await toastText(page);
    if (now) seen = now;
    return now === text;
  }, `toast "${text}" (last seen: ${seen})`, ms).catch((e) => {
    throw new Error(`${e.message}; the last message was: ${seen}`);
  });
}

const SECRET_TEXT = 'Мой ответ: Лондон стоит на Темзе';
const SECRET_FILE = 'Сочинение-содержимое-7319';
const SECRET_TASK = 'Задачи на листе: с 1 по 5';
const SECRET_CHAT = 'Можно перенести урок на пятницу?';

const journal = {
  v: 2,
  teacher: { name: 'Ирина Павловна', theme: 'light',
    pay: { name: 'Иванова Ирина Павловна', acc: '40817810199910004312', bank: 'Т-Банк', bic: '044525974', corr: '30101810145250000974' } },
  students: [{ id: 'st1', name: 'Аня Петрова', subject: 'Английский', rate: 1500, phone: '+7 900 111-22-33',
    materials: [{ id: 'm1', kind: 'link', title: 'Словарь', url: 'https://dict.example.org/' }] }],
  payments: [{ id: 'p1', studentId: 'st1', date: '2025-05-01', lessons: 4, amount: 6000 }],
  tests: [{
    id: 't1', title: 'Столицы', results: [],
    questions: [
      { q: 'Столица Франции', options: ['Лион', 'Париж', 'Ницца'], correct: 1 },
      { type: 'text', q: 'Столица Англии', answers: ['Лондон'] },
      { type: 'match', q: 'Соедините', pairs: [['Италия', 'Рим'], ['Испания', 'Мадрид'], ['Греция', 'Афины']] },
    ],
  }],
};

async function shot(page, name) {
  await settled(page);
  await page.screenshot({ path: join(shotsDir, name + '.png') });
}

const phoneShot = (page, name) => page.screenshot({ path: join(shotsDir, name + '.png'), fullPage: true });

// A redraw may replace the element between finding and pressing it: it is pressed where it is then.
async function press(page, selector) {
  await page.waitForSelector(selector, { visible: true });
  await settled(page);
  await page.$eval(selector, (el) => el.click());
}

const nav = (page, to) => press(page, `.nav-item[data-to="${to}"]`);

async function syncNow(page) {
  if (await page.$('#modal-root .dialog')) await page.keyboard.press('Escape');
  await nav(page, 'data');
  // the toast of an earlier sync must not pass for this one's
  await page.evaluate(() => {
    const t = document.querySelector('.toast');
    if (t) t.hidden = true;
  });
  await press(page, '[data-act="cloud-sync"]');
  await waitToast(page, 'Синхронизировано');
}

// The link in the share dialog's text.
async function sharedLink(page) {
  await page.waitForSelector('#modal-root .share-text');
  const text = await page.$eval('#modal-root .share-text', (el) => el.value);
  const m = /(http:\/\/127\.0\.0\.1:\d+\/s\/[A-Za-z0-9]+(?:\?tab=\w+)?#[A-Za-z0-9_-]{43})/.exec(text);
  assert.ok(m, text);
  return { text, url: m[1] };
}

// Every byte the server keeps: its data folder (SQLite and the files beside it).
function serverBytes(dir) {
  const out = [];
  const walk = (d) => {
    for (const name of readdirSync(d)) {
      const p = join(d, name);
      if (statSync(p).isDirectory()) walk(p);
      else out.push(readFileSync(p));
    }
  };
  walk(dir);
  return Buffer.concat(out);
}

test('a test link, a homework link with a file and a cabinet, answered from a phone', { timeout: 600000 }, async (t) => {
  const server = await journalServer();
  const bus = await keyringSession();
  const phone = await studentBrowser();
  t.after(() => phone.close());
  await withProgram(journal, { t, env: { UROKODEL_SERVER: server.url, DBUS_SESSION_BUS_ADDRESS: bus }, viewport: { width: 1280, height: 860 } }, async ({ page, home }) => {
    // Without the cloud a link asks for it first.
    await nav(page, 'tests');
    await press(page, '[data-act="link-test"][data-id="t1"]');
    await page.waitForSelector('#modal-root [data-act="links-cloud"]');
    await shot(page, 'links-need-cloud');
    await page.click('#modal-root [data-act="links-cloud"]');
    await press(page, '[data-act="cloud-enable"]');
    await press(page, '.dialog [data-act="cloud-enable-yes"]');
    await waitToast(page, 'Облако включено');

    // A test link for Аня.
    await nav(page, 'tests');
    await press(page, '[data-act="link-test"][data-id="t1"]');
    await page.waitForSelector('#modal-root [data-act="link-test-go"]');
    await shot(page, 'links-test-pick');
    await page.click('#modal-root [data-act="link-test-go"]');
    const testLink = await sharedLink(page);
    assert.match(testLink.text, /^Аня, пройдите, пожалуйста, тест: http/);
    assert.ok(await page.$('#modal-root [data-share="wa"]'), 'the phone has enough digits for WhatsApp');
    await shot(page, 'links-test-share');
    const share = read(home).shares.find((x) => x.kind === 'test');
    assert.deepEqual([share.ref, share.studentId, share.order.length, share.order[2].length], ['t1', 'st1', 3, 3]);

    // Homework with a file, given with its link: the file goes to the cloud first.
    await page.click('#modal-root [data-act="close"]');
    await nav(page, 'homework');
    await press(page, '[data-act="hw-new"]');
    await page.type('textarea[name="text"]', SECRET_TASK);
    const pick = mkdtempSync(join(tmpdir(), 'uk-pick-'));
    writeFileSync(join(pick, 'Лист.pdf'), '%PDF-1.4\nЛист задания 5521\n');
    await (await page.$('input[data-change="hw-file-files"]')).uploadFile(join(pick, 'Лист.pdf'));
    await page.waitForSelector('#modal-root .file-chip');
    await shot(page, 'links-hw-give');
    await page.click('#modal-root [data-act="hw-give-link"]');
    const hwLink = await sharedLink(page);
    assert.match(hwLink.text, /^Аня, домашнее задание и место для ответа: http/);
    await shot(page, 'links-hw-share');
    const hw = read(home).homework[0];
    assert.ok(hw.files[0].blob && hw.files[0].key, 'the file has its cloud copy');

    // The phone takes the test: a choice, an own answer and the matching through the drawn order.
    const st = await phone.phone();
    await st.goto(testLink.url);
    await st.waitForSelector('[data-act="test-send"]');
    await phoneShot(st, 'student-test');
    const right = await st.$$eval('.right-col li', (els) => els.map((el) => el.textContent.replace(/^\S+\)\s*/, '').trim()));
    await st.click('input[name="q0"][value="1"]');
    await st.type('input[name="q1"]', 'лондон.');
    const pairs = { Италия: 'Рим', Испания: 'Мадрид', Греция: 'Афины' };
    for (const [k, left] of ['Италия', 'Испания', 'Греция'].entries()) await st.select(`select[name="q2-${k}"]`, String(right.indexOf(pairs[left])));
    await st.click('[data-act="test-send"]');
    await st.waitForSelector('.done');
    await phoneShot(st, 'student-test-sent');

    // The homework page: the tutor's file opens with its own key; the answer goes with a photo and a file.
    await st.goto(hwLink.url);
    await st.waitForSelector('[data-act="ans-send"]');
    const downloads = mkdtempSync(join(tmpdir(), 'uk-downloads-'));
    const cdp = await st.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await st.click('[data-act="file-get"]');
    await waitUntil(() => existsSync(join(downloads, 'Лист.pdf')) && readFileSync(join(downloads, 'Лист.pdf'), 'utf8').includes('5521'), 'the task file downloaded and opened');
    await st.type('textarea[name="text"]', SECRET_TEXT);
    const photo = join(pick, 'фото.png');
    execFileSync('convert', ['-size', '2400x1200', 'gradient:navy-gold', photo]);
    writeFileSync(join(pick, 'Сочинение.txt'), SECRET_FILE);
    const [photos] = await Promise.all([st.waitForFileChooser(), st.click('[data-act="ans-pick"][data-what="photos"]')]);
    await photos.accept([photo]);
    await st.waitForSelector('img[data-photo]');
    const [notPhoto] = await Promise.all([st.waitForFileChooser(), st.click('[data-act="ans-pick"][data-what="photos"]')]);
    await notPhoto.accept([join(pick, 'Сочинение.txt')]);
    await st.waitForSelector('.answer-form .note');
    assert.match(await st.$eval('.answer-form .note', (el) => el.textContent), /не фото/);
    assert.equal(await st.$eval('textarea[name="text"]', (el) => el.value), SECRET_TEXT, 'the answer is kept');
    const [files] = await Promise.all([st.waitForFileChooser(), st.click('[data-act="ans-pick"][data-what="files"]')]);
    await files.accept([join(pick, 'Сочинение.txt')]);
    await st.waitForSelector('.picked li');
    await phoneShot(st, 'student-hw');
    await st.click('[data-act="ans-send"]');
    await st.waitForSelector('.answer-form .done');
    await phoneShot(st, 'student-hw-sent');

    // A broken link says so.
    await st.goto(testLink.url.replace(/#.*/, '#xyz'));
    await st.waitForSelector('.problem');
    assert.equal(await st.$eval('.problem', (el) => el.textContent.trim()), 'Ссылка неполная или повреждена — попросите новую');

    // The desktop takes both in. The first removal from the inbox fails: the answers still count once.
    await page.evaluate(() => {
      const real = window.nativeCloud;
      window.__failedDeletes = 0;
      window.nativeCloud = (id, method, path, body) => {
        if (method === 'DELETE' && path.startsWith('/v1/inbox/') && !window.__deletesOk) {
          window.__failedDeletes++;
          setTimeout(() => window.__cloudDone(id, { error: 'нет связи с сервером журнала — проверьте интернет' }), 0);
          return Promise.resolve(null);
        }
        return real(id, method, path, body);
      };
    });
    await syncNow(page);
    await waitUntil(() => read(home).tests[0].results.length === 1 && read(home).homework[0].answer, 'the answers in the journal', 30000);
    assert.ok(await page.evaluate(() => window.__failedDeletes) >= 1, "a removal from the inbox failed");
    await page.evaluate(() => {
      window.__deletesOk = true;
    });
    await syncNow(page);
    const j = read(home);
    assert.equal(j.tests[0].results.length, 1, 'applied once although its removal failed the first time');
    assert.deepEqual([j.tests[0].results[0].score, j.tests[0].results[0].total], [3, 3]);
    const a = j.homework[0].answer;
    assert.deepEqual([a.text, a.via, a.photos.length, a.files.length, j.homework[0].status], [SECRET_TEXT, 'link', 1, 1, 'submitted']);
    const docs = await page.evaluate(() => window.nativeInfo().then((i) => i.docs));
    assert.ok(existsSync(join(docs, a.photos[0])), a.photos[0]);
    const saved = join(docs, a.files[0].rel);
    assert.equal(readFileSync(saved, 'utf8'), SECRET_FILE);
    assert.equal(statSync(saved).mode & 0o111, 0, 'a received file is not executable');
    const left = await page.evaluate(() => new Promise((res) => {
      const id = 'probe';
      const prev = window.__cloudDone;
      window.__cloudDone = (rid, r) => (rid === id ? res(r) : prev(rid, r));
      window.nativeCloud(id, 'GET', '/v1/inbox', '');
    }));
    assert.deepEqual(JSON.parse(left.body).items, [], 'nothing left in the inbox');

    await nav(page, 'homework');
    await press(page, `[data-act="hw-check"][data-id="${j.homework[0].id}"]`);
    await page.waitForSelector('#modal-root .answer');
    assert.match(await page.$eval('#modal-root .answer h3', (el) => el.textContent), /по ссылке/);
    await page.waitForSelector('#modal-root .thumb img');
    await shot(page, 'links-answer-check');
    // The task's file is gone from this computer: it opens from its cloud copy.
    rmSync(join(docs, j.homework[0].files[0].rel));
    await watchCalls(page, 'nativeOpenMaterial');
    await page.click('#modal-root .file-chip');
    await waitUntil(async () => (await calls(page, 'nativeOpenMaterial')).length === 2, 'the cloud copy opened');
    const fromCloud = (await calls(page, 'nativeOpenMaterial'))[1][0];
    assert.match(fromCloud, /^Материалы\/Задания\/Лист/);
    assert.match(readFileSync(join(docs, fromCloud), 'utf8'), /Лист задания 5521/);
    await page.keyboard.press('Escape');

    // The cabinet: made on the student card, opened on the phone, written to.
    await page.click('[data-act="go"][data-to="students"]');
    await page.click('.stu-name[data-student="st1"]');
    await press(page, '[data-act="cab-new"][data-role=""]');
    const cab = await sharedLink(page);
    assert.match(cab.text, /^Аня, здравствуйте! Личный кабинет ученика: расписание, домашние задания, курсы и тесты, материалы, баланс и оплата\. Ссылка постоянная, сохраните её: http/);
    assert.match(await page.$eval('#modal-root .share-warning', (el) => el.textContent), /^Кто знает ссылку, тот видит кабинет/);
    await shot(page, 'links-cabinet-share');
    await page.click('#modal-root [data-act="close"]');
    await page.waitForSelector('.cab-panel [data-act="cab-send"]');
    await shot(page, 'links-cabinet-card');
    assert.equal(read(home).feed[0].text, 'Кабинет ученика: создана ссылка для Аня Петрова');

    // The test opened in the cabinet.
    await nav(page, 'tests');
    await press(page, '[data-act="test-cab"][data-id="t1"]');
    await page.waitForSelector('#modal-root input[name="sid"]');
    await page.click('#modal-root input[name="sid"][value="st1"]');
    await shot(page, 'links-test-cabinet');
    await page.click('#modal-root [data-act="test-cab-save"]');
    await waitUntil(async () => (await page.$eval('[data-act="test-cab"][data-id="t1"]', (el) => el.textContent)) === 'В кабинет (1)', 'the count on the button');
    await syncNow(page);

    await st.goto(cab.url);
    await st.waitForSelector('.tabs');
    await phoneShot(st, 'student-cab-home');
    for (const tab of ['hw', 'grades', 'money']) {
      await st.click(`[data-act="cab-tab"][data-tab="${tab}"]`);
      await st.waitForSelector(`[data-tab="${tab}"][aria-current="page"]`);
      await phoneShot(st, `student-cab-${tab}`);
    }
    assert.ok(await st.$eval('img.qr', (img) => img.complete && img.naturalWidth > 100), 'the payment code is drawn');
    await st.click('[data-act="cab-tab"][data-tab="library"]');
    assert.deepEqual(await st.$eval('.rows a', (a) => [a.textContent.trim(), a.href]), ['🔗 Словарь', 'https://dict.example.org/']);
    await st.click('[data-act="cab-tab"][data-tab="quiz"]');
    await st.waitForSelector('.test-form [data-act="test-send"]');
    await st.click('input[name="q0"][value="0"]');
    await st.type('input[name="q1"]', 'Лондон');
    await st.click('.test-form [data-act="test-send"]');
    await st.click('.test-form [data-act="test-send"]');
    await st.waitForSelector('.test-form .done');
    await phoneShot(st, 'student-cab-quiz');
    await st.click('[data-act="cab-tab"][data-tab="chat"]');
    await st.type('textarea[name="chat"]', SECRET_CHAT);
    await st.click('[data-act="chat-send"]');
    await st.waitForFunction(() => document.querySelectorAll('.msg.mine').length === 1);
    await phoneShot(st, 'student-cab-chat');
    await st.click('[data-act="cab-tab"][data-tab="hw"]');
    await st.type('.answer-form textarea[name="text"]', 'Дополнение из кабинета');
    await st.click('.answer-form [data-act="ans-send"]');
    await st.waitForSelector('.answer-form .done');
    assert.deepEqual(st.problems, [], 'no script errors on the phone');

    await syncNow(page);
    await waitUntil(() => read(home).msgs.some((m) => m.text === SECRET_CHAT), 'the chat message in the journal', 30000);
    const after = read(home);
    const msg = after.msgs.find((m) => m.text === SECRET_CHAT);
    assert.deepEqual([msg.dir, msg.via, msg.sid], ['in', 'cab', 'st1']);
    const cabResult = after.tests[0].results[1];
    assert.deepEqual([cabResult.score, cabResult.total, cabResult.via], [1, 3, 'cab']);
    assert.ok(cabResult.at > 0);
    assert.deepEqual([after.homework[0].answer.text, after.homework[0].answer.via], ['Дополнение из кабинета', 'cab']);

    // A parent's cabinet: the student's no longer shows money from the next cycle on.
    await press(page, '[data-act="go"][data-to="students"]');
    await press(page, '.stu-name[data-student="st1"]');
    await press(page, '[data-act="cab-new"][data-role="parent"]');
    const parent = await sharedLink(page);
    assert.match(parent.text, /^Здравствуйте! Кабинет родителя ученика Аня Петрова: расписание, посещаемость, оценки, отчёты, баланс и оплата, чат с репетитором\. Ссылка постоянная, сохраните её: http/);
    // and the dictionary is hidden from the cabinet
    await page.keyboard.press('Escape');
    await press(page, '[data-act="card-tab"][data-choice="materials"]');
    await press(page, '[data-act="mat-cab"]');
    await waitToast(page, 'Ученик больше не видит этот материал в кабинете');
    await syncNow(page);
    await st.goto('about:blank');
    await st.goto(cab.url.replace('?tab=chat', ''));
    await st.waitForSelector('.tabs');
    assert.equal(await st.$('[data-act="cab-tab"][data-tab="money"]'), null, 'no money in the student\'s cabinet');
    assert.equal(await st.$('[data-act="cab-tab"][data-tab="library"]'), null, 'the hidden material is gone');
    await st.goto(parent.url);
    await st.waitForSelector('.tabs');
    assert.ok(await st.$('[data-act="cab-tab"][data-tab="money"]'), 'the parent sees the money');
    assert.equal(await st.$('[data-act="cab-tab"][data-tab="quiz"]'), null, 'and no tests');
    await phoneShot(st, 'student-cab-parent');

    // Nothing readable on the server.
    const stored = serverBytes(server.data);
    for (const secret of ['Аня Петрова', 'Аня', SECRET_TEXT, SECRET_FILE, SECRET_TASK, SECRET_CHAT, 'Столица Франции', 'Лист задания 5521', '+7 900 111-22-33', '40817810199910004312']) {
      assert.ok(!stored.includes(Buffer.from(secret, 'utf8')), `"${secret}" is not in the server's store`);
    }
  });
});
