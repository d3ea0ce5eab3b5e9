import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hwGroups, groupHomework } from '../../src/core/teaching/hw-group.js';
import { blank } from '../../src/core/document/schema.js';

let r = 0;
const env = { now: 1741176000000, random: (n) => Uint8Array.from({ length: n }, () => (r = (r * 37 + 11) % 252)) };

function journal() {
  const db = blank();
  db.students = [
    { id: 'a', name: 'Аня' }, { id: 'b', name: 'Борис' }, { id: 'c', name: 'Вера', archived: true }, { id: 'd', name: 'Гоша' },
  ];
  db.groups = [
    { id: 'g', name: '7А', members: ['a', 'b', 'c', 'gone'] },
    { id: 'old', name: 'Прошлый год', members: ['a', 'd'], archived: true },
    { id: 'empty', name: 'Ушли все', members: ['c', 'gone'] },
  ];
  return db;
}

test('homework for a group: one record per present member, each with its own files', () => {
  const db = journal();
  assert.deepEqual(hwGroups(db).map((g) => g.id), ['g'], 'not archived, with someone present');
  const files = [{ id: 'f', name: 'лист.pdf', rel: 'Материалы/7А/лист.pdf' }];
  const { list } = groupHomework(db, db.groups[0], { text: ' №1–5 ', due: '2025-03-08', key: '1) 12', files }, env);
  assert.deepEqual(list.map((h) => h.studentId), ['a', 'b'], 'the archived and the deleted members get none');
  assert.equal(new Set(list.map((h) => h.id)).size, 2, 'each record its own identifier');
  for (const h of list) {
    assert.deepEqual({ ...h, id: undefined, studentId: undefined },
      { id: undefined, studentId: undefined, title: '№1–5', due: '2025-03-08', status: 'assigned', grade: '', comment: '', key: '1) 12', files });
  }
  assert.notEqual(list[0].files[0], list[1].files[0], 'an upload marked on one record is not marked on the other');
});

test('homework for a group is refused as for one student', () => {
  const db = journal();
  const cases = [
    [db.groups[2], { text: '№1', due: '2025-03-08' }, 'В группе нет учеников'],
    [db.groups[0], { text: '  ', due: '2025-03-08' }, 'Опишите задание или прикрепите файл'],
  ];
  for (const [g, fields, error] of cases) assert.deepEqual(groupHomework(db, g, fields, env), { error }, g.id);
});
