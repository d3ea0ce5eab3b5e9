// A crash of the real program, in each way it can happen, leaves its line in the log and a mark;
// the next start tells the tutor once, and the journal is as it was last saved.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  dataDir, journalFile, logText, waitUntil, waitForWindow, pressKey, screenshot, screenshotScreen, stopDisplay,
} from '../harness.js';
import { withProgram } from '../with-program.js';

after(stopDisplay);

const markFile = (home) => join(dataDir(home), 'last-crash');
const journal = { v: 2, teacher: { name: 'Ирина' }, students: [{ id: 's1', name: 'Маша Петрова' }] };
const savedText = JSON.stringify(journal);

// The crash comes when the armed program gets SIGUSR2 (the test-only switch UROKODEL_TEST_CRASH).
const ways = [
  { way: 'segv', signal: 'SIGSEGV', reason: 'сигнал SIGSEGV (обращение к недоступной памяти)' },
  { way: 'stack', signal: 'SIGSEGV', reason: 'сигнал SIGSEGV (обращение к недоступной памяти)' },
  { way: 'bus', signal: 'SIGBUS', reason: 'сигнал SIGBUS (ошибка доступа к памяти)' },
  { way: 'fpe', signal: 'SIGFPE', reason: 'сигнал SIGFPE (арифметическая ошибка)' },
  { way: 'ill', signal: 'SIGILL', reason: 'сигнал SIGILL (недопустимая команда процессора)' },
  { way: 'abort', signal: 'SIGABRT', reason: 'сигнал SIGABRT (аварийная остановка)' },
  { way: 'terminate', signal: 'SIGABRT', reason: 'необработанное исключение: проверочный сбой в фоновом потоке' },
];

const noticeStart = 'Прошлый запуск завершился аварийно. Журнал не пострадал: последнее сохранение — ';

async function expectNotice(page, shot) {
  await page.waitForSelector('.crash-notice');
  const text = await page.$eval('.crash-notice', (el) => el.textContent);
  assert.match(text, /^Прошлый запуск завершился аварийно\. Журнал не пострадал: последнее сохранение — \d{1,2} [а-я]+ в \d\d:\d\d\.$/);
  assert.ok(text.startsWith(noticeStart));
  await screenshot(page, shot);
  await page.click('.dialog [data-act="close"]');
}

for (const { way, signal, reason } of ways) {
  test(`a crash by ${way} is logged, marked and told once at the next start`, (t) =>
    withProgram(journal, { t, env: { UROKODEL_TEST_CRASH: way } }, async ({ page, host, home, restart }) => {
      assert.equal(await page.evaluate((text) => nativeSave(text), savedText), null);
      host.proc.kill('SIGUSR2');
      const [code, ended] = await host.exited;
      assert.deepEqual({ code, ended }, { code: null, ended: signal });

      const lines = logText(home).split('\n').filter((l) => l.includes(' ERROR Сбой программы: '));
      assert.equal(lines.length, 1, logText(home));
      assert.match(lines[0], /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ERROR Сбой программы: /);
      assert.equal(lines[0].slice(lines[0].indexOf('Сбой программы: ') + 'Сбой программы: '.length), reason);
      assert.equal(readFileSync(markFile(home), 'utf8'), reason);
      assert.equal(readFileSync(journalFile(home), 'utf8'), savedText, 'the journal as it was saved');

      ({ page } = await restart());
      await expectNotice(page, `crash-notice-${way}`);
      assert.equal(existsSync(markFile(home)), false);
      assert.equal(JSON.parse(await page.evaluate(() => nativeLoad())).students[0].name, 'Маша Петрова');
      // Once: a reload of the page does not tell it again.
      await page.reload();
      await page.waitForFunction(() => document.body.dataset.booted === '1');
      assert.equal(await page.$('.crash-notice'), null);
    }));
}

test('an exception escaping an event handler is logged, shown in the box, and ends the program with 1', (t) =>
  withProgram(journal, { t, env: { UROKODEL_TEST_CRASH: 'slot' } }, async ({ page, host, home, restart }) => {
    assert.equal(await page.evaluate((text) => nativeSave(text), savedText), null);
    host.proc.kill('SIGUSR2');
    // The line is written once the window has gone, just before the box shows.
    await waitUntil(() => logText(home).includes(' ERROR Сбой программы: проверочный сбой в обработчике событий\n'),
      'the crash line');
    const ids = await waitForWindow(host.proc.pid);
    await screenshotScreen('crash-slot-box');
    await pressKey(ids[ids.length - 1], 'Return').catch(() => {});
    const [code] = await host.exited;
    assert.equal(code, 1);
    assert.equal(readFileSync(markFile(home), 'utf8'), 'проверочный сбой в обработчике событий');
    assert.equal(readFileSync(journalFile(home), 'utf8'), savedText);

    ({ page } = await restart());
    await expectNotice(page, 'crash-notice-slot');
  }));
