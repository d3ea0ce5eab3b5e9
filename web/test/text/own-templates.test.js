import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  SAMPLES, TPL_MAX, missingSamples, tplPreview, templateProblem, saveTemplate, deleteTemplate,
} from '../../src/core/text/own-templates.js';
import { msgFill } from '../../src/core/text/templates.js';
import { blank } from '../../src/core/document/schema.js';

let tick = 0;
const env = () => ({ now: 1_700_000_000_000 + tick++, random: (n) => new Uint8Array(n).map((_, i) => (i * 7 + tick) % 36) });

function journal(msgTpl) {
  const db = blank();
  if (msgTpl !== undefined) db.teacher.msgTpl = msgTpl;
  return db;
}

test('saving: name and text needed, both cut, at most 50 kept without pushing any out', () => {
  const refused = [
    [{ name: '', text: 'x' }, 'Нужны название и текст'],
    [{ name: 'Имя', text: '  \n ' }, 'Нужны название и текст'],
    [{ name: '   ', text: 'x' }, 'Нужны название и текст'],
  ];
  for (const [f, want] of refused) assert.equal(templateProblem(journal(), f), want, JSON.stringify(f));

  const db = journal();
  const t = saveTemplate(db, { name: ` ${'Я'.repeat(70)} `, text: `${'т'.repeat(2999)}😀 и ещё` }, env());
  assert.equal(t.name.length, 60);
  assert.equal(t.text, 'т'.repeat(2999), 'no half of an emoji');
  assert.deepEqual(db.teacher.msgTpl, [t]);

  const full = journal(Array.from({ length: TPL_MAX }, (_, i) => ({ id: `t${i}`, name: `№${i}`, text: 'x' })));
  assert.equal(templateProblem(full, { name: 'Ещё', text: 'x' }), 'Шаблонов уже 50 — удалите ненужный');
  assert.equal(templateProblem(full, { id: 't7', name: 'Новое имя', text: 'y' }), '', 'changing one of the 50 is fine');
  saveTemplate(full, { id: 't7', name: 'Новое имя', text: 'y' }, env());
  assert.equal(full.teacher.msgTpl.length, TPL_MAX);
  assert.deepEqual(full.teacher.msgTpl[7], { id: 't7', name: 'Новое имя', text: 'y' });
});

test('a journal whose templates are not a list gets one on the first save; bad records are not counted', () => {
  for (const msgTpl of [undefined, null, { a: 1 }, 'x']) {
    const db = journal(msgTpl);
    assert.equal(templateProblem(db, { name: 'А', text: 'б' }), '');
    saveTemplate(db, { name: 'А', text: 'б' }, env());
    assert.deepEqual(db.teacher.msgTpl.map((t) => t.name), ['А'], String(msgTpl));
  }
  const junk = journal([...Array.from({ length: TPL_MAX }, () => null), { id: 'a', name: 'А', text: 'б' }]);
  assert.equal(templateProblem(junk, { name: 'В', text: 'г' }), '');
});

test('deleting one template, and the samples offered until present', () => {
  const db = journal([{ id: 'a', name: 'Каникулы', text: 'x' }, { id: 'b', name: 'Своё', text: 'y' }]);
  assert.deepEqual(missingSamples(db.teacher).map(([n]) => n), ['Поздравление с праздником', 'Напоминание об оплате']);
  assert.equal(deleteTemplate(db, 'zzz'), false);
  assert.equal(deleteTemplate(db, 'a'), true);
  assert.deepEqual(db.teacher.msgTpl.map((t) => t.id), ['b']);
  assert.equal(missingSamples(db.teacher).length, 3);
});

test('the samples fill completely; the list shows 90 characters', () => {
  const db = journal();
  db.teacher.name = 'Анна';
  db.students = [{ id: 's', name: 'Маша', rate: 1000, start: 0, billing: 'lesson', archived: false }];
  for (const [name, text] of SAMPLES) {
    const filled = msgFill(text, db, db.students[0], { date: '2025-03-05', time: '12:00', tz: 'Europe/Moscow' });
    assert.ok(!/[{}]/.test(filled), `${name}: ${filled}`);
    assert.ok(filled.startsWith('Здравствуйте, Маша!') && filled.endsWith('\n\nАнна'), name);
  }
  assert.equal(tplPreview('а'.repeat(90)), 'а'.repeat(90));
  assert.equal(tplPreview('а'.repeat(91)), `${'а'.repeat(90)}…`);
});
