import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withdrawals, SOP_DELAY } from '../../src/core/students/withdrawals.js';

// A device's storage, a journal server that answers per link, and the journal's students.
function setup(t, { answers = {}, on = true, students = [] } = {}) {
  t.mock.timers.enable({ apis: ['setTimeout'], now: 1_700_000_000_000 });
  const state = { text: null, calls: [], on, students: new Set(students) };
  const deps = {
    api: async (method, path) => {
      state.calls.push(`${method} ${path}`);
      const status = answers[path.split('/').pop()];
      if (status) throw Object.assign(new Error('ошибка сервера ' + status), { status });
      return { status: 200, json: {} };
    },
    later: (fn, ms) => setTimeout(fn, ms),
    store: { get: () => state.text, set: (text) => { state.text = text; } },
    exists: (id) => state.students.has(id),
    serverOn: () => state.on,
    now: () => Date.now(),
  };
  return { state, deps, w: withdrawals(deps) };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));
const pending = (state) => JSON.parse(state.text || '[]').map((e) => [e.id, e.links]);

test('the links are forgotten only after the delay, and not at all once the card is back', async (t) => {
  const { state, w } = setup(t);
  assert.equal(w.cleanupLater('ann', { links: ['cabAnn001', 'hwAnn0001'], refs: ['r1'] }), true);
  t.mock.timers.tick(SOP_DELAY - 1);
  await settle();
  assert.deepEqual(state.calls, []);
  t.mock.timers.tick(1);
  await settle();
  assert.deepEqual(state.calls, ['DELETE /v1/links/cabAnn001', 'DELETE /v1/links/hwAnn0001']);
  assert.deepEqual(pending(state), []);

  state.calls = [];
  w.cleanupLater('bob', { links: ['cabBob001'] });
  state.students.add('bob'); // undone
  t.mock.timers.tick(SOP_DELAY);
  await settle();
  assert.deepEqual(state.calls, []);
  assert.deepEqual(pending(state), []);
});

test('nothing is set without the server or without links', (t) => {
  const off = setup(t, { on: false });
  assert.equal(off.w.cleanupLater('ann', { links: ['cabAnn001'] }), false);
  assert.equal(off.state.text, null);
  t.mock.timers.reset();
  const none = setup(t);
  assert.equal(none.w.cleanupLater('ann', { links: [], refs: ['r1'] }), false);
  assert.equal(none.w.cleanupLater('ann', { links: ['../etc'] }), false, 'only link names go into a path');
});

test('a link already gone counts as forgotten; a failure waits for the next start', async (t) => {
  const { state, w } = setup(t, { answers: { cabAnn001: 404, hwAnn0001: 503 } });
  w.cleanupLater('ann', { links: ['cabAnn001', 'hwAnn0001', 'cabAnnPar1'] });
  t.mock.timers.tick(SOP_DELAY);
  await settle();
  assert.equal(state.calls.length, 3);
  assert.deepEqual(pending(state), [['ann', ['hwAnn0001']]]);
});

test('what a quit left pending runs after the delay at the next start, if the card is still gone', async (t) => {
  const first = setup(t, { students: ['bob'] });
  first.w.cleanupLater('ann', { links: ['cabAnn001'] });
  first.w.cleanupLater('bob', { links: ['cabBob001'] });
  // the page ends before the delay: the timers die with it
  const kept = first.state.text;
  t.mock.timers.reset();

  const next = setup(t, { students: ['bob'] });
  next.state.text = kept;
  assert.equal(next.w.resume(), 2);
  await settle();
  assert.deepEqual(next.state.calls, [], 'not at once');
  t.mock.timers.tick(SOP_DELAY);
  await settle();
  assert.deepEqual(next.state.calls, ['DELETE /v1/links/cabAnn001']);
  assert.deepEqual(pending(next.state), []);
});

test('with the link off the entry waits; damaged or stale storage is dropped', async (t) => {
  const { state, w } = setup(t);
  w.cleanupLater('ann', { links: ['cabAnn001'] });
  state.on = false;
  t.mock.timers.tick(SOP_DELAY);
  await settle();
  assert.deepEqual([state.calls, pending(state)], [[], [['ann', ['cabAnn001']]]]);

  for (const text of ['{', '{"a":1}', JSON.stringify([{ id: 'x', at: Date.now() - 40 * 86400000, links: ['cabAnn001'] }, null, { id: 'y' }])]) {
    state.text = text;
    assert.equal(w.resume(), 0, text);
  }
});
