import { test } from 'node:test';
import assert from 'node:assert/strict';
import { vocabPairs, addVocab } from '../../src/core/teaching/vocab.js';
import { saveTemplate, deleteTemplate, templatesSorted } from '../../src/core/teaching/lesson-templates.js';
import { kindLabel, linkTitle, newLink } from '../../src/core/teaching/materials.js';
import { blank } from '../../src/core/document/schema.js';

const env = { now: 1741176000000, random: (n) => crypto.getRandomValues(new Uint8Array(n)), today: '2025-03-05' };

test('vocabulary pairs and the deck', () => {
  assert.deepEqual(vocabPairs('cat — кот\ndog\tсобака\nsun – солнце\nsky - небо\nx=икс\ny;игрек\nодно слово\n — \nwell-known — известный'), [
    ['cat', 'кот'], ['dog', 'собака'], ['sun', 'солнце'], ['sky', 'небо'], ['x', 'икс'], ['y', 'игрек'], ['well-known', 'известный'],
  ]);
  const db = blank();
  const s = { id: 'a', name: 'Аня Петрова' };
  assert.equal(addVocab(db, s, [['Cat', 'кот'], ['cat', 'кошка'], ['dog', 'собака']], env), 2);
  assert.equal(addVocab(db, s, [['CAT', 'кот']], env), 0);
  assert.equal(db.decks.length, 1);
  assert.deepEqual({ ...db.decks[0], id: 1, cards: db.decks[0].cards.length },
    { id: 1, title: 'Словарик: Аня', cards: 2, all: false, students: ['a'], vocab: 'a', created: '2025-03-05' });
  addVocab(db, s, Array.from({ length: 600 }, (_, i) => [`w${i}`, 't']), env);
  assert.equal(db.decks[0].cards.length, 500);
  assert.equal(db.decks[0].cards[499].q, 'w599', 'the last 500 are kept');
});

test('lesson templates', () => {
  const db = blank();
  assert.deepEqual(saveTemplate(db, { name: '', topic: ' ', remark: '', hw: '' }, env), { error: 'Заполните тему, комментарий или ДЗ — их и сохранит шаблон' });
  assert.deepEqual(saveTemplate(db, { name: '', topic: 'Дроби', remark: '', hw: '№1' }, env), { message: 'Шаблон «Дроби» сохранён — выберите его в следующий раз' });
  assert.deepEqual(saveTemplate(db, { name: '', topic: '', remark: 'Хорошо', hw: '' }, env), { message: 'Шаблон «Шаблон урока» сохранён — выберите его в следующий раз' });
  assert.deepEqual(saveTemplate(db, { name: 'дроби', topic: 'Дроби 2', remark: '', hw: '' }, { ...env, now: env.now + 1 }), { message: 'Шаблон «Дроби» обновлён' });
  assert.equal(db.templates.length, 2);
  const fr = db.templates.find((t) => t.name === 'Дроби');
  assert.deepEqual([fr.topic, fr.hw, fr.at], ['Дроби 2', '', env.now + 1]);
  saveTemplate(db, { name: 'Ёлка', topic: 'x' }, env);
  saveTemplate(db, { name: 'алгебра', topic: 'x' }, env);
  assert.deepEqual(templatesSorted(db).map((t) => t.name), ['алгебра', 'Дроби', 'Ёлка', 'Шаблон урока']);
  assert.equal(deleteTemplate(db, fr.id), 'Шаблон «Дроби» удалён');
  assert.equal(deleteTemplate(db, fr.id), null);
  assert.equal(db.templates.length, 3);
});

test('materials: labels and links', () => {
  const cases = [
    [{ kind: 'link', url: 'https://x.ru/a.pdf' }, 'Ссылка'],
    [{ kind: 'file', title: 'Учебник.PDF' }, 'PDF'],
    [{ kind: 'file', title: 'a.odt' }, 'Документ'],
    [{ kind: 'file', title: 'a.csv' }, 'Таблица'],
    [{ kind: 'file', title: 'a.pptx' }, 'Презентация'],
    [{ kind: 'file', title: 'a.aac' }, 'Аудио'],
    [{ kind: 'file', title: 'a.mkv' }, 'Видео'],
    [{ kind: 'file', title: 'a.heic' }, 'Картинка'],
    [{ kind: 'file', title: 'a.zip' }, 'Файл'],
    [{ kind: 'file', title: 'README' }, 'Файл'],
  ];
  for (const [m, want] of cases) assert.equal(kindLabel(m), want, m.title || m.url);
  assert.equal(linkTitle('https://www.youtube.com/watch?v=1'), 'youtube.com');
  assert.equal(newLink('', '', env).error, 'Вставьте ссылку');
  assert.equal(newLink('a b', '', env).error, 'Такую ссылку сохранить нельзя');
  const { material } = newLink(' www.Example.com/x ', '', env);
  assert.deepEqual({ ...material, id: 1 }, { id: 1, kind: 'link', title: 'example.com', url: 'https://www.Example.com/x', added: '2025-03-05' });
  assert.equal(newLink('HTTP://a.ru', ' Учебник ', env).material.url, 'HTTP://a.ru');
  assert.equal(newLink('HTTP://a.ru', ' Учебник ', env).material.title, 'Учебник');
});
