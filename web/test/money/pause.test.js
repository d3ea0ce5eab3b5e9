import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  onPause, pauseDefaults, pauseLine, pauseSlots, pauseStart, pauseRestore, pauseEnd, pauseEndLine, pauseDue, pauseDueText, pauseMessage, slotsText,
} from '../../src/core/money/pause.js';
import { stuNotes } from '../../src/core/money/student-notes.js';
import { addDays, weekday } from '../../src/core/time/dates.js';
import { blank } from '../../src/core/document/schema.js';
import { migrate } from '../../src/core/document/migrate.js';

let seq = 0;
const env = (today) => ({ today, now: Date.UTC(2025, 4, 20, 9), random: (k) => Uint8Array.from({ length: k }, () => (seq++ * 41) % 251) });

// Tuesdays at 16:00 and Thursdays at 17:30 from May to the end of June; May's are done.
function journal() {
  const db = blank();
  db.students = [{ id: 'a', name: 'Маша Иванова', rate: 1500, parent: '', billing: 'lesson' }, { id: 'b', name: 'Артём Ким', rate: 1800, parent: 'Ольга' }];
  let n = 0;
  for (let d = '2025-05-06'; d <= '2025-06-30'; d = addDays(d, 1)) {
    const wd = weekday(d);
    if (wd !== 2 && wd !== 4) continue;
    db.lessons.push({ id: `l${n++}`, studentId: 'a', date: d, time: wd === 2 ? '16:00' : '17:30', dur: wd === 2 ? 60 : 90, status: d < '2025-05-20' ? 'done' : 'planned', noshow: false, note: '' });
  }
  db.lessons.push({ id: 'grp', studentId: 'a', gid: 'g', date: '2025-06-10', time: '12:00', dur: 60, status: 'planned', noshow: false, note: '' });
  return db;
}

test('a summer pause: lessons removed, both slots remembered, called back from 25 August, 16 lessons back from 1 September', () => {
  const db = journal();
  const s = db.students[0];
  assert.deepEqual(pauseDefaults('2025-05-20'), { from: '2025-05-20', to: '2025-09-01' });
  assert.deepEqual(pauseDefaults('2025-10-05'), { from: '2025-10-05', to: '2025-11-04' });
  assert.equal(pauseLine(db, s, '2025-06-01', '2025-09-01'), 'Уберутся запланированные уроки: 8. Групповые занятия не меняются.');
  assert.equal(pauseLine(db, s, '2025-07-01', '2025-07-10'), 'В эти даты уроков нет.');

  const out = pauseStart(db, s, { from: '2025-06-01', to: '2025-09-01', remind: 7, note: 'Лето на даче' }, env('2025-05-20'));
  assert.equal(out.text, 'Маша Иванова на паузе до 1 сентября. Уроков убрано: 8');
  assert.equal(db.feed[0].text, 'Маша Иванова: пауза до 1 сентября, убрано уроков: 8');
  assert.equal(db.lessons.filter((l) => l.studentId === 'a' && !l.gid && l.date >= '2025-06-01').length, 0);
  assert.ok(db.lessons.some((l) => l.id === 'grp'), 'group lessons stay');
  assert.deepEqual(s.pause, {
    from: '2025-06-01', to: '2025-09-01', note: 'Лето на даче', remind: 7,
    slots: [{ wd: 2, time: '16:00', dur: 60, subj: '' }, { wd: 4, time: '17:30', dur: 90, subj: '' }],
  });
  assert.deepEqual(migrate(JSON.parse(JSON.stringify(db)), { today: '2025-05-20', now: 0 }).students[0].pause, s.pause, 'migration keeps it');

  assert.deepEqual([onPause(s, '2025-05-31'), onPause(s, '2025-06-01'), onPause(s, '2025-09-01'), onPause(s, '2025-09-02')], [false, true, true, false]);
  assert.equal(stuNotes(db, s, '2025-07-01'), 'На паузе до 1 сентября.');
  assert.deepEqual(pauseDue(db, '2025-08-24'), []);
  assert.deepEqual(pauseDue(db, '2025-08-25').map((x) => x.id), ['a']);
  assert.equal(pauseDueText(s), 'пауза до 1 сентября · Лето на даче · было: вт 16:00, чт 17:30');
  assert.equal(pauseMessage(s, '2025-08-25'), 'Маша, здравствуйте! С 1 сентября продолжаем занятия. Удобно ли прежнее время: вт 16:00, чт 17:30?');
  assert.equal(pauseMessage(s, '2025-09-03'), 'Маша, здравствуйте! Пора продолжить занятия. Удобно ли прежнее время: вт 16:00, чт 17:30?');

  assert.deepEqual(pauseEndLine(s, '2025-08-25'), { tick: true, text: 'Вернуть расписание (вт 16:00, чт 17:30) с 1 сентября на 8 недель' });
  // one Tuesday of September already has a lesson at 16:00: that date is skipped
  db.lessons.push({ id: 'set', studentId: 'a', date: '2025-09-09', time: '16:00', dur: 60, status: 'planned', noshow: false, note: '' });
  const end = pauseEnd(db, s, true, env('2025-08-25'));
  assert.equal(end.text, 'Маша Иванова: пауза снята, уроков в расписании: 15');
  assert.equal(s.pause, undefined);
  const back = db.lessons.filter((l) => l.studentId === 'a' && l.date >= '2025-09-01' && l.id !== 'set');
  assert.equal(back.length, 15);
  assert.deepEqual([back[0].date, back[0].time, back[0].dur, back[0].charge], ['2025-09-02', '16:00', 60, 1]);
  assert.deepEqual(back.filter((l) => l.time === '17:30').map((l) => l.date).slice(0, 2), ['2025-09-04', '2025-09-11']);
});

test('restoring without a conflict adds 16 lessons; by the hour a 90-minute slot takes 1.5', () => {
  const db = journal();
  const s = db.students[0];
  s.billing = 'hour';
  pauseStart(db, s, { from: '2025-06-01', to: '2025-09-01', remind: 14, note: '' }, env('2025-05-20'));
  assert.equal(pauseRestore(db, s, '2025-09-01', 8, env('2025-08-20')), 16);
  assert.deepEqual([...new Set(db.lessons.filter((l) => l.date >= '2025-09-01').map((l) => `${l.time} ${l.charge}`))], ['16:00 1', '17:30 1.5']);
  assert.equal(pauseRestore(db, s, '2025-09-01', 8, env('2025-08-20')), 0, 'a second run finds every date taken');
});

test('the remembered slots: planned lessons from the start, then the last 8 before it by date and time', () => {
  const db = blank();
  db.students = [{ id: 'a', name: 'Маша', rate: 1000, subjects: [{ id: 'ph', name: 'Физика', price: 2000, dur: 90 }] }];
  const L = (id, date, time, status, extra) => ({ id, studentId: 'a', date, time, dur: 60, status, noshow: false, note: '', ...extra });
  db.lessons = [
    L('fri-old', '2025-01-03', '10:00', 'done'), // a Friday, long before: not among the last 8
    ...['01', '08', '15', '22'].map((d, i) => L(`mon${i}`, `2025-09-${d}`, '15:00', 'done')),
    ...['02', '09', '16', '23'].map((d, i) => L(`tue${i}`, `2025-09-${d}`, '18:00', 'done', { subj: 'ph', dur: 90 })),
    L('next', '2025-10-04', '11:00', 'planned'),
  ];
  // stored last, dated first: storage order would take it among the last eight
  db.lessons.push(db.lessons.shift());
  assert.deepEqual(pauseSlots(db, db.students[0], '2025-10-01'), [
    { wd: 6, time: '11:00', dur: 60, subj: '' },
    { wd: 1, time: '15:00', dur: 60, subj: '' },
    { wd: 2, time: '18:00', dur: 90, subj: 'ph' },
  ]);
  assert.equal(slotsText(pauseSlots(db, db.students[0], '2025-10-01')), 'сб 11:00, пн 15:00, вт 18:00');
});

test('refusals and the pause with nothing to remember', () => {
  const db = journal();
  const s = db.students[1];
  const bad = [['', '2025-07-01'], ['2025-07-01', ''], ['2025-07-10', '2025-07-01'], ['2025-02-30', '2025-03-10'], ['1.07.2025', '2025-08-01']];
  for (const [from, to] of bad) assert.deepEqual(pauseStart(db, s, { from, to, remind: 7 }, env('2025-05-20')), { error: 'Проверьте даты' }, `${from}–${to}`);
  assert.equal(s.pause, undefined, 'nothing written');
  const out = pauseStart(db, s, { from: '2025-07-01', to: '2025-07-01', remind: 99, note: 'x'.repeat(300) }, env('2025-05-20'));
  assert.equal(out.text, 'Артём Ким на паузе до 1 июля');
  assert.deepEqual([s.pause.remind, s.pause.note.length, s.pause.slots], [7, 200, []]);
  assert.deepEqual(pauseEndLine(s, '2025-06-01'), { tick: false, text: 'Обычного расписания не было — поставьте уроки сами.' });
  assert.equal(pauseMessage(s, '2025-06-30'), 'Здравствуйте! С 1 июля продолжаем занятия. Напишите, когда вам удобно.');
  assert.equal(pauseEnd(db, s, true, env('2025-07-02')).text, 'Артём Ким: пауза снята');
});
