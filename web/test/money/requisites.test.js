import { test } from 'node:test';
import assert from 'node:assert/strict';
import { payKeyOk, payCheck, parseRequisites, cleanRequisites, requisitesLine } from '../../src/core/money/requisites.js';

// A real bank's BIC and correspondent account (T-Bank), and an account whose key is right.
const GOOD = {
  name: 'Иванова Ирина Павловна',
  acc: '40817810199910004312',
  bank: 'АО «ТБанк»',
  bic: '044525974',
  corr: '30101810145250000974',
  inn: '',
};

test('the control key of 579-P: a right account, and every single changed digit caught', () => {
  assert.equal(payKeyOk('974' + GOOD.acc), true);
  assert.equal(payKeyOk('0' + '25' + GOOD.corr), true);
  for (let i = 0; i < 20; i++) {
    const d = Number(GOOD.acc[i]);
    const changed = GOOD.acc.slice(0, i) + ((d + 1) % 10) + GOOD.acc.slice(i + 1);
    assert.equal(payKeyOk('974' + changed), false, `digit ${i}`);
  }
  assert.equal(payKeyOk('974' + GOOD.acc.slice(1)), false, '22 digits');
  assert.equal(payCheck({ ...GOOD, bic: '044525225', corr: '30101810400000000225' }).errors.acc, 'Счёт не сходится с БИК — проверьте цифры', 'another bank\'s BIC');
});

test('the requisites check, field by field', () => {
  assert.deepEqual(payCheck(GOOD), { ok: true, errors: {} });
  assert.deepEqual(payCheck({ ...GOOD, acc: '4081 7810 1999 1000 4312', bic: ' 044 525 974 ', inn: '7707 083893' }), { ok: true, errors: {} }, 'blanks in digits');
  const cases = [
    [{ name: 'Иванова' }, 'name', 'Укажите фамилию и имя полностью — так, как в банке'],
    [{ name: '  ' }, 'name', 'Укажите фамилию и имя полностью — так, как в банке'],
    [{ bic: '04452597' }, 'bic', 'БИК — 9 цифр'],
    [{ acc: '4081781019991000431' }, 'acc', 'Номер счёта — 20 цифр'],
    [{ acc: '40817810299910004312' }, 'acc', 'Счёт не сходится с БИК — проверьте цифры'],
    [{ corr: '3010181014525000097' }, 'corr', 'Корр. счёт — 20 цифр, начинается с 301'],
    [{ corr: '30101810145250000975' }, 'corr', 'Корр. счёт не сходится с БИК'],
    [{ corr: '40101810145250000974' }, 'corr', 'Корр. счёт не сходится с БИК'],
    [{ bank: ' ' }, 'bank', 'Укажите название банка'],
    [{ inn: '12345' }, 'inn', 'ИНН — 10 или 12 цифр'],
    [{ inn: '12345678901' }, 'inn', 'ИНН — 10 или 12 цифр'],
  ];
  for (const [change, field, message] of cases) {
    const r = payCheck({ ...GOOD, ...change });
    assert.equal(r.ok, false, JSON.stringify(change));
    assert.deepEqual(r.errors, { [field]: message }, JSON.stringify(change));
  }
  // with a bad BIC the accounts are only counted, not keyed
  assert.deepEqual(payCheck({ ...GOOD, bic: '1', acc: '40817810299910004312' }).errors, { bic: 'БИК — 9 цифр' });
  assert.deepEqual(payCheck(null).ok, false);
  assert.equal(requisitesLine(GOOD), 'Реквизиты указаны: АО «ТБанк», счёт …4312');
  assert.equal(requisitesLine({}), null);
  assert.deepEqual(cleanRequisites({ acc: ' 4081 7810 ', name: '  Иванова   Ирина ', extra: 1 }),
    { name: 'Иванова Ирина', acc: '40817810', bank: '', bic: '', corr: '', inn: '' });
});

test('requisites read out of text copied from a bank application', () => {
  const tbank = `Получатель: Иванова Ирина Павловна
Номер счёта: 4081 7810 1999 1000 4312
Банк получателя: АО «ТБанк»
БИК: 044525974
Корр. счёт: 30101810145250000974
ИНН: 7710140679
КПП: 771301001`;
  assert.deepEqual(parseRequisites(tbank), {
    name: 'Иванова Ирина Павловна', acc: '40817810199910004312', bank: 'АО «ТБанк»', bic: '044525974', corr: '30101810145250000974', inn: '7710140679',
  });
  const terse = 'ФИО — Петров Пётр\nр/с 40817810199910004312 к/с 30101810145250000974\nБИК 044525974, ИНН 770708389312\nНаименование банка - ПАО Сбербанк';
  assert.deepEqual(parseRequisites(terse), {
    name: 'Петров Пётр', acc: '40817810199910004312', bank: 'ПАО Сбербанк', bic: '044525974', corr: '30101810145250000974', inn: '770708389312',
  });
  const cases = [
    // a correspondent label is never the settlement account; an unlabelled 40… number is
    ['Корреспондентский счёт 30101810145250000974 40817810199910004312', { corr: '30101810145250000974', acc: '40817810199910004312' }],
    // a number of the wrong length is not taken
    ['БИК 04452597 счёт 4081781019991000431', {}],
    // two numbers one after the other are not read as one
    ['Счёт 40817810199910004312 30101810145250000974', { acc: '40817810199910004312' }],
    ['Счёт получателя: 40817810199910004312', { acc: '40817810199910004312' }],
    ['расчётный счёт № 40817810199910004312', { acc: '40817810199910004312' }],
    ['счёт 30101810145250000974', {}], // a settlement account starts with 4
    ['', {}],
  ];
  for (const [text, want] of cases) assert.deepEqual(parseRequisites(text), want, text);
});
