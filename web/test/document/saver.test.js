import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createSaver, RETRY_MS } from '../../src/core/document/saver.js';

// A clock the test moves by hand, and a disk whose answers the test decides.
function rig() {
  const timers = [];
  const writes = [];
  const outcomes = [];
  let doc = { n: 0 };
  let seq = 0;
  const saver = createSaver({
    serialize: () => (doc ? JSON.stringify(doc) : null),
    write: (text) => new Promise((resolve, reject) => writes.push({ text, resolve, reject })),
    later: (fn, ms) => {
      const t = { id: ++seq, fn, ms };
      timers.push(t);
      return t.id;
    },
    cancel: (id) => {
      const i = timers.findIndex((t) => t.id === id);
      if (i >= 0) timers.splice(i, 1);
    },
    report: (o) => outcomes.push(o),
  });
  return {
    saver, writes, outcomes, timers,
    set doc(d) { doc = d; },
    get doc() { return doc; },
    run() {
      const t = timers.shift();
      t.fn();
      return t.ms;
    },
  };
}

const tick = () => new Promise((r) => setImmediate(r));

test('ten changes in one action give one write carrying all ten', async () => {
  const r = rig();
  for (let i = 1; i <= 10; i++) {
    r.doc.n = i;
    r.saver.save();
  }
  assert.equal(r.timers.length, 1);
  assert.equal(r.run(), 0, 'after the action, not later');
  assert.deepEqual(r.writes.map((w) => w.text), ['{"n":10}']);
  r.writes[0].resolve();
  await tick();
  assert.deepEqual(r.outcomes, [{ ok: true, recovered: false }]);
});

test('while blocked nothing is written, by a change or by a flush', async () => {
  const r = rig();
  r.saver.save();
  r.saver.setBlocked(true);
  r.saver.save();
  r.saver.flush();
  await r.saver.settle();
  assert.equal(r.timers.length, 0);
  assert.equal(r.writes.length, 0);
  r.saver.setBlocked(false);
  r.saver.save();
  r.saver.flush();
  assert.equal(r.writes.length, 1);
});

test('a failed write is tried again after a growing pause; a change tries at once', async () => {
  const r = rig();
  r.saver.save();
  r.run();
  r.writes[0].reject('диск полон');
  await tick();
  assert.deepEqual(r.outcomes, [{ ok: false, error: 'диск полон', first: true }]);
  assert.equal(r.timers[0].ms, RETRY_MS[0]);
  r.run();
  r.writes[1].reject('диск полон');
  await tick();
  assert.equal(r.outcomes[1].first, false);
  assert.equal(r.timers[0].ms, RETRY_MS[1]);
  // a change during the pause does not wait for it
  r.doc.n = 5;
  r.saver.save();
  assert.equal(r.timers.length, 1);
  assert.equal(r.run(), 0);
  assert.equal(r.writes[2].text, '{"n":5}');
  r.writes[2].resolve();
  await tick();
  assert.deepEqual(r.outcomes.at(-1), { ok: true, recovered: true });
  assert.equal(r.timers.length, 0);
});

test('the pause stops growing at its longest', async () => {
  const r = rig();
  r.saver.save();
  const pauses = [];
  for (let i = 0; i < RETRY_MS.length + 2; i++) {
    r.run();
    r.writes.at(-1).reject(new Error('нет'));
    await tick();
    pauses.push(r.timers[0].ms);
  }
  assert.deepEqual(pauses, [...RETRY_MS, RETRY_MS.at(-1), RETRY_MS.at(-1)]);
});

test('only the newest write decides: an older failure after a newer success changes nothing', async () => {
  const r = rig();
  r.saver.save();
  r.run();
  r.doc.n = 2;
  r.saver.save();
  r.run();
  assert.equal(r.writes.length, 2);
  r.writes[1].resolve();
  await tick();
  r.writes[0].reject('поздняя ошибка');
  await tick();
  assert.deepEqual(r.outcomes, [{ ok: true, recovered: false }]);
  assert.equal(r.timers.length, 0, 'no retry of an outdated text');
});

test('settle writes a pending change at once and waits for every running write', async () => {
  const r = rig();
  r.saver.save();
  let settled = false;
  const p = r.saver.settle().then(() => { settled = true; });
  assert.equal(r.timers.length, 0, 'the deferred write was taken over');
  assert.equal(r.writes.length, 1);
  await tick();
  assert.equal(settled, false, 'still writing');
  r.writes[0].resolve();
  await p;
  assert.equal(r.saver.pending, false);
  // nothing changed: settle writes nothing
  await r.saver.settle();
  assert.equal(r.writes.length, 1);
});

test('no journal, nothing to write', async () => {
  const r = rig();
  r.doc = null;
  r.saver.save();
  r.run();
  assert.equal(r.writes.length, 0);
});

test('a failed write is tried again at once when asked (the window came back), and only then', async () => {
  const r = rig();
  r.saver.retry();
  assert.equal(r.timers.length + r.writes.length, 0, 'nothing failed: nothing to try');
  r.saver.save();
  r.run();
  r.writes[0].reject(new Error('нет места на диске'));
  await tick();
  assert.equal(r.timers.length, 1, 'the pause before the next try');
  r.saver.retry();
  assert.equal(r.timers.length, 0, 'the pause is over');
  assert.equal(r.writes.length, 2, 'written again at once');
  r.writes[1].resolve();
  await tick();
  assert.deepEqual(r.outcomes.at(-1), { ok: true, recovered: true });
  r.saver.retry();
  assert.equal(r.writes.length, 2, 'saved: nothing more to write');
});
