// A student's own cancel of a lesson, arriving from outside (the messenger bot).
// The sender names a lesson and a student; neither is trusted: the lesson must be a planned one of
// that student, or of a group slot he takes part in, and whether the cancel is late is computed
// here from the lesson's start, never taken from the message.

import { stu } from '../document/lookups.js';
import { slotOf } from './slots.js';
import { wallToUtc } from '../time/zones.js';
import { absDay } from '../time/dates.js';

const HOUR = 3600000;

// The student's own planned record for the lesson the message names: {lesson} or {error}.
function ownPlanned(db, lessonId, studentId) {
  const s = stu(db, studentId);
  const named = db.lessons.find((l) => l.id === lessonId);
  if (!s || !named) return { error: 'урок не найден' };
  const own = named.studentId === s.id ? named : named.gid ? slotOf(db, named).find((l) => l.studentId === s.id) : undefined;
  if (!own) return { error: 'это не урок этого ученика' };
  if (own.status !== 'planned') return { error: 'урок уже отмечен' };
  return { lesson: own, student: s };
}

// Late when less than `cancelHours` remain before the start (0: free at any time).
export function lateCancel(lesson, teacher, now, tz) {
  const hours = Number(teacher.tgAuto && teacher.tgAuto.cancelHours) || 0;
  return hours > 0 && wallToUtc(lesson.date, lesson.time, tz) - now < hours * HOUR;
}

// Makes the lesson missed, charged only when late and late cancels are charged. Returns
// {lesson, late, charged, event} (event: the feed text) or {error}.
export function cancelByStudent(db, { lessonId, studentId }, now, tz) {
  const r = ownPlanned(db, lessonId, studentId);
  if (r.error) return r;
  const l = r.lesson;
  const late = lateCancel(l, db.teacher, now, tz);
  const charged = late && db.teacher.tgAuto.lateCharge === true;
  l.status = 'missed';
  l.noshow = charged;
  const mark = 'Отменил(а) в Telegram' + (late ? ' (поздняя отмена)' : '');
  l.note = l.note ? `${l.note}. ${mark}` : mark;
  const event = `${r.student.name} отменил(а) урок ${absDay(l.date)} в ${l.time}` + (late ? ' — поздняя отмена' + (charged ? ', урок списан' : '') : '');
  return { lesson: l, late, charged, event };
}

