import { test } from 'node:test';
import assert from 'node:assert/strict';
import { balance, balanceOwn, famOf, famOthers, famNote, famChoices, activeU, famSet, owingCount } from '../../src/core/money/balance.js';
import { mutating, touch } from '../../src/core/document/derived.js';
import { balText } from '../../src/core/text/words.js';
import { blank } from '../../src/core/document/schema.js';
import { makeRng } from '../../../bench/synth/rng.js';

let n = 0;
const lesson = (studentId, extra) => ({ id: `l${n++}`, studentId, date: '2025-03-05', time: '10:00', dur: 60, status: 'done', noshow: false, ...extra });
const pay = (studentId, lessons) => ({ id: `p${n++}`, studentId, date: '2025-03-01', lessons, amount: 0 });
const student = (id, extra) => ({ id, name: id, rate: 1000, start: 0, billing: 'lesson', archived: false, ...extra });

function journal(students, lessons = [], payments = []) {
  const db = blank();
  db.students = students;
  db.lessons = lessons;
  db.payments = payments;
  return db;
}

test('own balance: start + payments − charged lessons', () => {
  const done = (k) => Array.from({ length: k }, () => lesson('a'));
  const db = journal([student('a', { start: 2 })], done(5), [pay('a', 4)]);
  assert.equal(balance(db, db.students[0]), 1);
  mutating(db, () => db.lessons.push(lesson('a', { status: 'missed', noshow: true })));
  const b = balance(db, db.students[0]);
  assert.equal(b, 0);
  assert.equal(balText(b), 'оплаченные уроки закончились');

  const cases = [
    [[lesson('a', { status: 'missed', noshow: false })], [], 0],
    [[lesson('a', { status: 'planned' })], [], 0],
    [[lesson('a', { date: '2099-01-01' })], [], -1],
    [[lesson('a', { charge: 0.5 }), lesson('a', { charge: 0 })], [pay('a', 1)], 0.5],
    [[], [pay('a', 8), pay('a', -3)], 5], // a burnt pack's correction
    [[lesson('b')], [pay('b', 3)], 0], // another student's
    [[lesson('ghost')], [pay('ghost', 3)], 0], // records of no student count nowhere
  ];
  for (const [ls, ps, want] of cases) {
    const d = journal([student('a'), student('b')], ls, ps);
    assert.equal(balance(d, d.students[0]), want, JSON.stringify([ls, ps]));
  }
});

test('billing by the hour sums the unrounded charges and rounds once', () => {
  const byHour = (dur, k) => Array.from({ length: k }, () => lesson('h', { dur, charge: dur / 60 }));
  const cases = [
    [45, 1, -0.75],
    [45, 3, -2.25],
    [50, 1, -0.83],
    [50, 3, -2.5], // three rounded 0.83 would make 2.49
    [50, 6, -5],
    [100, 3, -5],
  ];
  for (const [dur, k, want] of cases) {
    const db = journal([student('h', { billing: 'hour' })], byHour(dur, k));
    assert.equal(balance(db, db.students[0]), want, `${k} × ${dur} min`);
  }
});

test('group shares: each participant pays his own share', () => {
  const db = journal(
    [student('a', { rate: 1800 }), student('b', { rate: 1800, billing: 'hour' }), student('c', { rate: 0 })],
    [lesson('a', { gid: 'g', charge: 0.5 }), lesson('b', { gid: 'g', dur: 90, charge: 0.75 }), lesson('c', { gid: 'g', charge: 1 })],
    [pay('a', 4), pay('b', 4), pay('c', 4)],
  );
  assert.deepEqual(db.students.map((s) => balance(db, s)), [3.5, 3.25, 3]);
});

test('a family shares one account in roubles', () => {
  // A: 1000 a lesson, own 4; B: 2000 a lesson, own −1 → 4000 − 2000 = 2000 roubles
  const db = journal([student('A', { fam: 'f1', rate: 1000, start: 4 }), student('B', { fam: 'f1', rate: 2000, start: -1 })]);
  const [A, B] = db.students;
  assert.deepEqual([balance(db, A), balance(db, B)], [2, 1]);
  assert.deepEqual([balanceOwn(db, A), balanceOwn(db, B)], [4, -1]);
  assert.deepEqual(activeU(db).map((s) => s.id), ['A'], 'the account counts once in sums');

  mutating(db, () => db.payments.push(pay('B', 1)));
  assert.deepEqual([balance(db, A), balance(db, B)], [4, 2], "a payment for one member is the family's");

  mutating(db, () => {
    B.archived = true;
  });
  assert.equal(balance(db, A), 4, 'the family has one member left');
  assert.equal(balance(db, B), 0, "the archived member's own balance left the account");
  assert.deepEqual(activeU(db).map((s) => s.id), ['A']);
});

test('a member at rate 0 keeps his own balance and neither hides nor swallows the account', () => {
  const cases = [
    // students (in list order), expected balances, expected activeU
    [[student('Z', { fam: 'f', rate: 0 }), student('A', { fam: 'f', rate: 1000, start: 4 })], [0, 4], ['Z', 'A']],
    [[student('Z', { fam: 'f', rate: 0, start: 8 }), student('A', { fam: 'f', rate: 1000, start: 4 }), student('B', { fam: 'f', rate: 2000, start: -1 })], [8, 2, 1], ['Z', 'A']],
    [[student('A', { fam: 'f', rate: 1000, start: -2 }), student('Z', { fam: 'f', rate: 0, start: 8 })], [-2, 8], ['A', 'Z']],
  ];
  for (const [students, want, counted] of cases) {
    const db = journal(students);
    assert.deepEqual(db.students.map((s) => balance(db, s)), want, students.map((s) => s.id).join());
    assert.deepEqual(activeU(db).map((s) => s.id), counted, students.map((s) => s.id).join());
  }
});

test('family members, the students counter', () => {
  const db = journal([
    student('a', { fam: 'f' }), student('b', { fam: 'f' }), student('c', { fam: 'f', archived: true }), student('d'),
    student('e', { start: 1 }),
  ]);
  const [a, , c, d] = db.students;
  assert.deepEqual(famOf(db, a).map((s) => s.id), ['a', 'b']);
  assert.deepEqual(famOthers(db, a).map((s) => s.id), ['b']);
  assert.deepEqual(famOthers(db, c).map((s) => s.id), ['a', 'b']);
  assert.deepEqual(famOf(db, d), []);
  db.students[1].name = 'Боря Петров';
  assert.equal(famNote(db, a), ' (семья: Боря)');
  assert.equal(famNote(db, d), '');
  assert.deepEqual(famChoices(db, a).map((x) => x.label), ['не в семье', 'Боря Петров (уже в семье)', 'd', 'e']);
  assert.equal(owingCount(db), 3, 'a, b and d have nothing left; the archived one does not count');
});

test('famSet joins and splits families', () => {
  const env = { now: Date.UTC(2025, 2, 5), random: makeRng(7).bytes };
  const fams = (db) => db.students.map((s) => s.fam || '-').join(' ');
  const make = (...fs) => journal(fs.map((f, i) => student(String.fromCharCode(97 + i), f ? { fam: f } : {})));

  let db = make('', '');
  famSet(db, db.students[0], 'b', env);
  assert.match(db.students[0].fam, /^f[0-9a-z]{9,}$/, 'a new family key');
  assert.equal(db.students[1].fam, db.students[0].fam);

  const cases = [
    // families before, who (index), with whom ('' = "не в семье"), families after
    [['', 'x'], 0, 'b', 'x x'],
    [['x', ''], 0, 'b', 'x x'],
    [['x', 'x'], 0, 'b', 'x x'],
    [['x', 'y', 'y'], 0, 'b', 'y y y'], // a leaves a family that then has no one else
    [['x', 'x', 'y', 'y'], 0, 'c', 'y - y y'], // moved: the one left behind is no family
    [['x', 'x'], 0, '', '- -'], // a family of one dissolves
    [['x', 'x', 'x'], 0, '', '- x x'],
    [['', ''], 0, '', '- -'],
    [['x', 'x'], 0, 'a', 'x x'], // oneself: nothing
  ];
  for (const [before, who, other, after] of cases) {
    db = make(...before);
    famSet(db, db.students[who], other, env);
    assert.equal(fams(db), after, `${before.join(',')}: ${who} → ${other || 'не в семье'}`);
  }

  // an archived member does not keep a family alive
  db = make('x', 'x', 'x');
  db.students[2].archived = true;
  famSet(db, db.students[0], '', env);
  assert.equal(fams(db), '- - x');
});

test('a balance read during a change is never stale', () => {
  const db = journal([student('A', { fam: 'f', rate: 1000, start: 2 }), student('B', { fam: 'f', rate: 1000, start: 2 })], [lesson('A', { status: 'planned' }), lesson('B', { status: 'planned' })]);
  const [A, B] = db.students;
  assert.equal(balance(db, A), 4); // cached now
  const said = mutating(db, () => {
    const out = [];
    db.lessons[0].status = 'done';
    out.push(balText(balance(db, A)));
    db.lessons[1].status = 'done';
    out.push(balText(balance(db, B)));
    return out;
  });
  assert.deepEqual(said, ['на балансе 3 урока', 'на балансе 2 урока'], 'each message includes its own change');
  assert.equal(balance(db, A), 2, 'and after the change');

  // a change that fails half-way still leaves nothing stale behind
  assert.throws(() => mutating(db, () => {
    db.payments.push(pay('A', 5));
    throw new Error('half-way');
  }));
  assert.equal(balance(db, A), 7);

  // touch: for a change made outside mutating
  db.payments.push(pay('B', 1));
  touch(db);
  assert.equal(balance(db, B), 8);

  // another document (a restored copy, an undo) is a new object: nothing carries over
  const copy = JSON.parse(JSON.stringify(db));
  copy.payments = [];
  assert.equal(balance(copy, copy.students[0]), 2);
  assert.equal(balance(db, A), 8);
});
