import { test } from 'node:test';
import assert from 'node:assert/strict';
import { studentFootprint, footprintText, detachStudent, serverLeftovers } from '../../src/core/students/student-refs.js';
import { migrate } from '../../src/core/document/migrate.js';
import { everyRef, ANN, BOB, VERA } from './refs-fixture.js';

test('deleting a student leaves no trace of his identifier anywhere in the journal', () => {
  const db = everyRef();
  detachStudent(db, ANN);
  assert.ok(!JSON.stringify(db).includes(ANN), JSON.stringify(db).split(ANN)[0].slice(-200));
  // nothing is left that loading the journal would still have to drop
  const again = migrate(JSON.parse(JSON.stringify(db)), { today: '2025-03-05', now: 1 });
  const ids = (d) => ['students', 'lessons', 'payments', 'homework', 'shares', 'groups'].map((k) => d[k].map((x) => x.members || x.id));
  assert.deepEqual(ids(again), ids(db));
});

test('deleting keeps what belongs to the others', () => {
  const db = everyRef();
  detachStudent(db, ANN);
  assert.deepEqual(db.students.map((s) => s.id), [BOB, VERA]);
  assert.deepEqual(db.groups[0].members, [BOB, VERA], 'the group stays with its other members');
  assert.deepEqual(db.lessons.map((l) => l.id), ['gB', 'gV', 'b1']);
  assert.deepEqual(db.feed.map((f) => f.id), ['f2'], 'his feed entries go too');
  assert.deepEqual(db.msgs.map((m) => m.id), ['ms2']);
  assert.deepEqual(db.shares.map((x) => x.id), ['cabBob001']);
  assert.deepEqual([db.hwrules.length, db.lreqs.length, db.notes.length, db.reviews.length, db.homework.length], [0, 0, 0, 0, 0], 'his rules stop');
  assert.deepEqual(db.tests[0].results.map((r) => r.studentId), [VERA]);
  assert.deepEqual(db.tests[0].cab, { [BOB]: 100 });
  assert.deepEqual(Object.keys(db.courses[0].progress), [BOB]);
  assert.deepEqual(db.decks.map((d) => d.id), ['d1'], 'his vocabulary deck goes, a shared deck stays');
  assert.deepEqual(db.polls[0].votes, { [BOB]: [2] });
  assert.deepEqual(db.leads.map((l) => [l.status, 'sid' in l, 'rsid' in l]), [['done', false, false], ['new', false, false]], 'leads stay, cleared');
  assert.equal(db.students.find((s) => s.id === VERA).fam, undefined, 'a family of one is no family');
  assert.equal(db.students.find((s) => s.id === VERA).refBy, undefined);
});

test('the footprint counts what the warning names, in the order and the forms of the text', () => {
  const db = everyRef();
  const ann = db.students[0];
  const f = studentFootprint(db, ann);
  assert.deepEqual(f, { lessons: 5, payments: 1, paid: 6000, homework: 1, messages: 1, results: 1, groups: 1, cabinet: true, bot: true });
  assert.equal(footprintText(f), '5 уроков, 1 оплата на 6\u00a0000\u00a0₽, 1 задание, 1 сообщение, 1 результат теста');
  const table = [
    [{ lessons: 2, payments: 0, homework: 0, messages: 3, results: 2 }, '2 урока, 3 сообщения, 2 результата тестов'],
    [{ lessons: 11, payments: 5, paid: 1500, homework: 21, messages: 0, results: 5 }, '11 уроков, 5 оплат на 1\u00a0500\u00a0₽, 21 задание, 5 результатов тестов'],
    [{ lessons: 0, payments: 0, homework: 0, messages: 0, results: 0 }, ''],
  ];
  for (const [counts, text] of table) assert.equal(footprintText(counts), text);
  const vera = studentFootprint(db, db.students[2]);
  assert.deepEqual([vera.cabinet, vera.bot], [false, false]);
});

test('the leftovers are the student\'s links and both bot references', () => {
  const db = everyRef();
  assert.deepEqual(serverLeftovers(db, ANN, db.students[0]), { links: ['cabAnn001', 'cabAnnPar1', 'hwAnn0001'], refs: ['anntgref1', 'annparent1'] });
  assert.deepEqual(serverLeftovers(db, VERA, db.students[2]), { links: [], refs: [] });
});
