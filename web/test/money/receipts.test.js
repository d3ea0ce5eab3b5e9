import { test } from 'node:test';
import assert from 'node:assert/strict';
import { receiptNo, receiptOf, tutorName } from '../../src/core/money/receipts.js';
import { csvCell, csvText, taxCsv, taxCsvName } from '../../src/core/money/taxcsv.js';
import { deletePayment } from '../../src/core/money/payments.js';
import { blank } from '../../src/core/document/schema.js';

const plain = (s) => s.replace(/\u00a0/g, ' ');

function journal() {
  const db = blank();
  Object.assign(db.teacher, { name: 'Ирина Павловна Соколова', phone: '8 900 000 00 00', inn: '' });
  db.students = [
    { id: 'a', name: 'Маша Иванова', subject: 'Английский', parent: 'Ольга Петровна (мама)' },
    { id: 'b', name: 'Дмитрий Орлов', subject: '', parent: '' },
    { id: 'c', name: 'Соня', subject: 'Физика', parent: '(папа)' },
  ];
  db.payments = [
    { id: 'm2', studentId: 'a', date: '2025-03-05', lessons: 8, amount: 14400, method: 'СБП', note: '' },
    { id: 'k1', studentId: 'b', date: '2025-02-20', lessons: 1.5, amount: 1800, method: 'Наличные', note: '' },
    { id: 'm1', studentId: 'c', date: '2025-03-05', lessons: 1, amount: 2000, method: 'Карта', note: '' },
    { id: 'z9', studentId: 'a', date: '2025-03-06', lessons: 21, amount: 2000021, method: 'Перевод', note: '' },
  ];
  return db;
}

test('receipt numbers follow date, then identifier; deleting an older payment renumbers later ones', () => {
  const db = journal();
  const no = () => Object.fromEntries(db.payments.map((p) => [p.id, receiptNo(db, p)]));
  assert.deepEqual(no(), { k1: 1, m1: 2, m2: 3, z9: 4 }, 'two on one day: by identifier');
  deletePayment(db, 'k1');
  assert.deepEqual(no(), { m1: 1, m2: 2, z9: 3 });
});

test('what the receipt says', () => {
  const db = journal();
  const r = receiptOf(db, db.payments[0]);
  assert.equal(r.title, 'Квитанция об оплате № 3');
  assert.equal(r.subtitle, 'от 5 марта 2025 г.');
  assert.equal(r.docTitle, 'Квитанция 3 Маша Иванова');
  assert.equal(r.fileName, 'Квитанция 3 — Маша Иванова — 05.03.2025');
  assert.deepEqual(r.rows, [
    ['Получатель', 'Ирина Павловна Соколова\n+7 900 000-00-00'],
    ['Плательщик', 'Ольга Петровна, за ученика Маша Иванова'],
    ['За что', 'Индивидуальные занятия по предмету «Английский», 8 занятий'],
    ['Способ оплаты', 'СБП'],
  ]);
  assert.deepEqual([plain(r.sum.amount), r.sum.words], ['14 400 ₽', 'Четырнадцать тысяч четыреста рублей 00 копеек']);
  assert.equal(r.signer, 'Оплату получил(а): ______ / Ирина Павловна Соколова');
  assert.equal(r.footer, 'Квитанция подтверждает получение оплаты и не является кассовым чеком.');

  const cases = [
    // [payment, row, value]
    [1, 'За что', 'Индивидуальные занятия, 1,5 занятия'],
    [1, 'Плательщик', 'Дмитрий Орлов'], // an adult student pays himself
    [2, 'Плательщик', 'Родитель, за ученика Соня'],
    [2, 'За что', 'Индивидуальные занятия по предмету «Физика», 1 занятие'],
    [3, 'За что', 'Индивидуальные занятия по предмету «Английский», 21 занятие'],
  ];
  for (const [i, label, value] of cases) {
    assert.equal(new Map(receiptOf(db, db.payments[i]).rows).get(label), value, `${db.payments[i].id} ${label}`);
  }
  assert.equal(receiptOf(db, db.payments[3]).sum.words, 'Два миллиона двадцать один рубль 00 копеек');

  Object.assign(db.teacher, { inn: '770708389312', phone: '', name: '' });
  const t = receiptOf(db, db.payments[0]);
  assert.equal(t.rows[0][1], 'Преподаватель, ИНН 770708389312, плательщик налога на профессиональный доход');
  assert.equal(t.footer, 'Квитанция подтверждает получение оплаты и не является кассовым чеком. Чек «Мой налог» направляется отдельно.');
  assert.equal(t.signer, 'Оплату получил(а): ______ / Преподаватель');
});

test('the receipt names the tutor by the profile, else by the payee of the QR requisites', () => {
  const cases = [
    // [teacher, name on the receipt, tutorName]
    [{ name: ' Ирина Соколова ', pay: { name: 'Соколова Ирина Павловна' } }, 'Ирина Соколова', 'Ирина Соколова'],
    [{ name: '', pay: { name: 'Соколова Ирина Павловна' } }, 'Соколова Ирина Павловна', 'Соколова Ирина Павловна'],
    [{ name: '  ', pay: null }, 'Преподаватель', ''],
    [{ name: '', pay: {} }, 'Преподаватель', ''],
  ];
  for (const [teacher, shown, name] of cases) {
    const db = journal();
    Object.assign(db.teacher, { phone: '', ...teacher });
    const r = receiptOf(db, db.payments[0]);
    assert.equal(r.rows[0][1], shown, JSON.stringify(teacher));
    assert.equal(r.signer, `Оплату получил(а): ______ / ${shown}`);
    assert.equal(tutorName(db.teacher), name);
  }
});

test('CSV cells: quoted, inner quotes doubled, formulas shown as text', () => {
  const cases = [
    ['Маша', '"Маша"'],
    ['ООО "Ромашка"', '"ООО ""Ромашка"""'],
    ['=HYPERLINK("http://x","y")', '"\'=HYPERLINK(""http://x"",""y"")"'],
    ['+7 900 000-00-00', '"\'+7 900 000-00-00"'],
    ['-скидка', '"\'-скидка"'],
    ['@SUM(A1)', '"\'@SUM(A1)"'],
    ['\t=1', '"\'\t=1"'],
    ['a=b', '"a=b"'], // only at the start
    [2.67, '"2.67"'],
    [-3, '"-3"'], // a number is a number, not a formula
    [null, '""'],
  ];
  for (const [v, cell] of cases) assert.equal(csvCell(v), cell, JSON.stringify(v));
  assert.equal(csvText([['a', 'b'], ['c', 'd']]), '\uFEFF"a";"b"\r\n"c";"d"');
});

test('the table for "Мой налог": the month\'s payments with money, in the fixed columns', () => {
  const db = journal();
  db.students[1].name = '=cmd|\'/c calc\'!A1';
  const list = [
    db.payments[0],
    { id: 'zero', studentId: 'a', date: '2025-03-07', lessons: 1, amount: 0, method: 'Бонус', note: 'бонус' },
    { ...db.payments[1], date: '2025-03-08', note: 'на "руки"\nвторая строка' },
  ];
  const name = (id) => db.students.find((s) => s.id === id).name;
  const text = taxCsv(list, name);
  assert.ok(text.startsWith('\uFEFF'));
  assert.deepEqual(text.slice(1).split('\r\n'), [
    '"Дата";"Ученик";"Способ";"Уроков";"Сумма, ₽";"Комментарий"',
    '"2025-03-05";"Маша Иванова";"СБП";"8";"14400";""',
    '"2025-03-08";"\'=cmd|\'/c calc\'!A1";"Наличные";"1.5";"1800";"на ""руки""\nвторая строка"',
  ]);
  assert.equal(taxCsvName('2025-03'), 'оплаты-2025-03.csv');
});
