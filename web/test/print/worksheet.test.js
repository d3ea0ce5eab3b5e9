import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sheetNumbers, sheetItems, sheetHomework, sheetDocTitle } from '../../src/core/print/worksheet.js';

test('worksheet numbers: ranges either way, each number once, one or two digits, at most 60', () => {
  const cases = [
    ['1-3, 3, 5', [1, 2, 3, 5]],
    ['5-1', [5, 4, 3, 2, 1]],
    ['12', [12]],
    ['9 12;1–2', [9, 12, 1, 2]],
    ['', []],
    ['1-60', Array.from({ length: 60 }, (_, i) => i + 1)],
    ['1-60, 60, 1', Array.from({ length: 60 }, (_, i) => i + 1)],
  ];
  for (const [text, nums] of cases) assert.deepEqual(sheetNumbers(text), { nums }, text);
  const refused = [
    ['123', /«123» не подходит/],
    ['1-61', /Не больше 60 номеров/],
    ['1-50, 51-61', /Не больше 60 номеров/],
    ['0', /начинаются с 1/],
    ['3-', /«3-» не подходит/],
    ['а', /«а» не подходит/],
  ];
  for (const [text, error] of refused) assert.match(sheetNumbers(text).error, error, text);
});

// bytes that draw index 0 every time: the picks are the first tasks in the bank's order
const zeros = (n) => new Uint8Array(n);

test('worksheet items: ticked templates first, then per number the asked count of bank tasks of that exam and subject', () => {
  const task = (id, num, extra = {}) => ({ id, exam: 'ОГЭ', subject: 'Математика', num, q: `задача ${id}`, a: ['1', '2'], sol: '', ...extra });
  const bank = [task('a', 1), task('b', 1, { sol: 'решение b' }), task('c', 2), task('d', 3),
    task('x', 1, { subject: 'Физика' }), task('y', 2, { exam: 'ЕГЭ' })];
  const items = sheetItems({
    templates: [{ title: 'Выучить слова', key: 'cat' }, { title: 'Прочитать §3', key: '' }],
    bank, exam: 'ОГЭ', subject: 'Математика', nums: [1, 2, 5], per: 2,
  }, zeros);
  assert.deepEqual(items.map((it) => it.task), ['Выучить слова', 'Прочитать §3', '№ 1. задача b', '№ 1. задача a', '№ 2. задача c']);
  assert.deepEqual(items.map((it) => it.answer), ['cat', '', '1 | 2', '1 | 2', '1 | 2']);
  assert.equal(items[2].solution, 'решение b');
});

test('a sheet given as homework: title and numbered tasks, the key numbered with dashes for no answer, due in three days', () => {
  const env = { now: 1, random: zeros };
  const items = [{ task: 'Задача один', answer: '5' }, { task: 'Задача два', answer: '' }];
  const { hw } = sheetHomework({ id: 's1' }, 'Лист', items, '2026-12-30', env);
  assert.equal(hw.studentId, 's1');
  assert.equal(hw.title, 'Лист\n\n1. Задача один\n\n2. Задача два');
  assert.equal(hw.key, '1) 5\n2) —');
  assert.equal(hw.due, '2027-01-02');
  const long = sheetHomework({ id: 's1' }, 'Лист', [{ task: 'я'.repeat(5000), answer: 'ю'.repeat(5000) }], '2026-12-30', env).hw;
  assert.equal(long.title.length, 4000);
  assert.equal(long.key.length, 4000);
  assert.equal(sheetDocTitle('Лист', { name: 'Аня' }), 'Лист — Аня');
  assert.equal(sheetDocTitle('Лист', undefined), 'Лист');
});
