// Printing: the page's print command becomes a PDF on disk, laid out by the print style.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { logText, waitUntil, shotsDir, stopDisplay } from '../harness.js';
import { withProgram } from '../with-program.js';
import { journal, day } from './lessons-fixture.js';

after(stopDisplay);

test('a receipt printed from the payments screen is a PDF of the receipt', async (t) => {
  const tmp = mkdtempSync(join(tmpdir(), 'urokodel-print-'));
  await withProgram(journal({
    payments: [{ id: 'p1', studentId: 'st1', date: day(0), lessons: 2, amount: 3000, method: 'Карта', note: '' }],
  }), { t, env: { TMPDIR: tmp } }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="payments"]');
    await page.waitForSelector('[data-act="receipt"][data-payment="p1"]');
    await page.click('[data-act="receipt"][data-payment="p1"]');
    let pdf = '';
    await waitUntil(() => {
      const m = /INFO  Печать: (.+\.pdf)\n/.exec(logText(home));
      pdf = m ? m[1] : '';
      return pdf && existsSync(pdf);
    }, 'the printed file');
    assert.ok(pdf.startsWith(tmp), pdf);
    mkdirSync(shotsDir, { recursive: true });
    execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', pdf, join(shotsDir, 'print-receipt')]);
    const text = execFileSync('pdftotext', [pdf, '-']).toString().replace(/\s+/g, ' ');
    assert.match(text, /Квитанция об оплате № 1/);
    assert.match(text, /Три тысячи рублей 00 копеек/);
    assert.ok(readdirSync(shotsDir).some((f) => f.startsWith('print-receipt')));
  });
});
