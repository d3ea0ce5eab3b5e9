import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mergeStudents } from '../../src/core/students/merge-students.js';
import { balance } from '../../src/core/money/balance.js';
import { blank } from '../../src/core/document/schema.js';
import { everyRef, ANN, BOB, VERA } from './refs-fixture.js';

let seq = 0;
const env = { now: Date.UTC(2025, 2, 5, 9), random: (k) => Uint8Array.from({ length: k }, () => (seq++ * 41) % 252) };
const byId = (list, id) => list.find((x) => x.id === id);

test('a card merged into itself or into nothing changes nothing', () => {
  const db = everyRef();
  const before = JSON.stringify(db);
  assert.equal(mergeStudents(db, ANN, ANN, env), null);
  assert.equal(mergeStudents(db, ANN, 'nobody', env), null);
  assert.equal(JSON.stringify(db), before);
});

test('lessons and payments of a dearer card are converted to the kept card\'s price', () => {
  const db = blank();
  db.students = [
    { id: 'a', name: 'А', rate: 2000, start: 0, billing: 'lesson', archived: false, materials: [] },
    { id: 'b', name: 'Б', rate: 1000, start: 0, billing: 'lesson', archived: false, materials: [] },
  ];
  db.payments = [{ id: 'p', studentId: 'a', date: '2025-03-01', lessons: 3, amount: 6000, method: 'СБП', note: '' }];
  db.lessons = [{ id: 'l', studentId: 'a', date: '2025-03-02', time: '10:00', dur: 60, status: 'done', noshow: false, note: '' }];
  const before = balance(db, db.students[1]);
  mergeStudents(db, 'b', 'a', env);
  assert.deepEqual([db.payments[0].lessons, db.lessons[0].charge, db.lessons[0].studentId], [6, 2, 'b']);
  assert.equal(balance(db, db.students[0]) - before, 4);
  assert.deepEqual(db.students.map((s) => s.id), ['b']);
});

test('merging moves everything that named the card merged in, and nothing of it is left', () => {
  const db = everyRef();
  const left = mergeStudents(db, BOB, ANN, env);
  assert.ok(!JSON.stringify(db).includes(ANN));
  const bob = byId(db.students, BOB);
  // the links: B has a cabinet already, so A's goes; A's parent cabinet and homework link move
  assert.deepEqual(left, { links: ['cabAnn001'], refs: [] });
  assert.deepEqual(db.shares.map((x) => [x.id, x.studentId]), [['cabAnnPar1', BOB], ['hwAnn0001', BOB], ['cabBob001', BOB]]);
  assert.deepEqual([bob.tg, bob.ptg], [{ ref: 'anntgref1' }, { ref: 'annparent1' }]);
  for (const [name, field] of [['homework', 'studentId'], ['notes', 'studentId'], ['msgs', 'sid'], ['reviews', 'studentId'], ['hwrules', 'sid'], ['lreqs', 'sid']]) {
    assert.ok(db[name].length && db[name].every((x) => x[field] === BOB || (name === 'msgs' && x.id === 'ms2')), name);
  }
  assert.deepEqual(db.feed.map((f) => f.sid), [BOB, VERA]);
  assert.deepEqual(db.leads.map((l) => [l.sid, l.rsid]), [[BOB, undefined], [undefined, BOB]]);
  assert.deepEqual(db.tests[0].results.map((r) => r.studentId), [BOB, VERA]);
  assert.deepEqual(db.tests[0].cab, { [BOB]: 500 }, 'the later opening');
  assert.deepEqual(db.courses[0].progress[BOB], { cl1: { at: 5, score: 1, total: 1 }, cl2: { at: 1, score: 2, total: 2 } }, 'the kept card\'s lesson wins');
  assert.deepEqual(db.decks[0].progress[BOB], { known: 3, total: 5, at: 9 }, 'the later progress');
  assert.deepEqual(db.polls[0].votes, { [BOB]: [2] }, 'the kept card\'s vote');
  assert.deepEqual([db.groups[0].members, db.courses[0].students, db.library[0].students, db.decks[0].students], [[BOB, VERA], [BOB], [BOB], [BOB, VERA]]);
  assert.deepEqual([db.decks[1].vocab, db.decks[1].students], [BOB, [BOB]]);
  assert.equal(bob.refBy, undefined, 'recommended by the card it swallowed: by nobody');
  assert.equal(byId(db.students, VERA).refBy, BOB);
});

test('the kept card takes what it lacks and appends lists and notes', () => {
  const db = everyRef();
  const bob = byId(db.students, BOB);
  bob.archived = true;
  mergeStudents(db, BOB, ANN, env);
  assert.equal(bob.subject, 'Математика', 'its own subject stays');
  assert.equal(bob.phone, '+7 900 000-00-01');
  assert.equal(bob.start, 4, '2 + 1 × 2000 / 1000');
  assert.equal(bob.notes, 'любит задачи');
  assert.deepEqual(bob.plan.map((p) => p.t), ['Общая тема', 'Кинематика']);
  assert.deepEqual(bob.tariffs.map((x) => x.name), ['пробный'], 'a tariff of the same name is not doubled');
  assert.deepEqual([bob.materials.length, bob.mocks.length, bob.ctrls.length], [1, 1, 1]);
  for (const f of ['wb', 'weak', 'survey', 'agreed']) assert.ok(bob[f], f);
  assert.equal(bob.fam, 'ffam1', 'takes the family');
  assert.equal(byId(db.students, VERA).fam, 'ffam1', 'which keeps two members');
  assert.equal(bob.archived, false, 'an active card merged in makes the kept one active');

  const two = everyRef();
  byId(two.students, BOB).notes = 'своё';
  byId(two.students, BOB).fam = 'ffam2';
  mergeStudents(two, BOB, ANN, env);
  assert.equal(byId(two.students, BOB).notes, 'своё\n\nлюбит задачи');
  assert.equal(byId(two.students, BOB).fam, 'ffam2');
  assert.equal(byId(two.students, VERA).fam, undefined, 'the family left with one member dissolves');
});

test('another subject becomes an extra subject of the kept card, at most eight of them', () => {
  const db = everyRef();
  mergeStudents(db, BOB, ANN, env);
  const bob = byId(db.students, BOB);
  const phys = bob.subjects.find((x) => x.name === 'Физика');
  assert.deepEqual([phys.price, phys.dur], [2000, 60]);
  const chem = bob.subjects.find((x) => x.name === 'Химия');
  assert.deepEqual([chem.id, chem.price], ['sx1', 2200]);
  const lesson = (id) => byId(db.lessons, id);
  assert.deepEqual([lesson('l1').subj, lesson('l2').subj, lesson('l3').subj], [phys.id, phys.id, 'sx1']);
  assert.deepEqual([lesson('l4').tariff, lesson('l4').charge], ['tf2', 0.5], 'a tariff of the same name is the kept card\'s own');
  assert.deepEqual([lesson('l1').charge, lesson('l2').charge, lesson('l3').charge], [2, 1, 2.2]);

  const full = everyRef();
  const fb = byId(full.students, BOB);
  fb.subjects = Array.from({ length: 8 }, (_, i) => ({ id: `s${i}`, name: `Предмет ${i}`, price: 100, dur: 60 }));
  fb.subjects[3].name = 'ХИМИЯ ';
  mergeStudents(full, BOB, ANN, env);
  assert.equal(fb.subjects.length, 8);
  assert.deepEqual(['l1', 'l2', 'l3'].map((id) => byId(full.lessons, id).subj), [undefined, undefined, 's3'], 'no room: the main price; the same name: reused');

  const empty = everyRef();
  byId(empty.students, BOB).subject = '';
  mergeStudents(empty, BOB, ANN, env);
  assert.equal(byId(empty.students, BOB).subject, 'Физика', 'a card without a subject takes it as its main one');
  assert.ok(!byId(empty.students, BOB).subjects.some((x) => x.name === 'Физика'));
  assert.equal(byId(empty.lessons, 'l1').subj, undefined);
});

test('a group slot both cards were in keeps the charged record and joins the texts', () => {
  // [A's record, B's record] → [kept id, status, note, grade, remark]
  const table = [
    [{ status: 'done' }, { status: 'missed' }, ['gA', 'done', 'Тема А; Тема Б', '5', 'болел']],
    [{ status: 'planned' }, { status: 'missed', noshow: true }, ['gB', 'missed', 'Тема Б; Тема А', '5', 'болел']],
    [{ status: 'planned' }, { status: 'missed' }, ['gB', 'missed', 'Тема Б; Тема А', '5', 'болел']],
    [{ status: 'planned', grade: '4' }, { status: 'planned', grade: '4', note: 'Тема А' }, ['gA', 'planned', 'Тема А', '4', 'болел']],
  ];
  for (const [a, b, want] of table) {
    const db = everyRef();
    Object.assign(byId(db.lessons, 'gA'), a);
    Object.assign(byId(db.lessons, 'gB'), b);
    mergeStudents(db, BOB, ANN, env);
    const slot = db.lessons.filter((l) => l.gid === 'g1' && l.studentId === BOB);
    assert.equal(slot.length, 1, JSON.stringify(a));
    const l = slot[0];
    assert.deepEqual([l.id, l.status, l.note, l.grade, l.remark], want, JSON.stringify([a, b]));
    assert.equal(db.homework[0].lesson, l.id, 'the homework given at the lesson points at the record kept');
    assert.equal(db.reviews[0].lessonId, l.id);
  }
});
