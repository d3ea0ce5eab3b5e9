// Deleting a student from his dialog (two presses, then "Отменить" brings everything back) and
// merging a duplicate card into the first one, with the dialogs looked at in both themes; with the
// real journal server, a deleted student's cabinet is forgotten there later, an undone one is not,
// and a quit before the delay leaves the work to the next start.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { settled, stopDisplay, waitUntil, toastText, logText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { day, saved, journal, pressIn, pressAct, dialogText } from './lessons-fixture.js';
import { looks } from './looks.js';
import { journalServer, keyringSession, stopChildren } from './cloud-fixture.js';

after(stopDisplay);

const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`);
const pageErrors = (home) => logText(home).split('\n').filter((l) => l.includes('ERROR') && l.includes('[интерфейс]'));
// in the list's own order, which is not what is checked here
const cardNames = (page) => page.$$eval('.stu-card .stu-name', (els) => els.map((e) => e.textContent.trim()).sort());

const lesson = (id, sid, n, extra) => ({ id, studentId: sid, date: day(n), time: '16:00', dur: 60, status: n < 0 ? 'done' : 'planned', note: '', ...extra });

function withDuplicate() {
  const j = journal({
    lessons: [
      lesson('l1', 'st1', -7), lesson('l2', 'st1', -1), lesson('l3', 'st1', 6),
      lesson('g2', 'st2', -2, { gid: 'gr1' }), lesson('g3', 'st3', -2, { gid: 'gr1' }),
      lesson('d1', 'st4', -3, { note: 'Дроби' }),
    ],
    payments: [
      { id: 'p1', studentId: 'st1', date: day(-7), lessons: 2, amount: 3000, method: 'СБП', note: '' },
      { id: 'p4', studentId: 'st4', date: day(-3), lessons: 2, amount: 6000, method: 'Наличные', note: '' },
    ],
    homework: [{ id: 'h1', studentId: 'st1', title: 'Задачи 1–5', due: day(2), status: 'assigned' }],
  });
  // the same girl entered again, at a price of 3000 for a lesson
  j.students.push({ id: 'st4', name: 'аня петрова ', subject: 'Математика', rate: 3000, color: '#5B4BB7', phone: '+7 900 111-22-33' });
  return j;
}

test('a student is deleted for good after a second press, and "Отменить" brings him back', (t) =>
  withProgram(withDuplicate(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="students"]');
    await settled(page);
    await pressAct(page, 'student-edit', { student: 'st1' });
    await settled(page);
    await page.$eval('#modal-root .dialog-acts', (el) => el.scrollIntoView({ block: 'end' }));
    await looks(page, 'student-dialog-acts');
    await pressIn(page, 'Удалить');
    await settled(page);
    assert.equal(await dialogText(page), 'Удалить ученика «Аня Петрова»? '
      + 'Вместе с ним удалятся: 3 урока, 1 оплата на 3 000 ₽, 1 задание. Доход за прошлые месяцы в «Статистике» уменьшится. '
      + 'Если ученик просто закончил заниматься, лучше отправить его в архив: история и доход сохранятся, а в списках его не будет. '
      + 'Если это дубль — объедините карточки, чтобы ничего не потерять. '
      + 'Отмена В архив Объединить с другим Удалить навсегда');
    await looks(page, 'student-delete');

    // the first press only asks
    await pressIn(page, 'Удалить навсегда');
    assert.equal(await page.$eval('[data-act="student-delete-go"]', (b) => b.textContent), 'Точно удалить?');
    let db = await saved(page, home);
    assert.ok(db.students.some((s) => s.id === 'st1'));
    await pressIn(page, 'Точно удалить?');
    await toastIs(page, 'Ученик «Аня Петрова» удалён');
    db = await saved(page, home);
    const text = JSON.stringify(db);
    assert.ok(!text.includes('"st1"'), 'nothing of him is left');
    assert.deepEqual(db.lessons.map((l) => l.id), ['g2', 'g3', 'd1']);
    assert.deepEqual(await cardNames(page), ['аня петрова', 'Борис Ким', 'Вера Смирнова'].sort());

    await page.click('.toast-act');
    await toastIs(page, 'Ученик возвращён');
    db = await saved(page, home);
    assert.deepEqual(db.lessons.map((l) => l.id), ['l1', 'l2', 'l3', 'g2', 'g3', 'd1']);
    assert.deepEqual([db.payments.length, db.homework.length], [2, 1]);
    assert.deepEqual(await cardNames(page), ['Аня Петрова', 'аня петрова', 'Борис Ким', 'Вера Смирнова'].sort());
    assert.deepEqual(pageErrors(home), []);
  }));

test('a duplicate card is merged into the first one: lessons, payments and the balance add up', (t) =>
  withProgram(withDuplicate(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="students"]');
    await settled(page);
    await pressAct(page, 'student-edit', { student: 'st4' });
    await pressIn(page, 'Объединить');
    await settled(page);
    // the card of the same name is offered first; the other cards follow by name
    assert.equal(await page.$eval('#modal-root [name=other]', (el) => el.value), 'st1');
    assert.deepEqual(await page.$$eval('#modal-root [name=other] option', (os) => os.map((o) => o.textContent)),
      ['Аня Петрова · Математика', 'Борис Ким · Английский', 'Вера Смирнова · Английский']);
    const summary = () => page.$eval('#modal-root .merge-summary', (el) => el.textContent);
    assert.equal(await summary(), 'Останется «Аня Петрова». Из «аня петрова» перейдут: 1 урок, 1 оплата на 6\u00a0000\u00a0₽.');
    await page.click('#modal-root [name=swap]');
    assert.equal(await summary(), 'Останется «аня петрова». Из «Аня Петрова» перейдут: 3 урока, 1 оплата на 3\u00a0000\u00a0₽, 1 задание.');
    await page.click('#modal-root [name=swap]');
    await looks(page, 'student-merge');

    await pressIn(page, 'Объединить');
    await toastIs(page, 'Объединено: всё из «аня петрова» теперь у «Аня Петрова»');
    const db = await saved(page, home);
    assert.deepEqual(db.students.map((s) => s.id), ['st1', 'st2', 'st3']);
    const ann = db.students[0];
    // 3000 against 1500: each lesson and paid lesson of the duplicate counts twice
    assert.deepEqual(db.payments.map((p) => [p.id, p.studentId, p.lessons]), [['p1', 'st1', 2], ['p4', 'st1', 4]]);
    const d1 = db.lessons.find((l) => l.id === 'd1');
    assert.deepEqual([d1.studentId, d1.charge, d1.note], ['st1', 2, 'Дроби']);
    assert.equal(ann.phone, '+7 900 111-22-33', 'an empty field takes the duplicate\'s');
    assert.ok(!JSON.stringify(db).includes('"st4"'));
    assert.deepEqual(await cardNames(page), ['Аня Петрова', 'Борис Ким', 'Вера Смирнова'].sort());

    await page.click('.toast-act');
    await toastIs(page, 'Объединение отменено');
    assert.deepEqual((await saved(page, home)).students.map((s) => s.id), ['st1', 'st2', 'st3', 'st4']);
    assert.deepEqual(pageErrors(home), []);
  }));

// The journal server: a student's page answers while it exists.
const pageStatus = async (server, id) => (await fetch(`${server.url}/v1/s/${id}`)).status;
const pendingList = (page) => page.evaluate(() => localStorage.getItem('urokodel-v1-withdraw'));

async function makeCabinet(page, sid) {
  await pressAct(page, 'cab-new', { student: sid, role: '' });
  await page.waitForSelector('#modal-root .share-text');
  await page.click('#modal-root [data-act="close"]');
}

async function deleteFromDialog(page, sid, name) {
  await pressAct(page, 'student-edit', { student: sid });
  await pressIn(page, 'Удалить');
  await pressIn(page, 'Удалить навсегда');
  await pressIn(page, 'Точно удалить?');
  await toastIs(page, `Ученик «${name}» удалён`);
}

test('the journal server forgets a deleted student\'s cabinet later, keeps an undone one, and finishes after a quit', { timeout: 300000 }, async (t) => {
  const server = await journalServer();
  const bus = await keyringSession();
  t.after(() => stopChildren());
  await withProgram(journal(), { t, env: { UROKODEL_SERVER: server.url, DBUS_SESSION_BUS_ADDRESS: bus } }, async ({ page, home, restart }) => {
    await page.click('.nav-item[data-to="data"]');
    await page.waitForSelector('[data-act="cloud-enable"]');
    await page.click('[data-act="cloud-enable"]');
    await page.waitForSelector('.dialog [data-act="cloud-enable-yes"]');
    await page.click('.dialog [data-act="cloud-enable-yes"]');
    await toastIs(page, 'Облако включено');
    for (const sid of ['st1', 'st2', 'st3']) await makeCabinet(page, sid);
    const cab = Object.fromEntries((await saved(page, home)).shares.map((x) => [x.studentId, x.id]));
    for (const sid of ['st1', 'st2', 'st3']) assert.equal(await pageStatus(server, cab[sid]), 200, sid);

    await page.click('.nav-item[data-to="students"]');
    await deleteFromDialog(page, 'st1', 'Аня Петрова');
    await deleteFromDialog(page, 'st2', 'Борис Ким');
    await page.click('.toast-act');
    await toastIs(page, 'Ученик возвращён');
    await waitUntil(async () => (await pageStatus(server, cab.st1)) === 404, 'Аня\'s cabinet forgotten', 60000);
    await waitUntil(async () => (await pendingList(page)) === '[]', 'nothing pending', 60000);
    assert.equal(await pageStatus(server, cab.st2), 200, 'undone: Борис\'s cabinet still opens');

    // deleted, then the program quits before the delay is over: the next start finishes the work
    await deleteFromDialog(page, 'st3', 'Вера Смирнова');
    assert.match(await pendingList(page), new RegExp(cab.st3));
    const again = await restart();
    await waitUntil(async () => (await pageStatus(server, cab.st3)) === 404, 'Вера\'s cabinet forgotten after the start', 90000);
    await waitUntil(async () => (await pendingList(again.page)) === '[]', 'nothing pending after the start', 30000);
    assert.equal(await pageStatus(server, cab.st2), 200);
    assert.deepEqual(pageErrors(home), []);
  });
});
