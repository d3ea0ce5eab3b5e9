// Properties over whole journals: well-formed ones pass unchanged, damaged ones come out valid,
// the same every time, and stay as they are when migrated again. Old journals of version 1.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { migrate, migrateWithReport } from '../../src/core/document/migrate.js';
import { COLLECTIONS } from '../../src/core/document/schema.js';
import { isDate, isTime } from '../../src/core/document/formats.js';
import { synthJournal, TODAY } from '../../../bench/synth/journal.js';
import { damage } from '../../../bench/synth/damage.js';

const ENV = { today: TODAY, now: Date.parse(`${TODAY}T15:00:00Z`) };
const SMALL = { students: 8, years: 0.5, lessons: 300, groups: 1, payments: 80, homework: 80, tests: 4, msgs: 60, notes: 5, expenses: 5, leads: 3, bank: 5, decks: 1, courses: 1 };
const A = 'm1a2b3c4stud000a';
const lesson = (x) => ({ date: '2025-03-05', time: '10:00', ...x });

// Every identifier under the document-wide rule (links and attached files keep their own).
function allIds(doc) {
  const ids = [];
  const add = (r) => ids.push(r.id);
  for (const s of doc.students) {
    add(s);
    for (const k of ['mocks', 'plan', 'ctrls', 'materials']) (s[k] || []).forEach(add);
  }
  for (const c of doc.courses) {
    add(c);
    for (const m of c.modules) {
      add(m);
      m.lessons.forEach(add);
    }
  }
  for (const d of doc.decks) {
    add(d);
    d.cards.forEach(add);
  }
  for (const k of COLLECTIONS) if (!['students', 'courses', 'decks', 'shares'].includes(k)) doc[k].forEach(add);
  return ids;
}

function checkInvariants(doc, label) {
  for (const k of COLLECTIONS) assert.ok(Array.isArray(doc[k]), `${label}: ${k} is a list`);
  const ids = allIds(doc);
  for (const id of ids) assert.equal(typeof id, 'string', `${label}: identifier is a text`);
  assert.equal(new Set(ids).size, ids.length, `${label}: identifiers are unique`);
  for (const l of doc.lessons) assert.ok(isDate(l.date) && isTime(l.time), `${label}: lesson ${l.id} has a date and a time`);
  assert.equal(Object.keys(doc.teacher.tgAuto).length, 13, `${label}: tgAuto`);
  const students = new Set(doc.students.map((s) => s.id));
  for (const g of doc.groups) for (const m of g.members) assert.ok(students.has(m), `${label}: member ${m} exists`);
  // dropped when the student was deleted, restored when it was lost: never left dangling
  if (students.size) {
    for (const k of ['lessons', 'payments', 'homework']) {
      for (const r of doc[k]) assert.ok(r.studentId === '' || students.has(r.studentId), `${label}: ${k} ${r.id} has its student`);
    }
  }
  // what is saved is JSON: no undefined, NaN or -0 that a save and a load would change
  assert.deepEqual(JSON.parse(JSON.stringify(doc)), doc, `${label}: survives JSON`);
}

test('a well-formed journal passes unchanged', () => {
  for (const seed of [1, 2]) {
    const d = synthJournal(SMALL, seed);
    const { doc, report } = migrateWithReport(d, ENV);
    assert.deepEqual(doc, d);
    assert.deepEqual(report, { dropped: {}, restored: {}, newIds: 0, studentsDamaged: false });
  }
});

test('the generator is deterministic from its seed', () => {
  assert.deepEqual(synthJournal(SMALL, 5), synthJournal(SMALL, 5));
  assert.notDeepEqual(synthJournal(SMALL, 5).lessons, synthJournal(SMALL, 6).lessons);
});

test('damaged journals: valid, deterministic, idempotent, input untouched', () => {
  const bases = [synthJournal(SMALL, 11), synthJournal(SMALL, 12)];
  for (let seed = 1; seed <= 50; seed++) {
    const input = damage(bases[seed % 2], seed, 5 + (seed % 40));
    input.v = 2; // the version gate has its own table
    const label = `damage seed ${seed}`;
    const before = JSON.stringify(input);
    const doc = migrate(input, ENV);
    assert.equal(JSON.stringify(input), before, `${label}: input untouched`);
    assert.deepEqual(migrate(JSON.parse(before), ENV), doc, `${label}: same input, same output`);
    const again = migrateWithReport(doc, ENV);
    assert.deepEqual(again.doc, doc, `${label}: migrating again changes nothing`);
    assert.equal(again.report.newIds, 0, `${label}: no identifier replaced twice`);
    checkInvariants(doc, label);
  }
});

test('identifiers are unique across collections and nested lists', () => {
  const doc = migrate({
    v: 2,
    students: [{ id: A, mocks: [{ id: A, date: '2025-01-01' }], materials: [{ id: 'x', url: 'https://a.b' }] }],
    lessons: [lesson({ id: A, studentId: A }), lesson({ id: 'x', studentId: A }), lesson({ studentId: A }), lesson({ id: 5, studentId: A })],
    feed: [{ id: 'x', at: 1 }],
    courses: [{ id: 'x', modules: [{ id: 'x', lessons: [{ id: 'x' }, { id: 'x' }] }] }],
    decks: [{ cards: [{ q: 'a', a: 'b' }, { id: '', q: 'c', a: 'd' }] }],
  }, ENV);
  assert.equal(doc.students[0].id, A, 'a student keeps its identifier over its own nested records');
  assert.equal(doc.students[0].materials[0].id, 'x');
  assert.notEqual(doc.lessons[0].id, A, "a lesson with a student's identifier gets a new one");
  checkInvariants(doc, 'mixed');
});

test('a journal of version 1', () => {
  const v1 = {
    v: 1,
    teacher: { name: 'Анна', dur: 45, remind: 10, evening: false },
    students: [{ id: 's1', name: 'Маша', subject: 'Математика', rate: 1500, start: 2, color: '#2F7D4F' }],
    lessons: [{ id: 'l1', studentId: 's1', date: '2023-09-01', time: '16:00', dur: 60, status: 'done', note: 'Дроби' }],
    payments: [{ id: 'p1', studentId: 's1', date: '2023-09-01', lessons: 4, amount: 6000, method: 'СБП' }],
    homework: [{ id: 'h1', studentId: 's1', title: 'Дроби, № 5', due: '2023-09-03', status: 'checked', grade: '5' }],
    lastBackup: '2023-09-02',
  };
  const out = migrate(v1, ENV);
  assert.equal(out.v, 2);
  assert.deepEqual(out.students, [{
    id: 's1', name: 'Маша', subject: 'Математика', level: '', rate: 1500, start: 2, phone: '', parent: '', notes: '',
    link: '', board: '', color: '#2F7D4F', archived: false, billing: 'lesson', tz: '', payer: 'person', tg: null, weak: null, materials: [],
  }]);
  // a lesson without `charge` counts as one lesson and stays without it
  assert.deepEqual(out.lessons, [{ id: 'l1', studentId: 's1', date: '2023-09-01', time: '16:00', dur: 60, status: 'done', noshow: false, note: 'Дроби' }]);
  assert.deepEqual(out.payments, [{ id: 'p1', studentId: 's1', date: '2023-09-01', lessons: 4, amount: 6000, method: 'СБП', note: '' }]);
  assert.deepEqual(out.homework, [{
    id: 'h1', studentId: 's1', title: 'Дроби, № 5', due: '2023-09-03', status: 'checked', checkedAt: 0, grade: '5', comment: '',
    mistakes: [], files: [], answer: null,
  }]);
  assert.deepEqual([out.teacher.name, out.teacher.dur, out.teacher.remind, out.teacher.evening, out.teacher.tax], ['Анна', 45, 10, false, 'npd']);
  assert.equal(out.lastBackup, '2023-09-02');
  for (const k of COLLECTIONS) assert.ok(Array.isArray(out[k]), k);
});

test('a synthetic journal written as version 1 comes back as the journal of version 2', () => {
  const d = synthJournal(SMALL, 21);
  // what version 1 did not write: no-shows, charges, billing, materials and the settings since
  const old = structuredClone(d);
  old.v = 1;
  delete old.teacher.tgAuto;
  for (const s of old.students) for (const k of ['billing', 'materials', 'tz', 'payer', 'tg', 'weak']) delete s[k];
  for (const l of old.lessons) {
    delete l.charge;
    delete l.noshow;
  }
  for (const k of ['msgs', 'shares', 'decks', 'courses', 'library', 'bank']) delete old[k];
  const out = migrate(old, ENV);
  assert.equal(out.lessons.length, d.lessons.length);
  for (const l of out.lessons) assert.equal(l.noshow, false);
  for (const l of out.lessons) assert.equal('charge' in l, false);
  for (const s of out.students) assert.deepEqual([s.billing, s.payer, s.tg, s.materials], ['lesson', 'person', null, []]);
  assert.deepEqual(out.payments, d.payments);
  assert.deepEqual(out.homework, d.homework);
  assert.deepEqual(out.teacher, d.teacher);
  checkInvariants(out, 'version 1');
});
