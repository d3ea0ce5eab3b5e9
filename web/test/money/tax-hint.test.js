import { test } from 'node:test';
import assert from 'node:assert/strict';
import { receivedNote } from '../../src/core/money/tax-hint.js';
import { monthPayments } from '../../src/core/money/payments.js';
import { taxCsv } from '../../src/core/money/taxcsv.js';
import { blank } from '../../src/core/document/schema.js';

test('the line under the money received follows the tutor\'s tax mode', () => {
  const cases = [
    ['npd', 30000, 'пришло оплат в марте · налог 4% — 1 200 ₽'],
    [undefined, 30000, 'пришло оплат в марте · налог 4% — 1 200 ₽'], // the journal's default
    ['something-newer', 1010, 'пришло оплат в марте · налог 4% — 40 ₽'], // 40,4 to whole roubles
    ['usn6', 30000, 'пришло оплат в марте · налог 6% — 1 800 ₽'],
    ['none', 30000, 'пришло оплат в марте'],
    ['npd', 0, 'пришло оплат в марте · налог 4% — 0 ₽'],
  ];
  for (const [mode, sum, want] of cases) assert.equal(receivedNote('марте', sum * 100, mode).replace(/\u00a0/g, ' '), want, String(mode));
});

test('a payment of 0 is listed in the month but not written to the table for "Мой налог"', () => {
  const db = blank();
  db.students = [{ id: 'a', name: 'Маша Иванова' }];
  db.payments = [
    { id: 'p1', studentId: 'a', date: '2025-03-02', lessons: 4, amount: 6000, method: 'СБП', note: '' },
    { id: 'p2', studentId: 'a', date: '2025-03-09', lessons: 1, amount: 0, method: 'Бонус', note: 'в подарок' },
  ];
  const month = monthPayments(db, '2025-03');
  assert.deepEqual(month.map((p) => p.id), ['p2', 'p1']);
  const rows = taxCsv(month, () => 'Маша Иванова').slice(1).split('\r\n');
  assert.deepEqual(rows.slice(1), ['"2025-03-02";"Маша Иванова";"СБП";"4";"6000";""']);
});
