// Printing: the page's print command becomes a PDF kept in Документы › Урокодел › Печать under a
// readable name, laid out by the print style; the tutor is told where, with a way to the folder.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { logText, waitUntil, shotsDir, stopDisplay, toastText, watchCalls, calls } from '../harness.js';
import { withProgram } from '../with-program.js';
import { journal, day } from './lessons-fixture.js';

after(stopDisplay);

const dotted = (date) => date.split('-').reverse().join('.');

test('a receipt printed from the payments screen is a PDF of the receipt in the prints folder', async (t) => {
  const tmp = mkdtempSync(join(tmpdir(), 'urokodel-print-'));
  await withProgram(journal({
    payments: [{ id: 'p1', studentId: 'st1', date: day(0), lessons: 2, amount: 3000, method: 'Карта', note: '' }],
  }), { t, env: { TMPDIR: tmp } }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="payments"]');
    await page.waitForSelector('[data-act="receipt"][data-payment="p1"]');
    await page.click('[data-act="receipt"][data-payment="p1"]');
    const pdf = join(home, 'Documents', 'Урокодел', 'Печать', `Квитанция 1 — Аня Петрова — ${dotted(day(0))}.pdf`);
    await waitUntil(() => logText(home).includes(`INFO  Печать: ${pdf}\n`) && existsSync(pdf), 'the printed file');
    assert.deepEqual(readdirSync(tmp).filter((f) => f.endsWith('.pdf')), [], 'nothing printed only into a temporary folder');
    await waitUntil(async () => (await toastText(page)) === 'PDF сохранён: Документы › Урокодел › Печать', 'the message where it went');
    assert.equal(await page.$eval('.toast .toast-act', (el) => el.textContent), 'Открыть папку');
    await watchCalls(page, 'nativeOpenPrints');
    await page.click('.toast .toast-act');
    await waitUntil(async () => (await calls(page, 'nativeOpenPrints')).length === 1, 'the folder opened');

    mkdirSync(shotsDir, { recursive: true });
    execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', pdf, join(shotsDir, 'print-receipt')]);
    const text = execFileSync('pdftotext', [pdf, '-']).toString().replace(/\s+/g, ' ');
    assert.match(text, /Квитанция об оплате № 1/);
    assert.match(text, /Три тысячи рублей 00 копеек/);
    assert.ok(readdirSync(shotsDir).some((f) => f.startsWith('print-receipt')));

    // printed again: a second file beside the first, never over it
    await page.click('[data-act="receipt"][data-payment="p1"]');
    const second = pdf.replace(/\.pdf$/, ' (2).pdf');
    await waitUntil(() => existsSync(second), 'the second file');
  });
});
