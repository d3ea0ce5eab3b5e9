import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FRESH, readAttempts, refusedMs, begun, wrong, waitText } from '../../src/core/security/attempts.js';

// n wrong entries from st at time now: the state after them and the waits they started.
function wrongs(st, n, now) {
  const waits = [];
  for (let i = 0; i < n; i++) {
    assert.equal(refusedMs(st, now), 0, `entry ${i + 1} is allowed`);
    const out = wrong(begun(st), now);
    st = out.state;
    if (out.waitS) waits.push(out.waitS);
  }
  return { st, waits };
}

test('every fifth wrong entry refuses for longer: 30 s, 1, 2, 5, 10, then 15 minutes', () => {
  let st = FRESH;
  let now = 1_000_000;
  const seen = [];
  for (let round = 0; round < 8; round++) {
    const out = wrongs(st, 5, now);
    assert.equal(out.waits.length, 1, 'one refusal per five wrong entries');
    seen.push(out.waits[0]);
    st = out.st;
    assert.equal(st.fails, 0, 'counting starts again');
    assert.equal(refusedMs(st, now), out.waits[0] * 1000);
    assert.equal(refusedMs(st, now + out.waits[0] * 1000 - 1), 1);
    now += out.waits[0] * 1000;
    assert.equal(refusedMs(st, now), 0, 'after the wait attempts are allowed again');
  }
  assert.deepEqual(seen, [30, 60, 120, 300, 600, 900, 900, 900]);
});

test('four wrong entries refuse nothing; a right one starts afresh', () => {
  const { st, waits } = wrongs(FRESH, 4, 0);
  assert.deepEqual(waits, []);
  assert.equal(st.fails, 4);
  assert.deepEqual(wrongs(FRESH, 5, 0).st.level, 1);
});

test('the state survives device storage as text; a clock set back cannot lengthen the wait', () => {
  const { st } = wrongs(FRESH, 5, 5000);
  const back = readAttempts(JSON.stringify(st));
  assert.deepEqual(back, st);
  assert.equal(refusedMs(back, 5000 + 10_000), 20_000);
  assert.equal(refusedMs(back, -1e12), 30_000, 'a clock far behind');
  const counted = begun(FRESH);
  assert.equal(readAttempts(JSON.stringify(counted)).fails, 1, 'an attempt is counted before its check');
  for (const junk of [null, '', 'x', '[]', '42', '{"fails":"9","level":-1,"until":"soon"}']) {
    const r = readAttempts(junk);
    assert.equal(refusedMs(r, 0), 0, String(junk));
    assert.ok(r.fails >= 0 && r.fails <= 5 && r.level >= 0, String(junk));
  }
  assert.equal(readAttempts('{"fails":99,"level":99,"until":10}').fails, 5);
});

test('the wait is told in words', () => {
  assert.deepEqual([30, 60, 120, 300, 900, 21].map(waitText), ['30 секунд', '1 минуту', '2 минуты', '5 минут', '15 минут', '21 секунду']);
});
