import { test } from 'node:test';
import assert from 'node:assert/strict';
import { searchItems } from '../../src/core/views/search.js';
import { blank } from '../../src/core/document/schema.js';

const COMMANDS = [
  { id: 'lesson', title: 'Новый урок', hint: 'Ctrl+N' },
  { id: 'pay', title: 'Записать оплату', hint: 'Ctrl+O' },
  { id: 'backup', title: 'Сохранить копию журнала' },
];
const opts = { commands: COMMANDS, dayText: (d) => `[${d}]` };

function journal() {
  const db = blank();
  const s = (id, name, extra) => ({ id, name, subject: '', level: '', phone: '', parent: '', archived: false, materials: [], ...extra });
  db.students = [
    s('a', 'Маша Иванова', { subject: 'Английский', level: '8 класс', phone: '+7 900 000-00-00', parent: 'Ольга' }),
    s('b', 'Петя Сидоров', { subject: 'Математика', phone: '8 (912) 111-22-33', archived: true }),
    s('c', 'Оля 90-я', { materials: [{ id: 'm', title: 'Словарь', url: 'https://dict.example/' }] }),
  ];
  db.homework = [{ id: 'h', studentId: 'a', title: 'Словарный диктант\nвторая строка', due: '2025-03-07', status: 'assigned' }];
  db.tests = [{ id: 't', title: 'Словарь: тест', questions: [{}, {}, {}] }];
  db.lessons = [{ id: 'l', studentId: 'b', date: '2025-03-01', time: '10:00', status: 'done', note: 'Словарная работа' }];
  return db;
}

const titles = (items) => items.map((i) => `${i.kind}: ${i.title}`);

test('three digits search phones; two digits search only names, parents and subjects', () => {
  const db = journal();
  assert.deepEqual(titles(searchItems(db, '900', opts)), ['Ученик: Маша Иванова']);
  assert.deepEqual(titles(searchItems(db, '90', opts)), ['Ученик: Оля 90-я']);
  assert.deepEqual(titles(searchItems(db, '(912) 111', opts)), ['Ученик, архив: Петя Сидоров']);
  assert.equal(searchItems(db, 'ольга', opts)[0].detail, 'Английский · +7 900 000-00-00 · Ольга');
  assert.equal(searchItems(db, 'петя', opts)[0].detail, 'Математика · +7 912 111-22-33', 'the phone in the one format; stored as typed');
  assert.equal(db.students[1].phone, '8 (912) 111-22-33');
});

test('an empty query lists active students, then every command', () => {
  const items = searchItems(journal(), '   ', opts);
  assert.deepEqual(titles(items), [
    'Ученик: Маша Иванова', 'Ученик: Оля 90-я', 'Действие: Новый урок', 'Действие: Записать оплату',
    'Действие: Сохранить копию журнала',
  ]);
  assert.equal(items[0].detail, 'Английский · 8 класс');
  assert.equal(items[2].detail, 'Ctrl+N');
});

test('a word finds commands, homework, materials, tests and lesson notes, in that order', () => {
  const db = journal();
  assert.deepEqual(titles(searchItems(db, 'СЛОВ', opts)), [
    'Задание: Словарный диктант', 'Материал: Словарь', 'Тест: Словарь: тест', 'Заметка к уроку: Словарная работа',
  ]);
  const [hw, mat, t, note] = searchItems(db, 'слов', opts);
  assert.equal(hw.detail, 'Маша Иванова · срок [2025-03-07]');
  assert.deepEqual(hw.open, { student: 'a' });
  assert.deepEqual(mat.open, { student: 'c' });
  assert.equal(t.detail, '3 вопр.');
  assert.deepEqual(note.open, { lesson: 'l', student: 'b' });
  assert.deepEqual(titles(searchItems(db, 'копию', opts)), ['Действие: Сохранить копию журнала']);
  assert.deepEqual(searchItems(db, 'ничего такого', opts), []);
});

test('each kind is capped', () => {
  const db = blank();
  for (let i = 0; i < 12; i++) {
    db.students.push({ id: 's' + i, name: 'Аня ' + i, subject: '', phone: '', parent: '', archived: false, materials: [] });
    db.homework.push({ id: 'h' + i, studentId: 's0', title: 'Аня читает', due: '2025-01-01' });
    db.tests.push({ id: 't' + i, title: 'Аня тест', questions: [] });
    db.lessons.push({ id: 'l' + i, studentId: 's0', date: '2025-01-01', note: 'Аня' });
  }
  const kinds = {};
  for (const it of searchItems(db, 'аня', opts)) kinds[it.kind] = (kinds[it.kind] || 0) + 1;
  assert.deepEqual(kinds, { 'Ученик': 8, 'Задание': 5, 'Тест': 4, 'Заметка к уроку': 4 });
});
