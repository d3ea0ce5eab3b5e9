import { test } from 'node:test';
import assert from 'node:assert/strict';
import { demo } from '../../src/core/document/demo.js';
import { migrate } from '../../src/core/document/migrate.js';
import { weekday, addDays } from '../../src/core/time/dates.js';
import { makeRng } from '../../../bench/synth/rng.js';

const envOn = (today, seed = 1) => ({ today, now: Date.parse(`${today}T10:00:00Z`), random: makeRng(seed).bytes });

// Wednesday, Monday, Sunday: the week starts on the Monday before today, or today.
for (const today of ['2025-03-05', '2025-03-03', '2025-03-09']) {
  test(`example journal made on ${today}`, () => {
    const d = demo(envOn(today));
    const monday = addDays(today, -((weekday(today) + 6) % 7));
    assert.equal(d.demo, true);
    assert.notEqual(d.teacher.name, '');
    assert.deepEqual(d.students.map((s) => s.rate), [1800, 1500, 1500, 2500, 2000]);
    for (const s of d.students) {
      assert.ok(['Английский язык', 'Математика'].includes(s.subject));
      assert.ok(s.parent && s.phone && s.level, s.name);
    }
    const no = (id) => d.students.findIndex((s) => s.id === id) + 1;

    // the weekly plan in four weeks: two before this one, this one, the next
    assert.equal(d.lessons.length, 44);
    const plan = d.lessons.filter((l) => l.date >= monday && l.date < addDays(monday, 7)).map((l) => `${weekday(l.date)} ${no(l.studentId)} ${l.time}`);
    assert.deepEqual(plan.sort(), ['1 1 16:00', '1 2 17:30', '2 3 15:00', '2 4 19:00', '3 1 16:00', '3 5 18:00', '4 2 17:30', '4 3 15:00', '5 4 19:00', '5 5 18:00', '6 1 11:00']);
    assert.equal(d.lessons[0].date, addDays(monday, -14));
    for (const l of d.lessons) assert.equal(l.dur, 60);

    const past = d.lessons.filter((l) => l.date < today);
    const firstOf3 = past.find((l) => no(l.studentId) === 3);
    assert.equal(firstOf3.status, 'missed');
    const unmarked = past.filter((l) => l.status === 'planned');
    assert.equal(unmarked.length, 1, 'one past lesson waits to be marked');
    assert.equal(unmarked[0], past[past.length - 1], 'the last past lesson');
    assert.equal(past.filter((l) => l.status === 'done').length, past.length - 2);
    for (const l of d.lessons.filter((x) => x.date >= today)) assert.equal(l.status, 'planned');

    const pays = d.payments.map((p) => [no(p.studentId), p.lessons, p.method, p.date, p.amount]);
    const ago = (n) => addDays(today, -n);
    assert.deepEqual(pays, [
      [1, 8, 'СБП', ago(3), 14400], [2, 4, 'Перевод', ago(16), 6000], [3, 8, 'СБП', ago(2), 12000],
      [4, 8, 'Карта', ago(1), 20000], [5, 4, 'Наличные', ago(12), 8000], [5, 4, 'СБП', ago(30), 8000],
    ]);

    assert.equal(d.homework.length, 6);
    assert.deepEqual([...new Set(d.homework.map((h) => h.status))].sort(), ['assigned', 'checked', 'submitted']);
    assert.ok(d.homework.some((h) => h.status === 'assigned' && h.due < today), 'one is overdue');
    assert.deepEqual(d.homework.map((h) => h.due).sort(), [ago(6), ago(4), ago(2), ago(1), addDays(today, 1), addDays(today, 2)]);
    assert.deepEqual(d.homework.filter((h) => h.status === 'checked').map((h) => [h.grade, !!h.comment]), [['5', true], ['4', true]]);

    assert.equal(d.tests.length, 2);
    for (const t of d.tests) {
      assert.equal(t.results.length, 1);
      for (const q of t.questions) assert.equal(q.type, undefined, 'choice questions');
    }
    const [course] = d.courses;
    assert.deepEqual(course.students, [d.students[0].id]);
    assert.equal(Object.keys(course.progress[d.students[0].id]).length, 2);
    assert.equal(d.library.length, 1);
    assert.deepEqual(d.msgs.map((m) => [no(m.sid), m.read]), [[1, true], [1, true], [2, false]]);

    // it is already what migrate makes of it
    assert.deepEqual(migrate(d, envOn(today)), d);
  });
}

test('the example journal depends only on its parameters', () => {
  assert.deepEqual(demo(envOn('2025-03-05', 4)), demo(envOn('2025-03-05', 4)));
  assert.notDeepEqual(demo(envOn('2025-03-05', 4)).students[0].id, demo(envOn('2025-03-05', 5)).students[0].id);
});
