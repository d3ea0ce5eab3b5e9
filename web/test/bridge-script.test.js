// The host's document-creation script (host/shell/bridge.js), run against a stand-in channel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const source = readFileSync(new URL('../../host/shell/bridge.js', import.meta.url), 'utf8');

function signal() {
  const fns = [];
  return { connect: (f) => fns.push(f), fire: (...a) => fns.forEach((f) => f(...a)) };
}

// A fresh window with the script run in it; `posted` collects what it sends to the host: each
// call's head and its arguments' text.
function loadDocument(names, maxChars = 1000) {
  const posted = [];
  const host = {
    deliver: signal(), closing: signal(), post: (head, params) => posted.push({ ...JSON.parse(head), params }),
    ready() {}, closeReady() {},
  };
  const window = {
    crypto: globalThis.crypto,
    qt: { webChannelTransport: {} },
    QWebChannel: function (transport, ready) { ready({ objects: { bridge: host } }); },
    document: { addEventListener() {} },
    Promise, Map, Uint8Array, JSON, Object, Array,
  };
  window.window = window;
  vm.createContext(window);
  vm.runInContext(source + '(' + JSON.stringify(names) + ',' + maxChars + ');', window);
  return { window, posted, host };
}

test('a call carries its document, id, name and arguments', () => {
  const { window, posted } = loadDocument(['nativeSave']);
  window.nativeSave('{"a":1}');
  assert.equal(posted.length, 1);
  assert.deepEqual({ ...posted[0], doc: typeof posted[0].doc }, { doc: 'string', id: 1, method: 'nativeSave', params: '["{\\"a\\":1}"]' });
  assert.match(posted[0].doc, /^[0-9a-f]{24}$/);
});

// Handing a huge text over alone would hold the window: only its size goes, the host refuses.
test('arguments over the limit are not sent, only their size', () => {
  const { window, posted } = loadDocument(['nativeSave'], 12);
  window.nativeSave('1234567890');  // ["1234567890"]: 14 characters
  window.nativeSave('12345678');    // 12: at the limit, sent
  assert.deepEqual(posted.map(({ id, size, params }) => ({ id, size, params })), [
    { id: 1, size: 14, params: '' },
    { id: 2, size: undefined, params: '["12345678"]' },
  ]);
});

test('an answer meant for another document settles nothing; the right one settles once', async () => {
  const { window, posted, host } = loadDocument(['nativeLoad']);
  const state = [];
  window.nativeLoad().then((v) => state.push(['ok', v]), (e) => state.push(['err', e]));
  const { doc } = posted[0];
  host.deliver.fire(JSON.stringify({ doc: 'a-page-that-reloaded', id: 1, ok: true, value: 'old' }));
  await new Promise((r) => setImmediate(r));
  assert.deepEqual(state, []);
  host.deliver.fire(JSON.stringify({ doc, id: 1, ok: false, value: 'функция ожидает 1 аргумент, получено 2' }));
  host.deliver.fire(JSON.stringify({ doc, id: 1, ok: true, value: 'late twin' }));
  await new Promise((r) => setImmediate(r));
  assert.deepEqual(state, [['err', 'функция ожидает 1 аргумент, получено 2']]);
});

test('the host asking to close waits for the page to flush', async () => {
  const { window, host } = loadDocument([]);
  let flushed = false;
  window.__beforeClose = () => new Promise((r) => setImmediate(() => { flushed = true; r(); }));
  const acknowledged = new Promise((r) => { host.closeReady = () => r(flushed); });
  host.closing.fire();
  assert.equal(await acknowledged, true, 'acknowledged only after the flush');
});

test('a page callback runs with its values as data, only in the document that asked', () => {
  const { window, posted, host } = loadDocument(['nativeCloud']);
  window.nativeCloud('1', 'GET', '/v1/sync', '');
  const { doc } = posted[0];
  const got = [];
  window.__cloudDone = (...args) => got.push(args);
  const hostile = { status: 200, body: '");window.__pwned=1;("' };
  host.deliver.fire(JSON.stringify({ doc: 'a-page-that-reloaded', callback: '__cloudDone', args: ['1', { error: 'old' }] }));
  host.deliver.fire(JSON.stringify({ doc, callback: '__cloudDone', args: ['1', hostile] }));
  assert.deepEqual(got, [['1', hostile]]);
  assert.equal(window.__pwned, undefined);
  // Only the page's own callbacks (two underscores) can be reached, and a missing one is no failure.
  window.nativeCloudish = () => got.push('wrong');
  host.deliver.fire(JSON.stringify({ doc, callback: 'nativeCloudish', args: [] }));
  host.deliver.fire(JSON.stringify({ doc, callback: '__aiDone', args: [] }));
  assert.equal(got.length, 1);
});
