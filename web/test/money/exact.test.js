import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kop, priceKop, percentKop } from '../../src/core/money/exact.js';
import { hundredths } from '../../src/core/money/round.js';
import { lessonRub } from '../../src/core/money/charge.js';
import { monthMoney } from '../../src/core/money/payments.js';
import { rubK } from '../../src/core/text/words.js';
import { blank } from '../../src/core/document/schema.js';

const NB = '\u00a0';

test('roubles become whole kopecks through their decimal text', () => {
  const cases = [
    [19.99, 1999], // 19.99 × 100 is 1998.9999999999998 in binary
    [1.005, 101], // a half goes up
    [-1.005, -100], // towards positive infinity, as every rounding here
    [0.1 + 0.2, 30],
    [1500, 150000],
    [-0, 0],
  ];
  for (const [roubles, want] of cases) {
    assert.equal(hundredths(roubles), want, String(roubles));
    assert.equal(kop(roubles), want, String(roubles));
  }
  for (const v of [undefined, null, 'много', NaN, Infinity]) assert.equal(kop(v), 0, String(v));
  assert.equal(kop('1500'), 150000, 'a number kept as text');
});

test('a quantity of lessons at a rate is priced once, to the kopeck', () => {
  const cases = [
    [0.33, 1500, 49500],
    [50 / 60, 1800, 150000], // by the hour: 5/6 of a lesson, never 0.83 × 1800 = 1494
    [2.67, 1500, 400500],
    [1, 1999.99, 199999],
    [3, 0, 0],
    [3, undefined, 0],
    [NaN, 1500, 0],
  ];
  for (const [lessons, rate, want] of cases) assert.equal(priceKop(lessons, rate), want, `${lessons} × ${rate}`);
  assert.equal(percentKop(101000, 4), 4040);
  assert.equal(percentKop(12345, 6), 741); // 740.7
  assert.equal(rubK(150000), `1${NB}500\u00a0₽`);
  assert.equal(rubK(49950), `500\u00a0₽`); // whole roubles, halves up
  assert.equal(rubK(-49950), `-499\u00a0₽`);
});

// Thousands of lessons priced in fractions add up to the exact sum: the month's money equals the
// per-lesson prices summed in kopecks, and the tile shows their exact rouble figure.
test('a month of many fractional lessons adds up to the kopeck', () => {
  const db = blank();
  db.students = [
    { id: 'h', name: 'Часовик', rate: 1800, billing: 'hour' },
    { id: 't', name: 'Тарифный', rate: 1500, tariffs: [{ id: 'x', name: 'Пробный', price: 500 }] },
  ];
  for (let i = 0; i < 3000; i++) {
    const day = `2025-03-${String((i % 28) + 1).padStart(2, '0')}`;
    db.lessons.push({ id: `h${i}`, studentId: 'h', date: day, time: '10:00', dur: 50, status: 'done', charge: 50 / 60 });
    db.lessons.push({ id: `t${i}`, studentId: 't', date: day, time: '12:00', dur: 60, status: 'done', tariff: 'x', charge: 0.33 });
  }
  db.payments = [{ id: 'p', studentId: 'h', date: '2025-03-02', lessons: 1, amount: 0.1 + 0.2 }];
  const m = monthMoney(db, '2025-03');
  assert.equal(m.earned, 3000 * 150000 + 3000 * 50000);
  assert.equal(m.received, 30);
  assert.equal(lessonRub(db, db.lessons[0]) + lessonRub(db, db.lessons[1]), 200000);
});
