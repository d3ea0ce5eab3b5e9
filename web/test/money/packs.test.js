import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  packsOf, packNow, packText, packExpired, packSoon, packBurn, packKeep, packExtend, packTick, packTickDue, packReminder, burnId,
} from '../../src/core/money/packs.js';
import { balance } from '../../src/core/money/balance.js';
import { monthPayments, deletePayment } from '../../src/core/money/payments.js';
import { weeklyText } from '../../src/core/money/summaries.js';
import { merge3 } from '../../src/core/sync/merge.js';
import { migrate } from '../../src/core/document/migrate.js';
import { mutating } from '../../src/core/document/derived.js';
import { blank } from '../../src/core/document/schema.js';

let seq = 0;
const env = (today) => ({ today, now: Date.UTC(2025, 3, 1, 9), random: (k) => Uint8Array.from({ length: k }, () => (seq++ * 37) % 251) });
const clone = (v) => JSON.parse(JSON.stringify(v));

// A pack of 8 lessons for 30 days paid on 1 March, five lessons conducted by 31 March.
function journal() {
  const db = blank();
  db.students = [{ id: 'a', name: 'Маша Иванова', rate: 1500, parent: '' }, { id: 'b', name: 'Артём Ким', rate: 1800, parent: 'Ольга' }];
  db.payments = [{ id: 'p1', studentId: 'a', date: '2025-03-01', lessons: 8, amount: 12000, method: 'СБП', note: '', exp: '2025-03-31' }];
  db.lessons = ['03', '10', '17', '24', '31'].map((d, i) => ({ id: `l${i}`, studentId: 'a', date: `2025-03-${d}`, time: '16:00', dur: 60, status: 'done', noshow: false, note: '' }));
  return db;
}

test('a pack of 8 for 30 days with 5 lessons: 3 left, shown on 1 April, burnt by "Сгорают"', () => {
  const db = journal();
  const s = db.students[0];
  assert.deepEqual(packsOf(db, s).map((x) => [x.p.id, x.end, x.left]), [['p1', '2025-03-31', 3]]);
  assert.equal(packText(packNow(db, s, '2025-03-25')).replace(/\u00a0/g, ' '), 'Абонемент до 31 марта: осталось 3 урока');
  assert.equal(packExpired(db, '2025-03-31').length, 0, 'on its last day it is still in force');
  const expired = packExpired(db, '2025-04-01');
  assert.deepEqual(expired.map((x) => [x.s.id, x.p.id, x.end, x.left]), [['a', 'p1', '2025-03-31', 3]]);
  assert.equal(packNow(db, s, '2025-04-01'), undefined);

  assert.equal(balance(db, s), 3);
  const c = mutating(db, (d) => packBurn(d, s, d.payments[0], 3, env('2025-04-01')));
  assert.deepEqual({ ...c }, {
    id: 'burn-p1', studentId: 'a', date: '2025-04-01', lessons: -3, amount: 0, method: 'Абонемент',
    note: 'Срок абонемента от 1 марта истёк: сгорело 3 урока', burn: 'p1',
  });
  assert.equal(balance(db, s), 0, 'the balance drops by 3');
  assert.equal(db.payments[0].expDone, 1);
  assert.equal(db.feed[0].text, 'Маша Иванова: срок абонемента истёк, сгорело 3 урока');
  assert.deepEqual(monthPayments(db, '2025-04'), [], 'the correction is not among the month\'s payments');
  assert.equal(packExpired(db, '2025-04-01').length, 0);
  assert.equal(packsOf(db, s)[0].left, 0);

  // a second press (or another device's burn already merged) writes no second correction
  mutating(db, (d) => packBurn(d, s, d.payments[0], 3, env('2025-04-02')));
  assert.equal(db.payments.filter((p) => p.burn).length, 1);
  // deleting the pack takes its correction with it
  mutating(db, (d) => deletePayment(d, 'p1'));
  assert.equal(db.payments.length, 0);
});

test('two journals that both burnt the same pack keep one correction after the merge', () => {
  const base = migrate(journal(), { today: '2025-04-01', now: Date.UTC(2025, 3, 1) });
  const here = clone(base);
  const there = clone(base);
  packBurn(here, here.students[0], here.payments[0], 3, env('2025-04-01'));
  packBurn(there, there.students[0], there.payments[0], 3, env('2025-04-02'));
  const merged = migrate(merge3(base, here, there), { today: '2025-04-02', now: Date.UTC(2025, 3, 2) });
  assert.deepEqual(merged.payments.filter((p) => p.burn).map((p) => [p.id, p.lessons]), [[burnId('p1'), -3]]);
  assert.equal(balance(merged, merged.students[0]), 0);
});

test('two packs: the older first, and once it has expired the newer one', () => {
  const db = journal();
  const s = db.students[0];
  db.payments[0].lessons = 4; // 1 to 31 March
  db.payments.push({ id: 'p2', studentId: 'a', date: '2025-03-20', lessons: 8, amount: 12000, method: 'СБП', note: '', exp: '2025-04-19' });
  db.lessons = ['03-03', '03-10', '04-07', '04-14'].map((d, i) => ({ id: `m${i}`, studentId: 'a', date: `2025-${d}`, time: '16:00', dur: 60, status: 'done', noshow: false, note: '' }));
  // March takes two from the older; April's lessons are after its end: they take from the newer
  assert.deepEqual(packsOf(db, s).map((x) => [x.p.id, x.left]), [['p1', 2], ['p2', 6]]);
  mutating(db, (d) => packKeep(d, d.payments[0]));
  assert.deepEqual(packsOf(db, s).map((x) => [x.p.id, x.left]), [['p1', 0], ['p2', 8]], 'kept lessons stay valid after the end');
  db.payments[0].extOk = undefined;
  db.payments[0].expDone = undefined;
  assert.equal(mutating(db, (d) => packExtend(d, d.payments[0], '2025-04-01')), '2025-04-15');
  assert.deepEqual(packsOf(db, s).map((x) => [x.p.id, x.end, x.left]), [['p1', '2025-04-15', 0], ['p2', '2025-04-19', 8]]);
  // lessons paid before the journal are taken before any pack
  mutating(db, (d) => {
    d.students[0].start = 1;
  });
  assert.deepEqual(packsOf(db, s).map((x) => x.left), [1, 8]);
});

test('the rule after the term: ask, burn (waiting for unmarked lessons), keep; never in the example', () => {
  const db = journal();
  assert.deepEqual(packTickDue(db, '2025-04-01'), [], 'ask is the default');
  db.teacher.packRule = 'burn';
  db.lessons.push({ id: 'open', studentId: 'a', date: '2025-03-28', time: '16:00', dur: 60, status: 'planned', noshow: false, note: '' });
  assert.deepEqual(packTickDue(db, '2025-04-01'), [], 'an unmarked lesson may still take from the pack');
  db.lessons.find((l) => l.id === 'open').status = 'done';
  db.demo = true;
  assert.equal(mutating(db, (d) => packTick(d, env('2025-04-01'))), 0);
  db.demo = false;
  assert.equal(mutating(db, (d) => packTick(d, env('2025-04-01'))), 1);
  assert.deepEqual(db.payments.filter((p) => p.burn).map((p) => p.lessons), [-2]);

  const kept = journal();
  kept.teacher.packRule = 'keep';
  assert.equal(mutating(kept, (d) => packTick(d, env('2025-04-01'))), 1);
  assert.deepEqual([kept.payments[0].expDone, kept.payments[0].extOk, kept.payments.length], [1, 1, 1]);
  assert.equal(balance(kept, kept.students[0]), 3);
});

test('packs ending within a week: the panel, the reminder and the weekly summary', () => {
  const db = journal();
  db.payments.push({ id: 'p2', studentId: 'b', date: '2025-03-20', lessons: 4, amount: 7200, method: 'СБП', note: '', exp: '2025-04-03' });
  assert.deepEqual(packSoon(db, '2025-03-27').map((x) => [x.s.id, x.pack.end, x.pack.left]), [['a', '2025-03-31', 3], ['b', '2025-04-03', 4]]);
  assert.deepEqual(packSoon(db, '2025-03-24').map((x) => x.s.id), ['a']);
  assert.deepEqual(packSoon(db, '2025-03-23').map((x) => x.s.id), []);
  const [a, b] = packSoon(db, '2025-03-27');
  assert.equal(packReminder(a.s, a.pack), 'Маша, здравствуйте! Напоминаю: абонемент действует до 31 марта, осталось 3 урока. Давайте подберём время, чтобы успеть.');
  assert.match(packReminder(b.s, b.pack), /^Здравствуйте! Напоминаю: абонемент действует до 3 апреля, осталось 4 урока\./);
  const week = weeklyText(db, Date.UTC(2025, 2, 27, 12), 'Europe/Moscow');
  assert.match(week.text, /Абонемент заканчивается: Маша Иванова, Артём Ким\./);
});

test('values from other devices and old files: a burn naming a gone payment, an end before the payment, lessons held to two decimals', () => {
  const db = journal();
  const s = db.students[0];
  db.payments.push({ id: 'orphan', studentId: 'a', date: '2025-04-01', lessons: -2, amount: 0, method: 'Абонемент', note: '', burn: 'gone' });
  // the correction still counts in the balance; the packs ignore a pack that is not there
  assert.deepEqual(packsOf(db, s).map((x) => [x.p.id, x.left]), [['p1', 3]]);
  assert.equal(balance(db, s), 1);
  // an end before the payment's own date: expired at once, every lesson paid before it still used
  db.payments.push({ id: 'p2', studentId: 'a', date: '2025-04-10', lessons: 4, amount: 6000, method: 'СБП', note: '', exp: '2025-04-01' });
  mutating(db, () => {});
  assert.deepEqual(packExpired(db, '2025-04-11').map((x) => [x.p.id, x.left]), [['p1', 3], ['p2', 4]]);
  // three lessons of a third each leave 7 of 8, as the balance says, not 7.01
  const d = journal();
  d.lessons = [1, 2, 3].map((i) => ({ id: `t${i}`, studentId: 'a', date: `2025-03-0${i}`, time: '10:00', dur: 20, status: 'done', charge: 1 / 3 }));
  assert.deepEqual(packsOf(d, d.students[0]).map((x) => x.left), [7]);
  assert.equal(balance(d, d.students[0]), 7);
});
