// One journal on two computers: two real desktop programs, each with its own HOME and its own
// desktop keyring, and a real urokodel-server on loopback.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { stopDisplay, journalFile, waitUntil, toastText, screenshot, settled, dataDir } from '../harness.js';
import { withProgram } from '../with-program.js';
import { ownJournal } from './page-fixture.js';
import { journalServer, keyringSession, stopChildren } from './cloud-fixture.js';

after(() => {
  stopChildren();
  stopDisplay();
});

const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));
const names = (home) => read(home).students.map((s) => s.name).sort();

async function openData(page) {
  await page.click('.nav-item[data-to="data"]');
  await page.waitForSelector('.cloud-panel');
}

async function press(page, selector) {
  await page.waitForSelector(selector);
  await settled(page);
  await page.click(selector);
}

const waitToast = (page, text, ms = 30000) => waitUntil(async () => (await toastText(page)) === text, `toast "${text}"`, ms);

// Replaces the journal by a file, as "Восстановить из файла" does.
async function restoreFrom(page, journal, home) {
  const path = join(home, 'copy.json');
  writeFileSync(path, JSON.stringify(journal));
  await openData(page);
  const input = await page.$('input[type=file][data-change="restore-file"]');
  await input.uploadFile(path);
  await press(page, '.dialog [data-act="restore-go"]');
  await waitToast(page, 'Копия восстановлена');
}

test('two computers share one journal through the journal server', { timeout: 300000 }, async (t) => {
  const server = await journalServer();
  const [busA, busB] = [await keyringSession(), await keyringSession()];
  const journalB = {
    v: 2,
    teacher: { name: 'Ирина Павловна', theme: 'light' },
    students: [{ id: 'st9', name: 'Вера Соколова', subject: 'Химия', phone: '+7 902 000-00-09' }],
    payments: [{ id: 'p9', studentId: 'st9', date: '2025-05-01', lessons: 2, amount: 3000 }],
  };
  const env = (bus) => ({ UROKODEL_SERVER: server.url, DBUS_SESSION_BUS_ADDRESS: bus });
  await withProgram(ownJournal(), { t, env: env(busA) }, (a) => withProgram(journalB, { t, env: env(busB) }, async (b) => {
    // Switching on: the journal goes up sealed; the server's store never holds it in the clear.
    await openData(a.page);
    await screenshot(a.page, 'cloud-panel-off');
    await press(a.page, '[data-act="cloud-enable"]');
    await press(a.page, '.dialog [data-act="cloud-enable-yes"]');
    await waitToast(a.page, 'Облако включено');
    const stored = readdirSync(server.data, { recursive: true }).map((f) => join(server.data, f))
      .filter((f) => statSync(f).isFile()).map((f) => readFileSync(f).toString('utf8')).join('');
    // (The tutor's name goes to the server in the profile by design; the students never do.)
    for (const secret of ['Аня Петрова', '+7 900 111-22-33', 'Дроби']) assert.ok(!stored.includes(secret), secret);
    const secretFile = readFileSync(join(dataDir(a.home), 'secrets', 'sync-key.json'), 'utf8');
    assert.ok(secretFile.length > 60, 'the sync key lies sealed in the secrets folder');

    // Pairing: the code shown on A joins B; both journals are kept whole.
    await press(a.page, '[data-act="cloud-pair"]');
    await a.page.waitForSelector('.pair-code');
    const code = await a.page.$eval('.pair-code', (el) => el.textContent.trim());
    assert.match(code, /^[A-Z2-9]{5}-[A-Z2-9]{5}$/);
    await screenshot(a.page, 'cloud-pair-code');
    await press(a.page, '.dialog [data-act="close"]');
    await screenshot(a.page, 'cloud-panel-on');

    await openData(b.page);
    await press(b.page, '[data-act="cloud-join"]');
    await b.page.type('.dialog input[name=code]', code.toLowerCase());
    await press(b.page, '.dialog [data-act="cloud-join-go"]');
    await waitToast(b.page, 'Устройство подключено к облаку');
    const all = ['Аня Петрова', 'Борис «Боря» Ким', 'Вера Соколова'];
    await waitUntil(() => JSON.stringify(names(b.home)) === JSON.stringify(all), 'both journals on B', 30000);
    await openData(a.page);
    await press(a.page, '[data-act="cloud-sync"]');
    await waitUntil(() => JSON.stringify(names(a.home)) === JSON.stringify(all), 'both journals on A', 30000);

    // Both edit a different record at once. B's upload is held until A's is in: B gets 409,
    // merges again and uploads. A save on B while its cycle waits is kept too.
    await b.page.evaluate(() => {
      const real = window.nativeCloud;
      window.__held = [];
      window.__statuses = [];
      const done = window.__cloudDone;
      window.__cloudDone = (id, r) => {
        window.__statuses.push(r.status || r.error);
        return done(id, r);
      };
      window.nativeCloud = (id, method, path, body) => {
        if (method !== 'PUT' || path !== '/v1/sync' || window.__released) return real(id, method, path, body);
        return new Promise((res) => window.__held.push(() => res(real(id, method, path, body))));
      };
    });
    const onA = read(a.home);
    onA.students.find((s) => s.id === 'st1').name = 'Анна Петрова';
    const onB = read(b.home);
    onB.students.find((s) => s.id === 'st2').phone = '+7 901 000-00-02';
    await restoreFrom(b.page, onB, b.home);
    await waitUntil(() => b.page.evaluate(() => window.__held.length > 0), "B's upload waiting");
    await openData(b.page);
    await b.page.click('.theme-card[data-choice="dark"]');
    await restoreFrom(a.page, onA, a.home);
    await openData(a.page);
    await press(a.page, '[data-act="cloud-sync"]');
    await waitToast(a.page, 'Синхронизировано');
    await b.page.evaluate(() => {
      window.__released = true;
      window.__held.splice(0).forEach((go) => go());
    });
    const merged = (home) => {
      const d = read(home);
      return d.students.find((s) => s.id === 'st1').name === 'Анна Петрова' &&
        d.students.find((s) => s.id === 'st2').phone === '+7 901 000-00-02' && d.teacher.theme === 'dark';
    };
    await waitUntil(() => merged(b.home), 'both edits and the save made during the wait on B', 60000);
    assert.ok((await b.page.evaluate(() => window.__statuses)).includes(409), 'B met the other upload');
    await openData(a.page);
    await press(a.page, '[data-act="cloud-sync"]');
    await waitUntil(() => merged(a.home), 'both edits on A', 60000);

    // The recovery sheet, looked at.
    await press(a.page, '[data-act="cloud-recovery"]');
    await a.page.waitForSelector('.rec-code');
    assert.match(await a.page.$eval('.rec-code', (el) => el.textContent.trim()), /^([0-9A-Z]{6}-){8}[0-9A-Z]{6}$/);
    await screenshot(a.page, 'cloud-recovery');
    await press(a.page, '.dialog [data-act="close"]');

    // A switches off and removes the journal from the server; B is told why at its next cycle.
    await press(a.page, '[data-act="cloud-off"]');
    await a.page.click('.dialog input[name=remove]');
    await press(a.page, '.dialog [data-act="cloud-off-yes"]');
    await waitToast(a.page, 'Облако отключено');
    assert.ok(read(a.home).students.length === 3, 'the journal stays on A');
    await openData(b.page);
    await press(b.page, '[data-act="cloud-sync"]');
    await b.page.waitForSelector('.cloud-error');
    assert.match(await b.page.$eval('.cloud-error', (el) => el.textContent), /облако отключено на другом устройстве/);
    await screenshot(b.page, 'cloud-told-why');
  }));
});
