import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  payPresets, amountFor, lessonsFor, afterText, recordPayment, recordedText, deletePayment, monthPayments, monthMoney,
  debtors, dueToPay, lastMethod, lastTerm, neediest, studentPayments,
} from '../../src/core/money/payments.js';
import { qrDefaults, qrCaption, qrFileName } from '../../src/core/money/payqr.js';
import { balance } from '../../src/core/money/balance.js';
import { mutating } from '../../src/core/document/derived.js';
import { blank } from '../../src/core/document/schema.js';

let seq = 0;
const env = { now: Date.UTC(2025, 2, 5, 9), random: (k) => Uint8Array.from({ length: k }, () => (seq++ * 29) % 252), today: '2025-03-05' };
const student = (id, extra) => ({ id, name: `${id} Лебедева`, subject: '', parent: '', rate: 1500, start: 0, billing: 'lesson', archived: false, ...extra });
let n = 0;
const pay = (studentId, extra) => ({ id: `p${n++}`, studentId, date: '2025-03-01', lessons: 4, amount: 6000, method: 'Карта', note: '', ...extra });
const done = (studentId, date = '2025-03-03', extra) => ({ id: `l${n++}`, studentId, date, time: '10:00', dur: 60, status: 'done', noshow: false, note: '', ...extra });

function journal(students, payments = [], lessons = []) {
  const db = blank();
  Object.assign(db, { students, payments, lessons });
  return db;
}

test('suggestions: close the debt, as last time, then packs of 1, 4 and 8', () => {
  const cases = [
    [{ start: -1.5 }, [], ['Закрыть долг · 2 урока', '1 урок', '4 урока', '8 уроков']],
    [{ start: -1 }, [pay('a', { lessons: 8, amount: 12000 })], ['Как в прошлый раз · 8 уроков за 12 000 ₽', '1 урок', '4 урока', '8 уроков']],
    [{ start: -8 }, [pay('a', { lessons: 4, amount: 5600 })], ['Закрыть долг · 4 урока', 'Как в прошлый раз · 4 урока за 5 600 ₽', '1 урок', '8 уроков']],
    [{ start: -0.5 }, [], ['Закрыть долг · 1 урок', '4 урока', '8 уроков']],
    [{}, [pay('a', { lessons: 2.5, amount: 3750, date: '2025-02-01' }), pay('a', { lessons: 1, amount: 1500, date: '2025-01-01' })], ['Как в прошлый раз · 2,5 урока за 3 750 ₽', '1 урок', '4 урока', '8 уроков']],
  ];
  for (const [extra, payments, labels] of cases) {
    const db = journal([student('a', extra)], payments);
    assert.deepEqual(payPresets(db, db.students[0]).map((p) => p.label.replace(/\u00a0/g, ' ')), labels, JSON.stringify(extra));
  }
  const db = journal([student('a', { start: -1.5 })]);
  assert.deepEqual(payPresets(db, db.students[0])[0], { label: 'Закрыть долг · 2 урока', lessons: 2, main: true });
});

test('lessons and roubles drive each other at the rate', () => {
  assert.equal(amountFor(1500, 3), 4500);
  assert.equal(lessonsFor(1500, 4000), 2.67);
  assert.equal(amountFor(1500, 2.67), 4005);
  assert.equal(lessonsFor(0, 4000), null, 'rate 0: the lessons stay as they were');
  assert.equal(amountFor(0, 3), 0);
  assert.equal(amountFor(1333, 0.75), 1000); // 999.75
});

test('the summary after the payment', () => {
  const cases = [
    [-1.5, 2, 'После оплаты: оплачено вперёд 0,5 урока — долг закрыт'],
    [-2, 2, 'После оплаты: баланс 0 — долг закрыт'],
    [-5, 2, 'После оплаты: долг 3 урока'],
    [1, 8, 'После оплаты: оплачено вперёд 9 уроков'],
    [0, 0, 'После оплаты: баланс 0'],
    [0.1, 0.2, 'После оплаты: оплачено вперёд 0,3 урока'],
  ];
  for (const [b, lessons, text] of cases) assert.equal(afterText(b, lessons), text, `${b} + ${lessons}`);
});

test('recording: rounded lessons and roubles, refusals, the feed and the message with the new balance', () => {
  const db = journal([student('a', { start: -1 })]);
  const refusals = [
    [{ lessons: 0, amount: 100 }, 'Укажите количество уроков или сумму'],
    [{ lessons: 0.004, amount: 100 }, 'Укажите количество уроков или сумму'],
    [{ lessons: 'abc', amount: 100 }, 'Укажите количество уроков или сумму'],
    // the field allows 0.25 to 100; the rule holds whatever reaches it
    [{ lessons: 0.24, amount: 100 }, 'Проверьте число уроков'],
    [{ lessons: 100.01, amount: 100 }, 'Проверьте число уроков'],
    [{ lessons: 1e6, amount: 100 }, 'Проверьте число уроков'],
    [{ lessons: -2, amount: 100 }, 'Количество уроков не может быть отрицательным'],
    [{ lessons: 'два', amount: 100 }, 'Укажите количество уроков или сумму'],
    [{ lessons: 2, amount: '' }, 'Укажите сумму'],
    [{ lessons: 2, amount: -1 }, 'Сумма не может быть отрицательной'],
    [{ lessons: 2, amount: '-1500' }, 'Сумма не может быть отрицательной'],
    [{ lessons: 2, amount: 'много' }, 'Укажите сумму'],
    [{ lessons: 2, amount: '2e7' }, 'Сумма — не больше 10 000 000 ₽'],
    [{ lessons: -0.33, amount: '-500' }, 'Сумма не может быть отрицательной'], // the lessons follow a sum typed below zero
  ];
  for (const [f, error] of refusals) {
    assert.equal(recordPayment(db, { studentId: 'a', method: 'СБП', ...f }, env).error, error, JSON.stringify(f));
  }
  assert.equal(db.payments.length, 0, 'nothing written');
  const typed = recordPayment(structuredClone(db), { studentId: 'a', method: 'СБП', lessons: '2,5', amount: '3 750' }, env);
  assert.deepEqual([typed.lessons, typed.amount], [2.5, 3750], 'as typed: a decimal comma, blanks between digits');
  for (const lessons of [0.25, 100]) {
    const ok = recordPayment(structuredClone(db), { studentId: 'a', method: 'СБП', lessons, amount: 100 }, env);
    assert.equal(ok.lessons, lessons, 'the ends of the range are allowed');
  }
  const p = mutating(db, (d) => recordPayment(d, { studentId: 'a', lessons: 2.666, amount: 3999.5, method: 'СБП', date: '', note: '  за март ', term: 30 }, env));
  assert.deepEqual([p.lessons, p.amount, p.date, p.method, p.note, p.exp], [2.67, 4000, '2025-03-05', 'СБП', 'за март', '2025-04-04']);
  assert.equal(db.feed[0].text, 'Оплата: a Лебедева — 4\u00a0000\u00a0₽ (2,67 урока)');
  assert.equal(db.feed[0].kind, 'pay');
  assert.equal(recordedText(db, p), 'Оплата записана: +2,67 урока. a Лебедева: на балансе 1,67 урока');
  assert.equal(lastMethod(db, 'a'), 'СБП');
  assert.equal(lastTerm(db, 'a'), 30);
  assert.equal(recordPayment(db, { studentId: 'nobody', lessons: 1, amount: 1 }, env).error, 'Выберите ученика');
});

test('deleting a payment takes its burnt-pack corrections with it', () => {
  const db = journal([student('a')], [
    pay('a', { id: 'pack', lessons: 8, amount: 12000, exp: '2025-02-28', expDone: 1 }),
    pay('a', { id: 'burnt', lessons: -3, amount: 0, method: 'Абонемент', burn: 'pack' }),
    pay('a', { id: 'other', lessons: 4, amount: 6000 }),
  ]);
  assert.equal(balance(db, db.students[0]), 9);
  assert.equal(mutating(db, (d) => deletePayment(d, 'pack')), 2);
  assert.deepEqual(db.payments.map((p) => p.id), ['other']);
  assert.equal(balance(db, db.students[0]), 4, 'not 1: the correction went with its pack');
});

test('the month: payments newest first without corrections; money received, earned, owed, ahead', () => {
  const db = journal([
    student('a', { rate: 1000, start: -2 }),
    student('b', { rate: 2000, start: 3 }),
    student('c', { rate: 1500, start: 0.5 }),
    student('d', { rate: 1000, start: -5, archived: true }),
  ], [
    pay('a', { id: 'x1', date: '2025-03-02', lessons: 1, amount: 1000 }),
    pay('b', { id: 'x2', date: '2025-03-10', lessons: 1, amount: 2000 }),
    pay('b', { id: 'x0', date: '2025-03-10', lessons: 1, amount: 0, method: 'Бонус' }),
    pay('a', { id: 'x3', date: '2025-02-28', lessons: 1, amount: 1000 }),
    pay('a', { id: 'x4', date: '2025-03-20', lessons: -1, amount: 0, burn: 'x3' }),
    pay('ghost', { id: 'x5', date: '2025-03-03', lessons: 1, amount: 500 }),
  ], [
    done('a', '2025-03-03'),
    done('a', '2025-03-04', { status: 'missed', noshow: true }),
    done('b', '2025-03-05', { status: 'missed' }), // excused: earns nothing
    done('b', '2025-02-27'),
  ]);
  assert.deepEqual(monthPayments(db, '2025-03').map((p) => p.id), ['x2', 'x0', 'x1']);
  // a: −2 + 1 + 1 − 1 − 2 = −3 → owes 3000; b: 3 + 2 − 1 = 4 → 8000 ahead; c: 0.5 → 750 ahead
  assert.deepEqual(monthMoney(db, '2025-03'), { received: 300000, earned: 200000, owed: 300000, ahead: 875000, owing: 1 }); // kopecks
  assert.deepEqual(debtors(db).map((x) => [x.s.id, x.b, x.rub]), [['a', -3, 300000]]); // kopecks
  assert.deepEqual(dueToPay(db).map((s) => s.id), ['c']);
  assert.equal(neediest(db).id, 'a');
  const mine = studentPayments(db, 'a');
  assert.deepEqual([mine.list.map((p) => p.id), mine.total], [['x1', 'x3'], 2000]);
});

test('a family counts once in the money owed and its debtors list', () => {
  const db = journal([
    student('a', { rate: 1000, start: -2, fam: 'f1' }),
    student('b', { rate: 2000, start: 0, fam: 'f1' }),
  ]);
  // the account is −2000 roubles: a sees −2 lessons, b −1; the debt is 2000, not 4000
  assert.equal(monthMoney(db, '2025-03').owed, 200000);
  assert.equal(debtors(db).length, 1);
});

test('the QR dialog proposes the debt or four lessons; its picture\'s caption and file name', () => {
  const db = journal([student('a', { start: -1.5, rate: 1800, subject: 'Английский' }), student('b', { rate: 1500 })]);
  assert.deepEqual(qrDefaults(db, db.students[0], '2025-03-05'), { sum: 2700, purpose: 'Оплата занятий (Английский): a Лебедева, март 2025' });
  assert.deepEqual(qrDefaults(db, db.students[1], '2025-12-31'), { sum: 6000, purpose: 'Оплата занятий: b Лебедева, декабрь 2025' });
  assert.deepEqual(qrCaption(2700, 'Аня').map((s) => s.replace(/\u00a0/g, ' ')), ['К оплате: 2 700 ₽', 'Аня']);
  assert.deepEqual(qrCaption(0, 'Аня'), ['Аня']);
  assert.equal(qrFileName('Аня "Ёлка" <1/2>: a*b?|c\\d', '2025-03-05'), 'QR оплата Аня _Ёлка_ _1_2__ a_b__c_d 2025-03-05.png');
});
