import { test } from 'node:test';
import assert from 'node:assert/strict';
import { syncOutcome, foldLocal, bigLoss } from '../../src/core/sync/sync-rules.js';
import { migrate } from '../../src/core/document/migrate.js';
import { blank } from '../../src/core/document/schema.js';
import { same } from '../../src/core/sync/merge.js';

const mig = (d) => migrate(d, { today: '2025-06-30', now: Date.UTC(2025, 5, 30) });
const journal = (students, extra = {}) => mig({ ...blank(), students: students.map((id) => ({ id, name: 'У ' + id })), ...extra });
const names = (d) => d.students.map((s) => s.id);

test('which journals take part in a cycle', () => {
  const base = journal(['a', 'b']);
  const local = journal(['a', 'b', 'l']);
  const remote = journal(['a', 'r']);
  const cases = [
    ['server empty: this journal goes up', { remote: null, remoteRev: 0, lastRev: 0 }, ['a', 'b', 'l'], true, false],
    ['unchanged server with a base: this journal stays', { remote: journal(['a', 'b']), remoteRev: 4, lastRev: 4 }, ['a', 'b', 'l'], true, false],
    ['newer server: three-way merge', { remote, remoteRev: 5, lastRev: 4 }, ['a', 'l', 'r'], true, false],
    ['no base: every record of both is kept', { remote, remoteRev: 5, lastRev: 4, base: null }, ['a', 'b', 'l', 'r'], true, false],
    ['server went back in time: no base, and said so', { remote, remoteRev: 2, lastRev: 4 }, ['a', 'b', 'l', 'r'], true, true],
    ['result equal to the server: nothing to upload', { remote: journal(['a', 'b', 'l']), remoteRev: 5, lastRev: 4 }, ['a', 'b', 'l'], false, false],
  ];
  for (const [what, args, want, upload, rewound] of cases) {
    const got = syncOutcome({ base, local, mig, ...args });
    assert.deepEqual(names(got.result), want, what);
    assert.equal(got.upload, upload, what + ' (upload)');
    assert.equal(got.rewound, rewound, what + ' (rewound)');
  }
});

test('the example journal gives way only without a base; with one its edits are merged like any', () => {
  const demoLocal = journal(['d1', 'd2', 'mine'], { demo: true });
  const remote = journal(['d1', 'r']);
  const got = syncOutcome({ base: null, local: demoLocal, remote, remoteRev: 3, lastRev: 0, mig });
  assert.deepEqual(names(got.result), ['d1', 'r'], 'no base: the remote journal');
  assert.equal(got.result.demo, false);
  assert.equal(got.upload, false);

  const base = journal(['d1', 'd2'], { demo: true });
  const cases = [
    ['unchanged server: the edits stay and go up', { remote: base, remoteRev: 3, lastRev: 3 }, ['d1', 'd2', 'mine'], true],
    ['newer server: three-way merge', { remote: journal(['d1', 'd2', 'r'], { demo: true }), remoteRev: 4, lastRev: 3 }, ['d1', 'd2', 'mine', 'r'], true],
    ['server went back: every record of both', { remote: journal(['d1', 'r'], { demo: true }), remoteRev: 1, lastRev: 3 }, ['d1', 'd2', 'mine', 'r'], true],
  ];
  for (const [what, args, want, upload] of cases) {
    const r = syncOutcome({ base, local: demoLocal, mig, ...args });
    assert.deepEqual(names(r.result), want, what);
    assert.equal(r.upload, upload, what + ' (upload)');
  }
  const cleared = syncOutcome({ base, local: demoLocal, remote: journal(['d1', 'd2']), remoteRev: 4, lastRev: 3, mig });
  assert.equal(cleared.result.demo, false, 'a real remote journal clears the mark');
  const merged = syncOutcome({ base: null, local: journal(['x']), remote: { ...journal(['y']), demo: false }, remoteRev: 1, lastRev: 0, mig });
  assert.equal(merged.result.demo, false);
});

test('the second merge keeps what was edited during the cycle', () => {
  const start = journal(['a']);
  const merged = journal(['a', 'r']);
  assert.equal(foldLocal(start, structuredClone(start), merged, mig), merged, 'nothing edited: the result itself');
  const now = journal(['a', 'n']);
  assert.deepEqual(names(foldLocal(start, now, merged, mig)), ['a', 'n', 'r']);
  const edited = structuredClone(start);
  edited.students[0].name = 'новое';
  const got = foldLocal(start, edited, merged, mig);
  assert.equal(got.students[0].name, 'новое');
  assert.ok(!same(got, merged));
});

test('an upload that removes more than half of the students or payments is caught', () => {
  const pay = (ids) => ids.map((id) => ({ id, studentId: 'a', date: '2025-01-01', amount: 100 }));
  const base = journal(['a', 'b', 'c', 'd'], { payments: pay(['p1', 'p2']) });
  const cases = [
    ['half is not more than half', journal(['a', 'b'], { payments: pay(['p2']) }), null],
    ['three of four students', journal(['a'], { payments: pay(['p1', 'p2']) }), { students: { had: 4, left: 1 } }],
    ['payments too', journal(['a', 'b', 'c', 'd'], { payments: [] }), { payments: { had: 2, left: 0 } }],
    ['new records do not hide a loss', journal(['a', 'x', 'y', 'z'], { payments: pay(['p1', 'p2']) }), { students: { had: 4, left: 1 } }],
  ];
  for (const [what, result, want] of cases) assert.deepEqual(bigLoss(base, result), want, what);
  assert.equal(bigLoss(null, journal([])), null, 'no base: nothing to compare with');
});
