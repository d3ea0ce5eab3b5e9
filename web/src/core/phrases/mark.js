// A spoken or typed mark of a lesson: «Маша была, тема дроби, оценка пять, задание номера 5 и 6»
// → who, what became of the lesson, and the topic, grade, homework and comment said.

import { foldCase, hasWord, hasAny, wordAt } from '../text/whole-words.js';
import { toMin } from '../time/dates.js';
import { phraseStudent } from './who.js';

export const NUMW = Object.freeze({
  пять: 5, пятерка: 5, отлично: 5, четыре: 4, четверка: 4, хорошо: 4, три: 3, тройка: 3, удовлетворительно: 3, два: 2, двойка: 2,
});

const MISSED = ['не был', 'не была', 'не было', 'не пришел', 'не пришла', 'не пришли'];
const NOSHOW = ['неявк', 'не явил', 'прогул', 'не предупред'];
const DONE = ['был', 'была', 'были', 'пришел', 'пришла', 'пришли', 'провел', 'провела', 'занимал'];

export function markStatus(low) {
  if (MISSED.some((w) => hasWord(low, w, { start: true })) || hasAny(low, ['пропуст', 'заболе', 'отмен'])) return 'missed';
  if (hasAny(low, NOSHOW)) return 'noshow';
  if (DONE.some((w) => hasWord(low, w, { start: true }))) return 'done';
  return '';
}

const LABELS = {
  topic: ['тема', 'теме', 'тему', 'темы'],
  hw: ['домашнее задание', 'домашка', 'задание', 'дз'],
  remark: ['комментарий', 'комментария'],
};
// Where a part ends: a stop, or a blank (a comma before it allowed) before the next thing said.
const PART_END = /[.;]|,?\s(?:оценк|на пять|на четыре|на три|на два|задани|домашк|комментар|(?:дз|был|была)(?!\p{L}))/u;

// The part after its label, as typed; "" when the label is not there.
function part(phrase, low, labels) {
  for (const label of labels) {
    const at = wordAt(low, label);
    if (at < 0) continue;
    const from = at + label.length;
    const end = PART_END.exec(low.slice(from));
    const text = phrase.slice(from, end ? from + end.index : undefined);
    return text.replace(/^[\s,:\-–—]+/u, '').replace(/[\s,]+$/u, '');
  }
  return '';
}

const GRADE = /(?:(?<!\p{L})оценк[аиуе]|(?<!\p{L})на)\s(\p{L}+|[2-5](?!\d))/u;

export function markGrade(low) {
  const m = GRADE.exec(low);
  if (!m) return '';
  if (/^\d$/.test(m[1])) return m[1];
  const said = m[1].endsWith('у') ? m[1].slice(0, -1) + 'а' : m[1];
  return NUMW[said] ? String(NUMW[said]) : NUMW[m[1]] ? String(NUMW[m[1]]) : '';
}

// The lesson a mark is about: the student's planned lessons up to now (today's starting within
// half an hour count), the latest first. A lesson still hours ahead is never marked.
export function markLesson(db, s, clock) {
  const soon = toMin(clock.time) + 30;
  const open = db.lessons.filter((l) => l.studentId === s.id && l.status === 'planned'
    && (l.date < clock.date || (l.date === clock.date && toMin(l.time) <= soon)));
  open.sort((a, b) => (a.date + a.time < b.date + b.time ? 1 : -1));
  return open[0] || null;
}

// → {student, status, topic, grade, hw, remark, lesson}; clock: {date, time} on the tutor's clocks.
// found: the student when the caller has already looked for him (null: nobody).
export function parseMark(db, phrase, clock, tutor, found) {
  const p = ` ${String(phrase).replace(/\s+/gu, ' ').trim()} `;
  const low = foldCase(p);
  const student = found === undefined ? phraseStudent(db, p, tutor) : found;
  return {
    student,
    status: markStatus(low),
    topic: part(p, low, LABELS.topic),
    grade: markGrade(low),
    hw: part(p, low, LABELS.hw),
    remark: part(p, low, LABELS.remark),
    lesson: student ? markLesson(db, student, clock) : null,
  };
}
