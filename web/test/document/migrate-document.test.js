// The version gate, the top-level keys and the tutor's settings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { migrate, NOT_JOURNAL, NEWER } from '../../src/core/document/migrate.js';
import { blank, COLLECTIONS, SCHEMA } from '../../src/core/document/schema.js';
import { teacherDefaults } from '../../src/core/document/teacher.js';

const ENV = { today: '2025-03-05', now: Date.UTC(2025, 2, 5, 9) };

test('version gate', () => {
  const cases = [
    [{ v: 2 }, 'ok'],
    [{ v: 1 }, 'ok'],
    [{ v: '2' }, 'ok'],
    [{ v: 1.5 }, 'ok'],
    [{}, NOT_JOURNAL],
    [{ v: 0 }, NOT_JOURNAL],
    [{ v: '' }, NOT_JOURNAL],
    [{ v: 'два' }, NOT_JOURNAL],
    [{ v: null }, NOT_JOURNAL],
    [{ v: true }, NOT_JOURNAL],
    [{ v: [2] }, NOT_JOURNAL],
    [[{ v: 2 }], NOT_JOURNAL],
    [null, NOT_JOURNAL],
    ['{"v":2}', NOT_JOURNAL],
    [2, NOT_JOURNAL],
    [{ v: 3 }, NEWER],
    [{ v: '3' }, NEWER],
    [{ v: 2.01 }, NEWER],
  ];
  for (const [input, want] of cases) {
    const label = JSON.stringify(input);
    if (want === 'ok') {
      assert.equal(migrate(input, ENV).v, SCHEMA, label);
      continue;
    }
    assert.throws(() => migrate(input, ENV), (e) => {
      assert.equal(e.message, want, label);
      assert.equal(e.newer === true, want === NEWER, `${label}: newer flag`);
      return true;
    });
  }
});

test('top-level keys: every collection, demo, lastBackup, unknown keys kept', () => {
  const out = migrate({ v: 1, demo: 1, lastBackup: '2025-1-1', extra: { keep: [1] }, security: { pin: 'h' }, lessons: 'oops' }, ENV);
  for (const k of COLLECTIONS) assert.ok(Array.isArray(out[k]), k);
  assert.equal(out.demo, true);
  assert.equal(out.lastBackup, null);
  assert.deepEqual(out.extra, { keep: [1] });
  assert.deepEqual(out.security, { pin: 'h' });
  assert.equal(migrate({ v: 2, lastBackup: '2025-01-01' }, ENV).lastBackup, '2025-01-01');
  assert.equal('security' in migrate({ v: 2 }, ENV), false);
});

test('blank() already has what migrate guarantees, in fresh objects', () => {
  const a = blank();
  assert.deepEqual(migrate(a, ENV), a);
  const b = blank();
  b.teacher.after.hw = false;
  b.teacher.tgAuto.soon = 5;
  b.teacher.pay.bic = '1';
  assert.deepEqual(blank().teacher, teacherDefaults());
  assert.equal(Object.keys(teacherDefaults()).length, 23);
});

test('teacher: a field whose type differs from its default takes the default', () => {
  const cases = [
    [{ dur: '60' }, { dur: 60 }],
    [{ dur: 45 }, { dur: 45 }],
    [{ remind: null }, { remind: 15 }],
    [{ pay: null }, { pay: null }], // null counts as an object; readers treat it as empty
    [{ pay: ['x'] }, { pay: ['x'] }],
    [{ after: 'yes' }, { after: { hw: true, rep: true, next: true } }],
    [{ evening: 'false' }, { evening: true }],
    [{ tax: 6 }, { tax: 'npd' }],
    [{ name: ['Анна'] }, { name: '' }],
    [{ link: 'javascript:alert(1)' }, { link: '' }],
    [{ board: ' https://board.example/x ' }, { board: 'https://board.example/x' }],
    [{ fallback: 'ftp://x' }, { fallback: '' }],
    [{ fallback: null }, { fallback: null }],
    [{ fallback: 'https://meet.example/1' }, { fallback: 'https://meet.example/1' }],
    [{ lessonTime: '17:00', goals: { income: 1 } }, { lessonTime: '17:00', goals: { income: 1 } }],
  ];
  for (const [input, want] of cases) {
    const t = migrate({ v: 2, teacher: input }, ENV).teacher;
    for (const [k, v] of Object.entries(want)) assert.deepEqual(t[k], v, `${JSON.stringify(input)} → ${k}`);
  }
  for (const bad of [null, [], 'учитель', 5]) assert.deepEqual(migrate({ v: 2, teacher: bad }, ENV).teacher, teacherDefaults());
});

test('teacher.tgAuto is rebuilt field by field', () => {
  const cases = [
    [{ soon: 20 }, { soon: 15 }],
    [{ soon: '30' }, { soon: 30 }],
    [{ soon: 0 }, { soon: 0 }],
    [{ soon: null }, { soon: 15 }],
    [{ soon: '' }, { soon: 15 }],
    [{ cancelHours: '24' }, { cancelHours: 24 }],
    [{ cancelHours: 3 }, { cancelHours: 12 }],
    [{ morning: '8:00' }, { morning: '08:00' }],
    [{ morning: '' }, { morning: '' }],
    [{ morning: '07:15' }, { morning: '07:15' }],
    [{ lessons: 0 }, { lessons: true }],
    [{ lessons: false }, { lessons: false }],
    [{ lateCharge: 'true' }, { lateCharge: false }],
    [{ lateCharge: true }, { lateCharge: true }],
  ];
  for (const [input, want] of cases) {
    const tg = migrate({ v: 2, teacher: { tgAuto: { ...input, junk: 1 } } }, ENV).teacher.tgAuto;
    assert.equal(Object.keys(tg).length, 13);
    for (const [k, v] of Object.entries(want)) assert.equal(tg[k], v, JSON.stringify(input));
  }
  assert.deepEqual(migrate({ v: 2, teacher: { tgAuto: null } }, ENV).teacher.tgAuto, teacherDefaults().tgAuto);
});

test('migrate needs today and now to repair with', () => {
  assert.throws(() => migrate({ v: 2 }), TypeError);
  assert.throws(() => migrate({ v: 2 }, { today: '5.3.2025', now: 0 }), TypeError);
});
