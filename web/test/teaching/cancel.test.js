import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cancelByStudent } from '../../src/core/teaching/cancel.js';
import { wallToUtc } from '../../src/core/time/zones.js';
import { blank } from '../../src/core/document/schema.js';

const TZ = 'Europe/Moscow';
const at = (date, time) => wallToUtc(date, time, TZ);

function journal(tgAuto) {
  const db = blank();
  Object.assign(db.teacher.tgAuto, tgAuto);
  db.students = [{ id: 'a', name: 'Аня Петрова' }, { id: 'b', name: 'Боря Ким' }, { id: 'c', name: 'Вера' }];
  db.lessons = [
    { id: 'own', studentId: 'a', date: '2025-03-06', time: '16:00', dur: 60, status: 'planned', noshow: false, note: '' },
    { id: 'noted', studentId: 'a', date: '2025-03-07', time: '16:00', dur: 60, status: 'planned', noshow: false, note: 'Дроби' },
    { id: 'done', studentId: 'a', date: '2025-03-04', time: '16:00', dur: 60, status: 'done', noshow: false, note: '' },
    { id: 'other', studentId: 'c', date: '2025-03-06', time: '18:00', dur: 60, status: 'planned', noshow: false, note: '' },
    { id: 'gb', studentId: 'b', gid: 'g', date: '2025-03-06', time: '12:00', dur: 60, status: 'planned', noshow: false, note: '' },
    { id: 'ga', studentId: 'a', gid: 'g', date: '2025-03-06', time: '12:00', dur: 60, status: 'planned', noshow: false, note: '' },
  ];
  return db;
}

test('a cancel applies only to a planned lesson of that student or of a slot he is in', () => {
  const now = at('2025-03-05', '10:00');
  const cases = [
    [{ lessonId: 'other', studentId: 'a' }, 'это не урок этого ученика'],
    [{ lessonId: 'done', studentId: 'a' }, 'урок уже отмечен'],
    [{ lessonId: 'nope', studentId: 'a' }, 'урок не найден'],
    [{ lessonId: 'own', studentId: 'ghost' }, 'урок не найден'],
  ];
  for (const [msg, error] of cases) {
    const db = journal();
    const before = JSON.stringify(db);
    assert.deepEqual(cancelByStudent(db, msg, now, TZ), { error }, JSON.stringify(msg));
    assert.equal(JSON.stringify(db), before, 'nothing changed');
  }
  // the bot names another participant's record of the slot: his own record is cancelled
  const db = journal();
  const r = cancelByStudent(db, { lessonId: 'gb', studentId: 'a' }, now, TZ);
  assert.equal(r.lesson.id, 'ga');
  assert.deepEqual(db.lessons.filter((l) => l.gid).map((l) => [l.id, l.status]), [['gb', 'planned'], ['ga', 'missed']]);
});

test('lateness comes from the lesson\'s start and `cancelHours`; only a late cancel may be charged', () => {
  const cases = [
    // [tgAuto, now, late, charged, note]
    [{ cancelHours: 12, lateCharge: true }, ['2025-03-06', '03:59'], false, false, 'Отменил(а) в Telegram'],
    [{ cancelHours: 12, lateCharge: true }, ['2025-03-06', '04:00'], false, false, 'Отменил(а) в Telegram'], // exactly 12 hours before
    [{ cancelHours: 12, lateCharge: true }, ['2025-03-06', '04:01'], true, true, 'Отменил(а) в Telegram (поздняя отмена)'],
    [{ cancelHours: 12, lateCharge: false }, ['2025-03-06', '15:00'], true, false, 'Отменил(а) в Telegram (поздняя отмена)'],
    [{ cancelHours: 0, lateCharge: true }, ['2025-03-06', '15:59'], false, false, 'Отменил(а) в Telegram'], // free at any time
    [{ cancelHours: 2, lateCharge: true }, ['2025-03-06', '17:00'], true, true, 'Отменил(а) в Telegram (поздняя отмена)'], // after the start
  ];
  for (const [tg, [date, time], late, charged, note] of cases) {
    const db = journal(tg);
    const r = cancelByStudent(db, { lessonId: 'own', studentId: 'a' }, at(date, time), TZ);
    const l = db.lessons[0];
    assert.deepEqual([r.late, r.charged, l.status, l.noshow, l.note], [late, charged, 'missed', charged, note], `${JSON.stringify(tg)} ${date} ${time}`);
  }
  const db = journal({ cancelHours: 24, lateCharge: true });
  const r = cancelByStudent(db, { lessonId: 'noted', studentId: 'a' }, at('2025-03-07', '09:00'), TZ);
  assert.equal(r.lesson.note, 'Дроби. Отменил(а) в Telegram (поздняя отмена)');
  assert.equal(r.event, 'Аня Петрова отменил(а) урок пт, 7 марта в 16:00 — поздняя отмена, урок списан');
});
