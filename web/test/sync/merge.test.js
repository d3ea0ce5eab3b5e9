import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stable, same, mergeObj, mergeList, merge3, SYNC_LISTS } from '../../src/core/sync/merge.js';
import { makeRng } from '../../../bench/synth/rng.js';

test('stable: key order never matters, nil members count as missing', () => {
  const cases = [
    [{ b: 1, a: [2, { d: 1, c: 'x' }] }, '{"a":[2,{"c":"x","d":1}],"b":1}'],
    [{ a: null, b: undefined, c: NaN, d: 1 }, '{"d":1}'],
    [[undefined, null, Infinity], '[null,null,null]'],
    [undefined, 'null'],
    ['ё"\n', JSON.stringify('ё"\n')],
    [{ Z: 1, a: 2, ä: 3, _: 4 }, '{"Z":1,"_":4,"a":2,"ä":3}'],
  ];
  for (const [v, text] of cases) assert.equal(stable(v), text, JSON.stringify(v));
  assert.equal(stable(JSON.parse('{"__proto__":{"x":1}}')), '{"__proto__":{"x":1}}');
});

test('same gives the answers of stable', () => {
  const pairs = [
    [{ a: 1 }, { a: 1, b: null }, true],
    [{ a: null }, {}, true],
    [{ a: undefined, b: 2 }, { b: 2, a: null }, true],
    [[1, null], [1, undefined], true],
    [[1], [1, null], false],
    [{ a: [] }, { a: {} }, false],
    [{ a: 0 }, { a: -0 }, true],
    [{ a: 1 }, { a: '1' }, false],
    [null, undefined, true],
    [null, {}, false],
    [{ a: {} }, {}, false],
    [NaN, null, true],
    [{ a: { b: null } }, { a: {} }, true],
  ];
  for (const [a, b, want] of pairs) {
    assert.equal(same(a, b), want, `${JSON.stringify(a)} ~ ${JSON.stringify(b)}`);
    assert.equal(stable(a) === stable(b), want);
  }
});

// Random JSON values with many near-misses: few keys, few scalars, nil values sprinkled in.
function randomValue(r, depth) {
  const pick = r.int(0, depth > 2 ? 5 : 8);
  switch (pick) {
    case 0: return null;
    case 1: return undefined;
    case 2: return r.int(0, 2);
    case 3: return ['a', 'b', ''][r.int(0, 2)];
    case 4: return r.chance(0.5);
    case 5: return [0, -0, 1.5][r.int(0, 2)];
    case 6: case 7: {
      const o = {};
      for (let i = r.int(0, 3); i > 0; i--) o[['x', 'y', 'z'][r.int(0, 2)]] = randomValue(r, depth + 1);
      return o;
    }
    default: {
      const a = [];
      for (let i = r.int(0, 2); i > 0; i--) a.push(randomValue(r, depth + 1));
      return a;
    }
  }
}

test('same agrees with stable on thousands of random pairs', () => {
  const r = makeRng(7);
  let equal = 0;
  for (let i = 0; i < 20000; i++) {
    const a = randomValue(r, 0);
    const b = r.chance(0.3) ? JSON.parse(JSON.stringify({ v: a })).v : randomValue(r, 0);
    const want = stable(a) === stable(b);
    if (want) equal++;
    assert.equal(same(a, b), want, `${stable(a)} vs ${stable(b)}`);
  }
  assert.ok(equal > 1000, 'the generator must give equal pairs too');
});

test('field rule: every tie-break', () => {
  const cases = [
    // [what, base, local, remote, expected]
    ['same on both', { a: 1 }, { a: 2 }, { a: 2 }, { a: 2 }],
    ['changed remotely', { a: 1 }, { a: 1 }, { a: 3 }, { a: 3 }],
    ['changed here', { a: 1 }, { a: 2 }, { a: 1 }, { a: 2 }],
    ['removed remotely', { a: 1, b: 1 }, { a: 1, b: 1 }, { b: 1 }, { b: 1 }],
    ['removed here', { a: 1, b: 1 }, { b: 1 }, { a: 1, b: 1 }, { b: 1 }],
    ['removed on both', { a: 1 }, {}, {}, {}],
    ['conflict: this device wins', { a: 1 }, { a: 2 }, { a: 3 }, { a: 2 }],
    ['null against missing is no change', { a: 1 }, { a: 1, b: null }, { a: 5 }, { a: 5, b: null }],
    ['a field removed here, edited there: a conflict, this device wins', { a: 1 }, {}, { a: 9 }, {}],
    ['nested objects merge by field', { t: { x: 1, y: 1 } }, { t: { x: 2, y: 1 } }, { t: { x: 1, y: 3 } }, { t: { x: 2, y: 3 } }],
    ['arrays are one value', { m: [1] }, { m: [1, 2] }, { m: [1, 3] }, { m: [1, 2] }],
    ['object against scalar: this device', { o: 1 }, { o: { a: 1 } }, { o: 2 }, { o: { a: 1 } }],
    ['no base: one-sided fields are taken', undefined, { a: 1 }, { b: 2 }, { a: 1, b: 2 }],
    ['key order: local first, then remote-only', {}, { b: 1, a: 1 }, { c: 1, a: 2 }, { b: 1, a: 1, c: 1 }],
  ];
  for (const [what, b, l, r, want] of cases) {
    const got = mergeObj(b, l, r);
    assert.deepEqual(got, want, what);
    assert.deepEqual(Object.keys(got), Object.keys(want), what + ' (order)');
  }
});

test('test results merge three-way', () => {
  const R = (studentId, date, score) => ({ studentId, date, score });
  const a = R('s1', '2025-01-05', 3);
  const b = R('s2', '2025-01-03', 2);
  const cases = [
    ['both add: every distinct result once, by date, remote first on equal dates',
      [], [a, R('s3', '2025-01-03', 1)], [b, a], [b, R('s3', '2025-01-03', 1), a]],
    ['edited here, added there: the edit is not doubled',
      [a], [R('s1', '2025-01-05', 5)], [a, b], [b, R('s1', '2025-01-05', 5)]],
    ['deleted here, added there: the deleted one does not return',
      [a, b], [b], [a, b, R('s4', '2025-02-01', 1)], [b, R('s4', '2025-02-01', 1)]],
    ['no base: the union', undefined, [a], [b], [b, a]],
  ];
  for (const [what, bv, lv, rv, want] of cases) {
    const got = mergeObj(bv === undefined ? {} : { results: bv }, { results: lv, t: 1 }, { results: rv, t: 2 });
    assert.deepEqual(got.results, want, what);
  }
});

test('record rule: every tie-break and the order', () => {
  const s = (id, name, extra) => ({ id, name, ...extra });
  const cases = [
    ['changed remotely', [s('a', 'A')], [s('a', 'A')], [s('a', 'B')], [s('a', 'B')]],
    ['changed here', [s('a', 'A')], [s('a', 'C')], [s('a', 'A')], [s('a', 'C')]],
    ['changed alike, once', [s('a', 'A')], [s('a', 'D')], [s('a', 'D')], [s('a', 'D')]],
    ['deleted here, untouched there', [s('a', 'A')], [], [s('a', 'A')], []],
    ['deleted here, edited there', [s('a', 'A')], [], [s('a', 'E')], [s('a', 'E')]],
    ['edited here, deleted there', [s('a', 'A')], [s('a', 'E')], [], [s('a', 'E')]],
    ['deleted on both', [s('a', 'A')], [], [], []],
    ['added on both: this device first', [], [s('l', 'L')], [s('r', 'R')], [s('l', 'L'), s('r', 'R')]],
    ['different fields of one record', [s('a', 'A', { t: 1 })], [s('a', 'X', { t: 1 })], [s('a', 'A', { t: 2 })], [s('a', 'X', { t: 2 })]],
    ['no base: union of fields, this device on a difference', undefined,
      [s('a', 'L', { x: 1 })], [s('a', 'R', { y: 2 })], [s('a', 'L', { x: 1, y: 2 })]],
    ['no id, empty id, not an object: gone', [], [{ name: 'x' }, { id: '', n: 1 }, 5, null, s('a', 'A')], ['q'], [s('a', 'A')]],
    ['duplicate id: first place, last value', [], [s('a', 'first'), s('b', 'B'), s('a', 'last')], [], [s('a', 'last'), s('b', 'B')]],
    ['remote-only records follow in remote order', [], [s('b', 'B')], [s('z', 'Z'), s('b', 'B'), s('y', 'Y')],
      [s('b', 'B'), s('z', 'Z'), s('y', 'Y')]],
  ];
  for (const [what, b, l, r, want] of cases) assert.deepEqual(mergeList(b, l, r), want, what);
});

test('document rule: lists, settings, demo and the payment requisites', () => {
  const base = { v: 2, demo: false, lastBackup: '2025-01-01', teacher: { name: 'И', tgAuto: { soon: 15, pay: true }, pay: { bank: 'Т', card: '1' } } };
  const local = { ...base, lastBackup: '2025-02-01', teacher: { name: 'И', tgAuto: { soon: 30, pay: true }, pay: { bank: 'Т', card: '2' } } };
  const remote = { ...base, lastBackup: '2025-03-01', teacher: { name: 'И', tgAuto: { soon: 15, pay: false }, pay: { bank: 'С', card: '1' } } };
  const got = merge3(base, local, remote);
  assert.deepEqual(got.teacher.tgAuto, { soon: 30, pay: false }, 'nested settings merge by field');
  assert.deepEqual(got.teacher.pay, { bank: 'Т', card: '2' }, 'requisites stay one value: this device');
  assert.equal(got.lastBackup, '2025-02-01', 'a scalar conflict goes to this device');
  for (const name of SYNC_LISTS) assert.deepEqual(got[name], [], name + ' is present');
  assert.equal(SYNC_LISTS.length, 23);

  const one = merge3(base, { ...base, teacher: { ...base.teacher, pay: { bank: 'Т', card: '1', note: 'x' } } }, remote);
  assert.deepEqual(one.teacher.pay, { bank: 'Т', card: '1', note: 'x' }, 'requisites changed on both: this device whole');
  const onlyRemote = merge3(base, base, remote);
  assert.deepEqual(onlyRemote.teacher.pay, remote.teacher.pay);

  // A parsed document may hold "__proto__" as a key: it stays data, and no prototype changes.
  const odd = JSON.parse('{"v":2,"__proto__":{"polluted":1},"students":[{"id":"a","__proto__":{"x":1}}]}');
  const m = merge3(undefined, odd, { v: 2 });
  assert.equal(({}).polluted, undefined);
  assert.equal(stable(m.students[0]), '{"__proto__":{"x":1},"id":"a"}');
});

// A journal of a few collections with records a side may edit, delete or add.
function randomJournal(r, n) {
  const d = { v: 2, teacher: { name: 'И', dur: 60 } };
  d.students = [];
  d.lessons = [];
  for (let i = 0; i < n; i++) d.students.push({ id: 's' + i, name: 'S' + i, phone: String(r.int(0, 9)) });
  for (let i = 0; i < n * 3; i++) d.lessons.push({ id: 'l' + i, studentId: 's' + r.int(0, n - 1), date: '2025-01-0' + r.int(1, 9), note: '' });
  return d;
}

// Applies random edits to the records whose ids `mine` accepts; returns the edited copy.
function edit(r, doc, mine, tag) {
  const d = structuredClone(doc);
  for (const name of ['students', 'lessons']) {
    const kept = [];
    for (const rec of d[name]) {
      if (!mine(rec.id)) {
        kept.push(rec);
        continue;
      }
      const roll = r.int(0, 9);
      if (roll === 0) continue; // deleted
      if (roll < 4) rec[name === 'students' ? 'phone' : 'note'] = tag + r.int(0, 99);
      if (roll === 4) rec.extra = null; // no change in substance
      kept.push(rec);
    }
    for (let i = r.int(0, 3); i > 0; i--) kept.push({ id: `${tag}${name}${i}`, studentId: 's0', note: tag });
    d[name] = kept;
  }
  return d;
}

const byId = (list) => Object.fromEntries(list.map((x) => [x.id, stable(x)]));

test('edits of different records on two devices all survive (random)', () => {
  const r = makeRng(11);
  for (let round = 0; round < 200; round++) {
    const base = randomJournal(r, r.int(1, 8));
    const split = (id) => (id.charCodeAt(id.length - 1) + round) % 2 === 0;
    const local = edit(r, base, split, 'L');
    const remote = edit(r, base, (id) => !split(id), 'R');
    const got = merge3(base, local, remote);
    for (const name of ['students', 'lessons']) {
      // Expected: each record as the side that owned it left it, plus both sides' additions.
      const want = {};
      for (const rec of local[name]) if (split(rec.id) || rec.id.startsWith('L')) want[rec.id] = stable(rec);
      for (const rec of remote[name]) if (!split(rec.id) || rec.id.startsWith('R')) want[rec.id] = stable(rec);
      for (const rec of base[name]) {
        const owner = split(rec.id) ? local : remote;
        if (!owner[name].some((x) => x.id === rec.id)) delete want[rec.id];
      }
      assert.deepEqual(byId(got[name]), want, `round ${round}, ${name}`);
    }
  }
});

test('a side that changed nothing gives way; both changing alike is one change (random)', () => {
  const r = makeRng(12);
  for (let round = 0; round < 200; round++) {
    const base = randomJournal(r, r.int(1, 6));
    const changed = edit(r, base, () => true, 'X');
    const full = (d) => Object.fromEntries(SYNC_LISTS.map((k) => [k, d[k] || []]));
    assert.ok(same(merge3(base, changed, base), { ...changed, ...full(changed) }), 'only here');
    assert.ok(same(merge3(base, base, changed), { ...changed, ...full(changed) }), 'only there');
    assert.ok(same(merge3(base, changed, structuredClone(changed)), { ...changed, ...full(changed) }), 'alike');
  }
});
