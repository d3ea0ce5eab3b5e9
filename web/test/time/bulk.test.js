import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bulkQuery, bulkSelect, bulkPlan, bulkPreview, applyBulk } from '../../src/core/time/bulk.js';
import { blank } from '../../src/core/document/schema.js';
import { mutating } from '../../src/core/document/derived.js';

// Today Wednesday 2026-03-11.
const TODAY = '2026-03-11';
function journal() {
  const db = blank();
  db.students = [
    { id: 'a', name: 'Аня Петрова', billing: 'hour' },
    { id: 'b', name: 'Борис Ким' },
    { id: 'c', name: 'Вика Соколова', billing: 'hour' },
  ];
  db.groups = [{ id: 'g', name: 'ОГЭ вечер', members: ['b', 'c'] }];
  const L = (id, studentId, date, time, extra = {}) => ({ id, studentId, date, time, dur: 60, status: 'planned', ...extra });
  db.lessons = [
    L('a-mon', 'a', '2026-03-09', '16:00'), // before today: still planned, unmarked
    L('a-thu', 'a', '2026-03-12', '16:00', { confirmed: true }),
    L('a-sun', 'a', '2026-03-15', '16:00'),
    L('a-tar', 'a', '2026-03-19', '16:00', { tariff: 't1', charge: 1.5 }),
    L('b-thu', 'b', '2026-03-12', '17:00'),
    L('gb', 'b', '2026-03-13', '18:00', { gid: 'g', charge: 1 }),
    L('gc', 'c', '2026-03-13', '18:00', { gid: 'g', charge: 1 }),
    L('b-done', 'b', '2026-03-16', '17:00', { status: 'done' }),
    L('ghost', 'zz', '2026-03-16', '17:00'),
    L('far', 'b', '2026-06-01', '17:00'),
  ];
  return db;
}
const ids = (list) => list.map((l) => l.id);
const q = (extra) => ({ ...bulkQuery(TODAY), ...extra });

test('the selection: planned lessons of existing students in range, with weekday, time, student or group', () => {
  const db = journal();
  assert.deepEqual(bulkQuery(TODAY), { who: '', from: TODAY, to: '2026-05-06', wd: '', time: '' });
  const cases = [
    ['defaults', q(), ['a-thu', 'b-thu', 'gb', 'gc', 'a-sun', 'a-tar']],
    ['from an earlier day', q({ from: '2026-03-01' }), ['a-mon', 'a-thu', 'b-thu', 'gb', 'gc', 'a-sun', 'a-tar']],
    ['Thursdays', q({ wd: '4' }), ['a-thu', 'b-thu', 'a-tar']],
    ['Sundays', q({ wd: '0' }), ['a-sun']],
    ['at 16:00', q({ time: '16:00' }), ['a-thu', 'a-sun', 'a-tar']],
    ['one student: his own lessons only', q({ who: 's:b' }), ['b-thu']],
    ['one group: its records only', q({ who: 'g:g' }), ['gb', 'gc']],
    ['up to a date, inclusive', q({ to: '2026-03-12' }), ['a-thu', 'b-thu']],
  ];
  for (const [name, query, want] of cases) assert.deepEqual(ids(bulkSelect(db, query)), want, name);
});

test('the preview counts slots and places, lists twelve, says when nothing matches', () => {
  const db = journal();
  const p = bulkPreview(bulkPlan(db, q(), { kind: 'delete' }, TODAY));
  assert.deepEqual(p, {
    head: 'Выбрано уроков: 5 (в группах — мест: 6)',
    lines: ['Чт, 12 марта, 16:00 — Аня Петрова', 'Чт, 12 марта, 17:00 — Борис Ким', 'Пт, 13 марта, 18:00 — ОГЭ вечер (2 чел.)', 'Вс, 15 марта, 16:00 — Аня Петрова', 'Чт, 19 марта, 16:00 — Аня Петрова'],
    more: '',
    skipped: '',
  });
  assert.equal(bulkPreview(bulkPlan(db, q({ who: 's:a' }), { kind: 'delete' }, TODAY)).head, 'Выбрано уроков: 3');
  assert.equal(bulkPreview(bulkPlan(db, q({ wd: '1' }), { kind: 'delete' }, TODAY)).head, 'Под эти условия уроков нет. Учитываются только запланированные.');
  mutating(db, () => {
    for (let i = 0; i < 14; i++) db.lessons.push({ id: `x${i}`, studentId: 'b', date: '2026-04-01', time: `1${i % 10}:${i < 10 ? '00' : '30'}`, status: 'planned' });
  });
  const many = bulkPreview(bulkPlan(db, q(), { kind: 'delete' }, TODAY));
  assert.deepEqual([many.lines.length, many.more], [12, '…и ещё 7']);
});

const at = (db, id) => db.lessons.find((l) => l.id === id);
const apply = (db, plan) => mutating(db, () => applyBulk(db, plan));

test('the actions, each over a group slot whole; every changed record loses its confirmation', () => {
  const cases = [
    ['a new time', { kind: 'time', time: '09:30' }, { 'a-thu': '2026-03-12 09:30', gb: '2026-03-13 09:30', gc: '2026-03-13 09:30' }, 'Изменено уроков: 5'],
    // Sunday to Monday: six days back, to the Monday of the same week (which is past here: skipped)
    ['to Monday', { kind: 'weekday', wd: '1', time: '' }, { 'a-sun': '2026-03-15 16:00', 'a-thu': '2026-03-12 16:00', 'a-tar': '2026-03-16 16:00' }, 'Изменено уроков: 1'],
    ['to Saturday with a time', { kind: 'weekday', wd: '6', time: '12:00' }, { 'a-sun': '2026-03-14 12:00', gb: '2026-03-14 12:00', gc: '2026-03-14 12:00' }, 'Изменено уроков: 5'],
    ['a week on', { kind: 'shift', days: 7 }, { 'a-thu': '2026-03-19 16:00', gc: '2026-03-20 18:00' }, 'Изменено уроков: 5'],
  ];
  for (const [name, act, want, toast] of cases) {
    const db = journal();
    const plan = bulkPlan(db, q(), act, TODAY);
    assert.equal(plan.error, '', name);
    assert.equal(apply(db, plan), toast, name);
    for (const [id, when] of Object.entries(want)) assert.equal(`${at(db, id).date} ${at(db, id).time}`, when, `${name}: ${id}`);
    assert.equal(at(db, 'b-done').date, '2026-03-16', name);
  }
  const db = journal();
  apply(db, bulkPlan(db, q(), { kind: 'time', time: '09:30' }, TODAY));
  assert.equal(at(db, 'a-thu').confirmed, undefined);
});

test('a move landing before today is skipped, and the preview says so', () => {
  const db = journal();
  const plan = bulkPlan(db, q(), { kind: 'shift', days: -3 }, TODAY);
  // 12 → 9 and 13 → 10 March are past; 15 → 12 and 19 → 16 are not
  assert.deepEqual([plan.changes.map((s) => s.records), plan.skipped], [[['a-sun'], ['a-tar']], 3]);
  assert.equal(bulkPreview(plan).skipped, '3 урока оказались бы в прошлом — их не трогаем');
  assert.equal(apply(db, plan), 'Изменено уроков: 2');
  assert.deepEqual(['a-thu', 'b-thu', 'gb', 'gc', 'a-sun'].map((id) => at(db, id).date), ['2026-03-12', '2026-03-12', '2026-03-13', '2026-03-13', '2026-03-12']);
  // a length or a deletion moves nothing in time
  assert.equal(bulkPlan(db, q({ from: '2026-03-01' }), { kind: 'dur', dur: 90 }, TODAY).skipped, 0);
});

test('a new length: an hour-billed individual lesson at the main price is charged by it; others keep their charge', () => {
  const db = journal();
  assert.equal(apply(db, bulkPlan(db, q(), { kind: 'dur', dur: 45 }, TODAY)), 'Изменено уроков: 5');
  const got = ['a-thu', 'a-tar', 'b-thu', 'gc'].map((id) => [at(db, id).dur, at(db, id).charge]);
  assert.deepEqual(got, [[45, 0.75], [45, 1.5], [45, undefined], [45, 1]]);
});

test('deleting removes every selected record; errors of the action come with the plan', () => {
  const db = journal();
  assert.equal(apply(db, bulkPlan(db, q({ to: '2026-03-13' }), { kind: 'delete' }, TODAY)), 'Удалено уроков: 3');
  assert.deepEqual(ids(db.lessons), ['a-mon', 'a-sun', 'a-tar', 'b-done', 'ghost', 'far']);
  const errors = [
    [{ kind: 'time', time: '' }, 'Укажите новое время'],
    [{ kind: 'weekday', wd: '', time: '' }, 'Выберите день недели'],
    [{ kind: 'shift', days: 5 }, 'Выберите, на сколько дней сдвинуть'],
    [{ kind: 'dur', dur: 50 }, 'Выберите длительность'],
    [{ kind: 'other' }, 'Выберите, что сделать'],
  ];
  for (const [act, want] of errors) assert.equal(bulkPlan(db, q(), act, TODAY).error, want, act.kind);
});
