// The bridge under hostile and oversized calls: the program answers, refuses, and goes on.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import { journalFile, waitUntil, stopDisplay } from '../harness.js';
import { withProgram } from '../with-program.js';

after(stopDisplay);

// Messages straight onto the page's channel, past the bridge script's own checks, as a page
// that does not play along would send them: each its head's fields (the document is "raw") and
// its arguments' text. The channel is taken over: the page's own bridge gets no further answers.
function sendRaw(page, messages) {
  return page.evaluate((list) => new Promise((resolve) => {
    new QWebChannel(qt.webChannelTransport, (channel) => {
      const bridge = channel.objects.bridge;
      const got = [];
      bridge.deliver.connect((text) => {
        const reply = JSON.parse(text);
        if (reply.doc !== 'raw') return;
        got.push({ id: reply.id, ok: reply.ok, value: reply.value });
        if (got.length === list.length) resolve(got);
      });
      for (const [head, params] of list) bridge.post(JSON.stringify({ doc: 'raw', ...head }), params);
    });
  }), messages);
}

const nested = (depth) => '['.repeat(depth) + ']'.repeat(depth);

test('a call nested 100 000 levels deep is refused and the next one is answered', (t) =>
  withProgram(null, { t }, async ({ page, host }) => {
    const replies = await sendRaw(page, [
      [{ id: 1, method: 'nativeSave' }, nested(100000)],
      [{ id: 2, method: 'nativeInfo' }, '[]'],
    ]);
    assert.deepEqual(replies[0], { id: 1, ok: false, value: 'неверный вызов: данные вложены глубже 64 уровней' });
    assert.equal(replies[1].id, 2);
    assert.equal(replies[1].ok, true);
    assert.equal(typeof replies[1].value.version, 'string');
    assert.equal(host.proc.exitCode, null);
  }));

test('arguments over the limit are refused before they leave the page, and the journal stays', (t) =>
  withProgram(null, { t }, async ({ page, home }) => {
    await waitUntil(() => existsSync(journalFile(home)), 'the example journal on disk');
    const before = readFileSync(journalFile(home), 'utf8');
    const outcome = await page.evaluate(() => {
      const huge = JSON.stringify({ v: 2, pad: 'x'.repeat(101 * 1024 * 1024) });
      const length = JSON.stringify([huge]).length;
      return nativeSave(huge).then(() => ({ length, ok: true }), (e) => ({ length, error: e }));
    });
    const megabytes = Math.ceil(outcome.length / 2 ** 20);
    assert.deepEqual(outcome, {
      length: outcome.length,
      error: `слишком много данных для одного вызова: около ${megabytes} МБ (можно не больше 100 МБ)`,
    });
    assert.equal(readFileSync(journalFile(home), 'utf8'), before);
    assert.equal(await page.evaluate(() => nativeLoad()), before, 'the bridge goes on');
  }));

// The save's disk work runs off the window's thread; a call made during it still sees it done.
test('a load asked for during a large save answers after it, with the saved journal', (t) =>
  withProgram(null, { t }, async ({ page }) => {
    const { same, order } = await page.evaluate(() => {
      const journal = JSON.stringify({ v: 2, students: [], pad: 'я'.repeat(30 * 1024 * 1024) });
      const order = [];
      const saved = nativeSave(journal).then(() => order.push('save'));
      const loaded = nativeLoad().then((text) => { order.push('load'); return text; });
      return Promise.all([saved, loaded]).then(([, text]) => ({ same: text === journal, order }));
    });
    assert.deepEqual(order, ['save', 'load']);
    assert.equal(same, true);
  }));

// Every call that says where its answer goes gets one: a promise is never left pending.
test('an unknown function and a call that names none are refused', (t) =>
  withProgram(null, { t }, async ({ page }) => {
    const replies = await sendRaw(page, [
      [{ id: 1, method: 'nativeRunCommand' }, '["rm -rf /"]'],
      [{ id: 2 }, '[]'],
      [{ id: 3, method: 'nativeSave' }, '{"not":"a list"}'],
    ]);
    assert.deepEqual(replies, [
      { id: 1, ok: false, value: 'неизвестная функция nativeRunCommand' },
      { id: 2, ok: false, value: 'неверный вызов: не названа функция' },
      { id: 3, ok: false, value: 'неверный вызов: аргументы не читаются' },
    ]);
  }));
