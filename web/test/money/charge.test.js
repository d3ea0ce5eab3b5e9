import { test } from 'node:test';
import assert from 'node:assert/strict';
import { units, charged, tariffCharge, groupCharge, lessonRub, rechargeBilling, rechargeGroup } from '../../src/core/money/charge.js';
import { rateAt, lessonEntry, entryShown } from '../../src/core/money/prices.js';
import { blank } from '../../src/core/document/schema.js';

test('which lessons take lessons from the balance, and how many', () => {
  const cases = [
    [{ status: 'done' }, true, 1],
    [{ status: 'done', date: '2099-01-01' }, true, 1], // marked done ahead of its day
    [{ status: 'missed', noshow: false }, false, 1],
    [{ status: 'missed', noshow: true, charge: 0.75 }, true, 0.75],
    [{ status: 'planned', noshow: true }, false, 1],
    [{ status: 'done', charge: 0 }, true, 0],
    [{ status: 'done', charge: 2 }, true, 2],
  ];
  for (const [l, isCharged, n] of cases) {
    assert.equal(charged(l), isCharged, JSON.stringify(l));
    assert.equal(units(l), n, JSON.stringify(l));
  }
});

test('individual lessons: by the lesson, by the hour, at a tariff', () => {
  const byLesson = { rate: 1500, billing: 'lesson' };
  const byHour = { rate: 1800, billing: 'hour' };
  const free = { rate: 0, billing: 'lesson' };
  const freeByHour = { rate: 0, billing: 'hour' };
  const trial = { id: 't', name: 'Пробный', price: 500 };
  const exam = { id: 'x', name: 'Пробник ЕГЭ', price: 2500 };
  const unpriced = { id: 'p', name: 'Физика', price: 0, dur: 60 };
  const cases = [
    [byLesson, undefined, 60, 1],
    [byLesson, undefined, 90, 1],
    [byHour, undefined, 45, 0.75],
    [byHour, undefined, 50, 50 / 60], // not rounded: three of them make 2.5
    [byHour, undefined, 90, 1.5],
    [byLesson, trial, 60, 0.33],
    [byHour, trial, 45, 0.28], // a tariff is priced per lesson whatever the billing: 500 ÷ 1800
    [byLesson, exam, 60, 1.67],
    [free, trial, 60, 1],
    [freeByHour, trial, 90, 1],
    [byHour, unpriced, 45, 0.75], // an extra subject without a price is billed like the main one
    [byLesson, unpriced, 45, 1],
  ];
  for (const [s, entry, dur, want] of cases) assert.equal(tariffCharge(s, entry, dur), want, `${JSON.stringify(s)} ${entry && entry.name} ${dur}`);
});

test('group lessons: each participant by his own price', () => {
  const g = { rate: 900 };
  const cases = [
    [{ rate: 1800, billing: 'lesson' }, g, 60, 0.5],
    [{ rate: 1800, billing: 'lesson' }, g, 90, 0.5],
    [{ rate: 1800, billing: 'hour' }, g, 90, 0.75],
    [{ rate: 1200, billing: 'lesson' }, g, 60, 0.75],
    [{ rate: 2700, billing: 'lesson' }, g, 60, 0.33],
    [{ rate: 0, billing: 'lesson' }, g, 60, 1],
    [{ rate: 0, billing: 'hour' }, g, 90, 1.5],
    [{ rate: 1800, billing: 'lesson' }, { rate: 0 }, 60, 1],
    [{ rate: 1800, billing: 'hour' }, { rate: 0 }, 45, 0.75],
    [{ rate: 1800, billing: 'lesson' }, undefined, 60, 1],
  ];
  for (const [s, grp, dur, want] of cases) assert.equal(groupCharge(s, grp, dur), want, `${JSON.stringify(s)} ${JSON.stringify(grp)} ${dur}`);
});

test('the price on a date', () => {
  const s = (rate, rates) => ({ rate, rates });
  const changes = [{ from: '2025-09-01', rate: 1800, prev: 1500, ok: 1 }, { from: '2026-01-01', rate: 2000, prev: 1800 }];
  const cases = [
    [s(1500), '2025-01-01', 1500],
    [s(undefined), '2025-01-01', 0],
    [s(1800, changes), '2025-08-31', 1500], // before every change: the first one's previous price
    [s(1800, changes), '2025-09-01', 1800],
    [s(1800, changes), '2026-01-01', 2000], // the last change is not applied yet: its own price
    [s(1900, [{ from: '2025-09-01', rate: 1800, prev: 1500, ok: 1 }]), '2025-10-01', 1900], // applied last change: the current price, corrected by hand
    [s(1800, [changes[1], changes[0]]), '2025-10-01', 1800], // in any order
  ];
  for (const [st, date, want] of cases) assert.equal(rateAt(st, date), want, `${JSON.stringify(st)} ${date}`);
});

test('money of a lesson', () => {
  const db = blank();
  db.students = [
    { id: 'a', rate: 1500, billing: 'lesson', tariffs: [{ id: 't', name: 'Пробный', price: 500 }], subjects: [{ id: 'p', name: 'Физика', price: 2000, dur: 90 }] },
    { id: 'h', rate: 1800, billing: 'hour' },
    { id: 'z', rate: 0, billing: 'lesson', tariffs: [{ id: 't', name: 'Пробный', price: 500 }] },
    { id: 'r', rate: 2000, rates: [{ from: '2025-09-01', rate: 2000, prev: 1500, ok: 1 }] },
  ];
  const cases = [
    [{ studentId: 'a', date: '2025-03-05' }, 1500],
    [{ studentId: 'a', date: '2025-03-05', tariff: 't', charge: 0.33 }, 500], // its price, not 0.33 × 1500 = 495
    [{ studentId: 'a', date: '2025-03-05', subj: 'p', charge: 1.33 }, 2000],
    [{ studentId: 'a', date: '2025-03-05', tariff: 't', charge: 1 }, 1500], // changed by hand: priced at the rate
    [{ studentId: 'a', date: '2025-03-05', tariff: 'gone', charge: 0.5 }, 750],
    [{ studentId: 'a', date: '2025-03-05', gid: 'g', tariff: 't', charge: 0.33 }, 495], // group lessons have no tariff
    [{ studentId: 'h', date: '2025-03-05', charge: 0.75 }, 1350],
    [{ studentId: 'z', date: '2025-03-05', tariff: 't', charge: 1 }, 500], // a tariff earns its price at rate 0 too
    [{ studentId: 'z', date: '2025-03-05' }, 0],
    [{ studentId: 'r', date: '2025-08-01' }, 1500], // a price change never rewrites past income
    [{ studentId: 'r', date: '2025-09-01' }, 2000],
    [{ studentId: 'nobody', date: '2025-03-05' }, 0],
  ];
  for (const [l, want] of cases) assert.equal(lessonRub(db, l), want * 100, JSON.stringify(l)); // kopecks
  assert.equal(lessonEntry(db.students[0], { tariff: 't', subj: 'p' }).name, 'Пробный', 'a tariff wins over a subject');
});

test('the price a choice of tariff or subject shows is what its lesson earns', () => {
  const db = blank();
  const s = {
    id: 'a', rate: 1500, billing: 'lesson',
    tariffs: [{ id: 't', name: 'Пробный', price: 500 }],
    subjects: [{ id: 'free', name: 'Физика', price: 0, dur: 60 }, { id: 'p', name: 'Химия', price: 2000, dur: 60 }],
  };
  db.students = [s];
  const cases = [
    // [entry, shown]
    [undefined, 1500],
    [s.tariffs[0], 500],
    [s.subjects[0], 1500], // no price of its own: charged at the main price, so shown at it
    [s.subjects[1], 2000],
  ];
  for (const [entry, shown] of cases) {
    assert.equal(entryShown(s, entry), shown, entry ? entry.name : 'main');
    const lesson = { studentId: 'a', date: '2025-03-05', dur: 60, tariff: entry && entry.id === 't' ? 't' : undefined, subj: entry && entry.id !== 't' ? entry.id : undefined };
    lesson.charge = tariffCharge(s, lessonEntry(s, lesson), 60);
    assert.equal(lessonRub(db, lesson), shown * 100, (entry ? entry.name : 'main') + ' earns what it shows');
  }
});

test('re-pricing planned lessons after a billing switch and after a group is saved', () => {
  const db = blank();
  const s = { id: 'a', rate: 1800, billing: 'hour', tariffs: [{ id: 't', name: 'Пробный', price: 900 }], subjects: [{ id: 'p', name: 'Физика', price: 0, dur: 45 }] };
  db.students = [s, { id: 'b', rate: 900, billing: 'lesson' }];
  const mk = (id, extra) => ({ id, studentId: 'a', date: '2026-03-05', time: '10:00', dur: 45, status: 'planned', charge: 1, ...extra });
  db.lessons = [
    mk('plain'), mk('hand', { charge: 2 }), mk('done', { status: 'done' }), mk('tariff', { tariff: 't', charge: 0.5 }),
    mk('unpriced', { subj: 'p' }), mk('gone', { tariff: 'deleted' }), mk('group', { gid: 'g' }),
  ];
  rechargeBilling(db, s);
  assert.deepEqual(db.lessons.map((l) => [l.id, l.charge]), [
    ['plain', 0.75], ['hand', 0.75], ['done', 1], ['tariff', 0.5], ['unpriced', 0.75], ['gone', 0.75], ['group', 1],
  ]);

  const g = { id: 'g', rate: 900 };
  db.lessons = [
    { id: 'past', studentId: 'a', gid: 'g', date: '2026-03-04', time: '10:00', dur: 90, status: 'planned', charge: 1 },
    { id: 'today-a', studentId: 'a', gid: 'g', date: '2026-03-05', time: '10:00', dur: 90, status: 'planned', charge: 1 },
    { id: 'today-b', studentId: 'b', gid: 'g', date: '2026-03-05', time: '10:00', dur: 90, status: 'planned', charge: 0.5 },
    { id: 'done', studentId: 'b', gid: 'g', date: '2026-03-06', time: '10:00', dur: 90, status: 'done', charge: 0.5 },
    { id: 'other', studentId: 'b', gid: 'h', date: '2026-03-06', time: '10:00', dur: 90, status: 'planned', charge: 0.5 },
  ];
  rechargeGroup(db, g, '2026-03-05');
  assert.deepEqual(db.lessons.map((l) => [l.id, l.charge]), [['past', 1], ['today-a', 0.75], ['today-b', 1], ['done', 0.5], ['other', 0.5]]);
});
