// Printed pages made from the journal: the parents' month report from the student card, a test
// with its answer sheet, a worksheet of tasks; each becomes a PDF whose text is the journal's,
// with markup in a name printed as letters.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { logText, waitUntil, shotsDir, stopDisplay, settled, screenshot, toastText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { journal, day, setField, saved } from './lessons-fixture.js';

after(stopDisplay);

const NAME = 'Аня <b>Петрова</b>';
const month = day(0).slice(0, 7);
const inMonth = (d) => `${month}-${String(d).padStart(2, '0')}`;

const bankTask = (num) => ({ id: `b${num}`, exam: 'ОГЭ', subject: 'Математика', num, topic: '', q: `Банковая задача номер ${num}`, a: [`ответ${num}`], sol: `решение${num}` });

function printJournal() {
  const j = journal({
    lessons: [
      { id: 'l1', studentId: 'st1', date: inMonth(1), time: '16:00', dur: 60, status: 'done', note: 'Квадратные уравнения', charge: 1 },
      { id: 'l2', studentId: 'st1', date: inMonth(2), time: '16:00', dur: 60, status: 'missed' },
    ],
    payments: [{ id: 'p1', studentId: 'st1', date: inMonth(1), lessons: 4, amount: 6000, method: 'Карта', note: '' }],
    homework: [{ id: 'h1', studentId: 'st1', title: 'Решить <i>задачи</i> 1–5', due: inMonth(1), status: 'checked', grade: '5', comment: 'Отлично' }],
    tests: [{
      id: 't1', title: 'Тест <script>по</script> дробям', results: [{ studentId: 'st1', score: 3, total: 4, date: inMonth(1) }],
      questions: [
        { q: 'Сколько будет 1/2 + 1/2?', options: ['один', 'два'], correct: 0 },
        { type: 'text', q: 'Запишите 0,5 дробью', answers: ['1/2', 'одна вторая'] },
        { type: 'match', q: 'Соедините', pairs: [['половина', '1/2'], ['четверть', '1/4']] },
      ],
    }],
    hwtpls: [{ id: 'tp1', name: 'Шаблон', title: 'Выучить <u>правило</u>', key: 'правило', at: 1 }],
    bank: [1, 2, 3, 5, 7].map(bankTask),
  });
  j.students[0].name = NAME;
  j.teacher.bankNoSample = true;
  return j;
}

// The PDFs the host reports writing, in order.
const printed = (home) => [...logText(home).matchAll(/INFO {2}Печать: (.+\.pdf)\n/g)].map((m) => m[1]);

async function nextPdf(home, count) {
  await waitUntil(() => printed(home).length === count && existsSync(printed(home)[count - 1]), `PDF number ${count}`);
  const pdf = printed(home)[count - 1];
  return { pdf, text: execFileSync('pdftotext', ['-raw', pdf, '-']).toString().replace(/\s+/g, ' ') };
}

function picture(pdf, name, pages = 1) {
  mkdirSync(shotsDir, { recursive: true });
  execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', String(pages), pdf, join(shotsDir, name)]);
}

const pages = (pdf) => Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf]).toString())[1]);

// A PDF saved into the documents folder whose name matches.
async function savedPdf(page, home, name) {
  const docs = join(home, 'Documents', 'Урокодел');
  await waitUntil(async () => (await toastText(page)) === 'PDF сохранён: Документы › Урокодел', 'the PDF saved');
  const file = readdirSync(docs).find((f) => name.test(f));
  assert.ok(file, `a PDF named like ${name} in ${readdirSync(docs)}`);
  return join(docs, file);
}

// A one-page A4 PDF holding one JPEG of 1240 × 1754 that reads back as the given words.
function checkPicturePdf(pdf, shot, words) {
  // the binary mark of the second line arrives as the same four bytes, not as UTF-8 pairs
  assert.deepEqual([...readFileSync(pdf).subarray(0, 15)], [...Buffer.from('%PDF-1.4\n%'), 0xe2, 0xe3, 0xcf, 0xd3, 0x0a]);
  execFileSync('qpdf', ['--check', pdf]);
  assert.match(execFileSync('pdfinfo', [pdf]).toString(), /Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
  const images = execFileSync('pdfimages', ['-list', pdf]).toString().trim().split('\n').slice(2).map((l) => l.trim().split(/\s+/));
  assert.deepEqual(images.map((c) => [c[3], c[4], c[8]]), [['1240', '1754', 'jpeg']]);
  mkdirSync(shotsDir, { recursive: true });
  execFileSync('pdfimages', ['-j', pdf, join(shotsDir, shot)]);
  const read = execFileSync('tesseract', [join(shotsDir, `${shot}-000.jpg`), 'stdout', '-l', 'rus'], { stdio: ['ignore', 'pipe', 'ignore'] }).toString();
  for (const w of words) assert.ok(read.includes(w), `the picture reads ${w}: ${read}`);
}

// Pressed in the page: the last print's message may lie over the dialog's lower corner.
async function press(page, act) {
  await page.waitForSelector(`#modal-root [data-act="${act}"]`);
  await page.$eval(`#modal-root [data-act="${act}"]`, (b) => b.click());
}

test('the parents\' report, a test with its answer sheet and a worksheet print as PDFs of the journal\'s texts; the month and period reports save as picture PDFs', async (t) => {
  await withProgram(printJournal(), { t, env: { TZ: 'UTC' } }, async ({ page, home }) => {
    const title = await page.title();

    // the parents' report from the student card
    await page.click('.nav-item[data-to="students"]');
    await page.click('[data-act="go"][data-to="student"][data-student="st1"]');
    await page.waitForSelector('[data-act="report-open"]');
    await page.click('[data-act="report-open"]');
    await setField(page, 'comment', 'Стала <em>увереннее</em>');
    await screenshot(page, 'print-report-dialog-light');
    await press(page, 'report-print');
    let { pdf, text } = await nextPdf(home, 1);
    picture(pdf, 'print-report');
    assert.match(pdf, /\/Отчёт Аня _b_Петрова_-b_ [^/]+ \d{4}\.pdf$/, 'the whole name in the file\'s name');
    for (const part of ['Отчёт о занятиях', `${NAME} · Математика, 7 класс`, '1 урок проведён', '1 пропуск', '1 из 1 заданий сдано',
      '5 средняя оценка', 'Квадратные уравнения', 'Решить <i>задачи</i> 1–5', 'оценка 5', 'Отлично',
      'Тест <script>по</script> дробям', '3 из 4 (75%)', 'Стала <em>увереннее</em>', 'В этом месяце оплачено:',
      'Сейчас оплачено вперёд: 3 урока.', 'Ирина Павловна Соколова · +7 900 000-00-00']) {
      assert.ok(text.includes(part), `the report says ${part}: ${text}`);
    }
    await waitUntil(async () => (await page.title()) === title, 'the window\'s title back');

    // the same month as a one-page picture PDF saved into the documents folder
    await page.click('[data-act="report-open"]');
    await press(page, 'report-pdf');
    const monthPdf = await savedPdf(page, home, /^Отчёт [а-я]+ \d{4} — Аня _b_Петрова_-b_\.pdf$/);
    checkPicturePdf(monthPdf, 'pdf-month', ['Петрова', 'Отчёт о занятиях', 'Квадратные уравнения']);
    await press(page, 'close');
    await page.waitForSelector('#modal-root .dialog', { hidden: true });

    // the report for a period from the progress tab: its summary, its picture, its PDF
    await page.click('[data-act="card-tab"][data-choice="progress"]');
    await page.waitForSelector('[data-act="period-open"]');
    await screenshot(page, 'period-tab-light');
    await page.click('[data-act="period-open"]');
    await page.waitForSelector('#modal-root .period-summary');
    const summary = () => page.$eval('#modal-root .period-summary', (el) => el.textContent);
    assert.equal(await summary(), 'За период: уроков 1, пропусков 1, тем 1, средняя оценка 5');
    await setField(page, 'period', 'py');
    assert.equal(await summary(), 'За этот период проведённых уроков нет — отчёт будет пустым.');
    await setField(page, 'period', 'cy');
    assert.equal(await summary(), 'За период: уроков 1, пропусков 1, тем 1, средняя оценка 5');
    await setField(page, 'comment', 'Молодец <script>x</script>');
    await screenshot(page, 'period-dialog-light');
    await press(page, 'period-look');
    await page.waitForSelector('#modal-root .period-picture');
    await settled(page);
    await screenshot(page, 'period-picture-light');
    await press(page, 'period-back');
    await page.waitForSelector('#modal-root [name="comment"]');
    assert.equal(await page.$eval('#modal-root [name="comment"]', (el) => el.value), 'Молодец <script>x</script>', 'the comment kept');
    await press(page, 'period-pdf');
    const periodFile = await savedPdf(page, home, /^Отчёт — \d{4} год — Аня _b_Петрова_-b_\.pdf$/);
    checkPicturePdf(periodFile, 'pdf-period', ['Петрова', 'год', 'Квадратные уравнения', 'Молодец']);
    await press(page, 'close');
    await page.waitForSelector('#modal-root .dialog', { hidden: true });
    await page.click('[data-act="card-tab"][data-choice="lessons"]');

    // a test with the answer sheet on a second page
    await page.click('.nav-item[data-to="tests"]');
    await page.click('[data-act="test-print"][data-id="t1"]');
    await page.waitForSelector('#modal-root [data-act="test-print-go"]');
    await screenshot(page, 'print-test-dialog-light');
    await press(page, 'test-print-go');
    ({ pdf, text } = await nextPdf(home, 2));
    picture(pdf, 'print-test', 2);
    assert.equal(pages(pdf), 2);
    for (const part of ['Тест <script>по</script> дробям', '3 вопроса', 'Имя:', 'Дата:', '1. Сколько будет 1/2 + 1/2?', 'а) один', 'б) два',
      'Ответ:', '1) половина', '2) четверть', '1 —', '2 —', 'Результат:', 'из 3',
      'Ответы: Тест <script>по</script> дробям', 'Лист для преподавателя', 'а) один', '1/2 / одна вторая']) {
      assert.ok(text.includes(part), `the test says ${part}: ${text}`);
    }
    assert.match(text, /1[аб], 2[аб]/);

    // a worksheet: numbers read as the tutor wrote them, refused when they cannot be
    await page.click('.nav-item[data-to="homework"]');
    await page.click('[data-act="hw-sheet"]');
    await page.waitForSelector('#modal-root [name="nums"]');
    await setField(page, 'sid', 'st1');
    await setField(page, 'nums', '123');
    await press(page, 'sheet-print');
    await page.waitForSelector('#modal-root .field-error');
    assert.match(await page.$eval('#modal-root .field-error', (el) => el.textContent), /«123» не подходит/);
    await screenshot(page, 'print-sheet-dialog-refused-light');
    await setField(page, 'nums', '1-3, 3, 5');
    await page.$eval('#modal-root [name="tpl"]', (b) => b.click());
    await page.$eval('#modal-root [name="give"]', (b) => b.click());
    await press(page, 'sheet-print');
    ({ pdf, text } = await nextPdf(home, 3));
    picture(pdf, 'print-sheet', 2);
    assert.equal(pages(pdf), 2);
    for (const part of ['Самостоятельная работа', NAME, 'Выучить <u>правило</u>', '№ 1. Банковая задача номер 1', '№ 2. Банковая задача номер 2',
      '№ 3. Банковая задача номер 3', '№ 5. Банковая задача номер 5', 'Ответы: Самостоятельная работа', 'для репетитора', 'ответ5', 'решение5']) {
      assert.ok(text.includes(part), `the sheet says ${part}: ${text}`);
    }
    assert.ok(!text.includes('номер 7'), 'only the numbers asked for');
    const db = await saved(page, home);
    const given = db.homework.find((h) => h.id !== 'h1');
    assert.equal(given.studentId, 'st1');
    assert.match(given.title, /^Самостоятельная работа\n\n1\. Выучить <u>правило<\/u>\n\n2\. № 1\./);
    assert.equal(given.key, '1) правило\n2) ответ1\n3) ответ2\n4) ответ3\n5) ответ5');

    // a second print while the first is still under way is ignored: one PDF, not two
    await page.click('.nav-item[data-to="schedule"]');
    await page.waitForSelector('[data-act="week-print"]');
    await settled(page);
    await page.evaluate(() => {
      const b = document.querySelector('[data-act="week-print"]');
      b.click();
      b.click();
    });
    ({ pdf, text } = await nextPdf(home, 4));
    assert.match(text, /Расписание на неделю/);
    await waitUntil(async () => (await page.title()) === title, 'the window\'s title back');
    // one more print after it is done goes through, so the folder shows what each click made
    await page.click('[data-act="week-print"]');
    await nextPdf(home, 5);
    const folder = join(home, 'Documents', 'Урокодел', 'Печать');
    assert.equal(readdirSync(folder).filter((f) => f.startsWith('Расписание')).length, 2);
    assert.equal(printed(home).length, 5);

    // the dialogs in the dark theme
    await page.click('.nav-item[data-to="data"]');
    await page.click('.theme-card[data-choice="dark"]');
    const dialogs = [['students', ['go', 'student'], 'report-open', 'print-report-dialog-dark'],
      ['tests', null, 'test-print', 'print-test-dialog-dark'], ['homework', null, 'hw-sheet', 'print-sheet-dialog-dark']];
    for (const [to, card, act, shot] of dialogs) {
      await page.click(`.nav-item[data-to="${to}"]`);
      if (card) await page.click('[data-act="go"][data-to="student"][data-student="st1"]');
      await page.waitForSelector(`[data-act="${act}"]`);
      await page.click(`[data-act="${act}"]`);
      await page.waitForSelector('#modal-root .dialog');
      await settled(page);
      await screenshot(page, shot);
      await page.$eval('#modal-root [data-act="close"]', (b) => b.click());
      await page.waitForSelector('#modal-root .dialog', { hidden: true });
    }
    await page.click('.nav-item[data-to="students"]');
    await page.click('[data-act="go"][data-to="student"][data-student="st1"]');
    await page.click('[data-act="card-tab"][data-choice="progress"]');
    await page.waitForSelector('[data-act="period-open"]');
    await screenshot(page, 'period-tab-dark');
    await page.click('[data-act="period-open"]');
    await page.waitForSelector('#modal-root .period-summary');
    await settled(page);
    await screenshot(page, 'period-dialog-dark');
    await press(page, 'period-look');
    await page.waitForSelector('#modal-root .period-picture');
    await settled(page);
    await screenshot(page, 'period-picture-dark');
    // saved from the picture's own dialog: the quarter offered first
    await press(page, 'period-pdf-shown');
    const quarterPdf = await savedPdf(page, home, /^Отчёт — [IV]+ четверть \d{4}-\d{2} — Аня _b_Петрова_-b_\.pdf$/);
    checkPicturePdf(quarterPdf, 'pdf-quarter', ['Петрова', 'четверть']);
  });
});
