import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  rateNext, rateTick, dueRates, newPrice, pricePreview, priceChange, priceMessage, priceDoneText, PRICE_TEMPLATE,
} from '../../src/core/money/price-change.js';
import { rateAt } from '../../src/core/money/prices.js';
import { lessonRub, tariffCharge } from '../../src/core/money/charge.js';
import { stuNotes } from '../../src/core/money/student-notes.js';
import { blank } from '../../src/core/document/schema.js';
import { migrate } from '../../src/core/document/migrate.js';

const plain = (s) => s.replace(/\u00a0/g, ' ');
let seq = 0;
const env = (today) => ({ today, now: Date.UTC(2025, 7, 1), random: (k) => Uint8Array.from({ length: k }, () => (seq++ * 31) % 251) });

function journal() {
  const db = blank();
  db.students = [
    { id: 'a', name: 'Маша Иванова', rate: 1500, parent: '', tariffs: [{ id: 't', name: 'Пробный', price: 500 }] },
    { id: 'b', name: 'Артём Ким', rate: 1800, parent: 'Ольга Ким' },
    { id: 'z', name: 'Без Цены', rate: 0 },
    { id: 'x', name: 'Архив Архивов', rate: 1500, archived: true },
  ];
  const s = db.students[0];
  const L = (id, date, status, extra) => ({ id, studentId: 'a', date, time: '16:00', dur: 60, status, noshow: false, note: '', ...extra });
  db.lessons = [
    L('aug', '2025-08-20', 'done'),
    L('trialAug', '2025-08-21', 'done', { tariff: 't', charge: tariffCharge(s, s.tariffs[0], 60) }),
    L('sep', '2025-09-02', 'planned'),
    L('trialSep', '2025-09-04', 'planned', { tariff: 't', charge: tariffCharge(s, s.tariffs[0], 60) }),
    L('groupSep', '2025-09-05', 'planned', { gid: 'g', tariff: 't', charge: 0.5 }),
  ];
  return db;
}

test('a tariff of 500 at a rate of 1500 takes 0.33 lessons and earns its own price', () => {
  const db = journal();
  const trial = db.lessons.find((l) => l.id === 'trialAug');
  assert.equal(trial.charge, 0.33);
  // 1500 × 0.33 would be 495; the lesson earns the 500 its tariff says
  assert.equal(lessonRub(db, trial), 50000);
});

test('a price change from 1 September, entered in August, switches on the day and re-prices tariff lessons', () => {
  const db = journal();
  const out = priceChange(db, { date: '2025-09-01', how: 'set', amount: '2 000', ids: ['a'] }, env('2025-08-15'));
  assert.deepEqual(out.changed.map((x) => [x.s.id, x.old, x.price]), [['a', 1500, 2000]]);
  const s = db.students[0];
  assert.deepEqual(s.rates, [{ from: '2025-09-01', rate: 2000, prev: 1500 }]);
  assert.equal(s.rate, 1500, 'not before its day');
  assert.equal(rateNext(s, '2025-08-15').rate, 2000);
  assert.equal(plain(stuNotes(db, s, '2025-08-15')), 'С 1 сентября — 2 000 ₽.');
  assert.equal(priceDoneText('2025-09-01', 1), 'Новая цена с 1 сентября: учеников — 1');

  // before the day: August earns 1500, September's lessons 2000 already in the statistics
  const earned = (id) => lessonRub(db, db.lessons.find((l) => l.id === id)) / 100;
  assert.deepEqual([earned('aug'), earned('sep')], [1500, 2000]);
  assert.equal(rateTick(db, env('2025-08-31')), 0);

  db.demo = true;
  assert.equal(rateTick(db, env('2025-09-01')), 0, 'never in the example');
  db.demo = false;
  assert.equal(rateTick(db, env('2025-09-01')), 1);
  assert.equal(s.rate, 2000);
  assert.equal(s.rates[0].ok, 1);
  assert.equal(db.lessons.find((l) => l.id === 'trialSep').charge, 0.25, '500 ÷ 2000');
  assert.equal(db.lessons.find((l) => l.id === 'trialAug').charge, 0.33, 'past lessons keep theirs');
  assert.equal(db.lessons.find((l) => l.id === 'groupSep').charge, 0.5, 'group lessons have no tariff');
  assert.deepEqual([earned('aug'), earned('sep'), earned('trialSep')], [1500, 2000, 500]);
  assert.equal(plain(db.feed[0].text), 'Маша Иванова: новая стоимость урока 2 000 ₽ (была 1 500 ₽)');
  assert.equal(dueRates(db, '2025-12-01').length, 0, 'applied once');
  assert.equal(rateNext(s, '2025-09-01'), undefined);
});

test('a second change for the same date replaces the first; one for an earlier date drops the later', () => {
  const db = journal();
  const s = db.students[0];
  priceChange(db, { date: '2025-09-01', how: 'set', amount: '2000', ids: ['a'] }, env('2025-08-15'));
  priceChange(db, { date: '2025-09-01', how: 'set', amount: '2200', ids: ['a'] }, env('2025-08-15'));
  // the price before the date is still 1500: the replaced change is not taken for the old price
  assert.deepEqual(s.rates, [{ from: '2025-09-01', rate: 2200, prev: 1500 }]);
  assert.equal(rateAt(s, '2025-08-20'), 1500);
  priceChange(db, { date: '2025-10-01', how: 'add', amount: '300', ids: ['a'] }, env('2025-08-15'));
  assert.deepEqual(s.rates.map((c) => [c.from, c.rate, c.prev]), [['2025-09-01', 2200, 1500], ['2025-10-01', 2500, 2200]]);
  priceChange(db, { date: '2025-08-25', how: 'set', amount: '1700', ids: ['a'] }, env('2025-08-15'));
  assert.deepEqual(s.rates.map((c) => [c.from, c.rate, c.prev]), [['2025-08-25', 1700, 1500]]);

  // a change dated today or earlier is applied at once
  priceChange(db, { date: '2025-08-15', how: 'set', amount: '1600', ids: ['b'] }, env('2025-08-15'));
  assert.deepEqual([db.students[1].rate, db.students[1].rates[0].ok], [1600, 1]);
});

test('the new price: a set price, roubles or percent added, rounded to tens, never below 0', () => {
  const cases = [
    [1800, 'pct', '7', 1930], // 1926 to tens
    [1800, 'pct', '7 %', 1930],
    [1500, 'add', '250', 1750],
    [1500, 'add', '-2000', 0],
    [1500, 'set', '1 999 ₽', 2000],
    [1500, 'set', '', 1500],
    [1500, 'set', '0', 1500],
    [1500, 'pct', 'много', 1500],
    [1500, 'pct', '-10,5', 1340], // 1342.5
  ];
  for (const [old, how, amount, want] of cases) assert.equal(newPrice(old, how, amount), want, `${old} ${how} ${amount}`);
});

test('the dialog\'s students, its refusals and the messages', () => {
  const db = journal();
  assert.deepEqual(pricePreview(db, '2025-09-01', 'pct', '10').map((x) => [x.s.id, x.old, x.price]), [['a', 1500, 1650], ['b', 1800, 1980]]);
  assert.deepEqual(priceChange(db, { date: '', how: 'set', amount: '2000', ids: ['a'] }, env('2025-08-15')), { error: 'Укажите дату', field: 'date' });
  const none = { error: 'Цена не меняется — укажите новую цену и учеников', field: 'amount' };
  assert.deepEqual(priceChange(db, { date: '2025-09-01', how: 'set', amount: '', ids: ['a', 'b'] }, env('2025-08-15')), none);
  assert.deepEqual(priceChange(db, { date: '2025-09-01', how: 'set', amount: '2000', ids: [] }, env('2025-08-15')), none);
  assert.deepEqual(priceChange(db, { date: '2025-09-01', how: 'set', amount: '1500', ids: ['a'] }, env('2025-08-15')), none);
  assert.equal(db.students[0].rates, undefined, 'nothing written');

  const [a, b] = db.students;
  assert.equal(plain(priceMessage(PRICE_TEMPLATE, a, '2025-09-01', 1500, 2000)),
    'Маша, здравствуйте! С 1 сентября стоимость урока — 2 000 ₽ (сейчас 1 500 ₽). Уже оплаченные уроки остаются по прежней цене. Спасибо, что занимаетесь!');
  assert.equal(plain(priceMessage(PRICE_TEMPLATE, b, '2025-09-01', 1800, 1930)),
    'Здравствуйте! С 1 сентября стоимость урока — 1 930 ₽ (сейчас 1 800 ₽). Уже оплаченные уроки остаются по прежней цене. Спасибо, что занимаетесь!');
  assert.equal(priceMessage('{Имя}: <b>{новая}</b> {{дата}}', a, '2025-09-01', 1, 2), 'Маша: <b>2\u00a0₽</b> {1 сентября}');
});

test('values from other devices and old files get a defined reading', () => {
  const db = journal();
  const s = db.students[0];
  // a change written without the price before it: the lessons before it are not free
  s.rates = migrate({ v: 2, students: [{ id: 'a', rates: [{ from: '2025-09-01', rate: 2000 }] }] }, { today: '2025-08-01', now: 0 }).students[0].rates;
  assert.deepEqual(s.rates, [{ from: '2025-09-01', rate: 2000, prev: 0 }]);
  assert.equal(rateAt(s, '2025-08-20'), 2000);
  assert.equal(lessonRub(db, db.lessons[0]), 200000);
  // a change with a date that is not one is dropped by migration; one of a later date waits
  assert.equal(rateNext(s, '2025-08-01').from, '2025-09-01');
  assert.equal(rateNext({ rates: [{ from: 'завтра', rate: 5 }] }, '2025-08-01'), undefined);
});
