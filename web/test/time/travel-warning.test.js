import { test } from 'node:test';
import assert from 'node:assert/strict';
import { travelWarning } from '../../src/core/time/clashes.js';
import { blank } from '../../src/core/document/schema.js';
import { mutating } from '../../src/core/document/derived.js';

const TODAY = '2026-03-11';
function journal() {
  const db = blank();
  db.students = [
    { id: 'on', name: 'Аня Петрова' },
    { id: 'home', name: 'Борис Ким', place: 'home', address: 'ул. Ленина, 1', travel: 40 },
    { id: 'mine', name: 'Вика Соколова', place: 'mine' },
    { id: 'far', name: 'Гоша Лебедев', place: 'other', address: 'ТЦ «Север»', travel: 25 },
  ];
  db.groups = [{ id: 'g', name: 'ОГЭ вечер', members: ['home', 'far'] }];
  const L = (id, studentId, date, time, extra = {}) => ({ id, studentId, date, time, dur: 60, status: 'planned', ...extra });
  db.lessons = [
    L('t1', 'mine', '2026-03-12', '10:00'),
    L('t2', 'mine', '2026-03-12', '11:00'), // the tutor's place back to back: no travel
    L('t3', 'on', '2026-03-12', '12:00'),
    L('t4', 'home', '2026-03-12', '13:10'), // online, then at the student's: his 40 minutes
    L('t5', 'far', '2026-03-12', '14:20'), // 10 minutes, 25 needed
  ];
  return db;
}

test('the banner: the first pair of today and tomorrow, then how many more', () => {
  const db = journal();
  assert.deepEqual(travelWarning(db, TODAY), {
    text: 'Не успеть на дорогу: завтра после урока с Аня (12:00) до Борис в 13:10 — 10 мин, а ехать ~40 мин. И ещё 1.',
    lesson: db.lessons[3],
  });
  assert.equal(travelWarning(db, '2026-03-12').text.startsWith('Не успеть на дорогу: сегодня после урока с Аня (12:00)'), true);
  assert.equal(travelWarning(db, '2026-03-13'), null);
  // a group lesson is named by its group, and counts once
  mutating(db, () => {
    db.lessons.splice(3, 2,
      { id: 'g1', studentId: 'home', gid: 'g', date: '2026-03-12', time: '13:00', dur: 60, status: 'planned' },
      { id: 'g2', studentId: 'far', gid: 'g', date: '2026-03-12', time: '13:00', dur: 60, status: 'planned' });
  });
  assert.equal(travelWarning(db, TODAY).text, 'Не успеть на дорогу: завтра после урока с Аня (12:00) до ОГЭ вечер в 13:00 — 0 мин, а ехать ~40 мин.');
});
