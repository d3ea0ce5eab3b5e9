import { test } from 'node:test';
import assert from 'node:assert/strict';
import { precheck } from '../../src/core/views/precheck.js';
import { blank } from '../../src/core/document/schema.js';
import { rub } from '../../src/core/text/words.js';

const CLOCK = { date: '2025-03-05', time: '15:50' };

function journal(student, extra = {}) {
  const db = blank();
  db.students = [{ id: 'a', name: 'Аня Петрова', rate: 1500, start: 0, ...student }, { id: 'b', name: 'Боря', rate: 1000, start: 5 }];
  db.groups = [{ id: 'g', name: 'Английский', members: ['a', 'b'] }];
  db.lessons = [{ id: 'now', studentId: 'a', date: CLOCK.date, time: '16:00', dur: 60, status: 'planned' }];
  Object.assign(db, extra);
  return db;
}

const texts = (db, id = 'now') => precheck(db, db.lessons.find((l) => l.id === id), CLOCK).map((f) => `${f.kind}: ${f.text}`);

test('findings of a single lesson, in their order', () => {
  const cases = [
    ['online without any link', {}, {}, ['link: нет ссылки на звонок']],
    ['at the student\'s home', { place: 'home' }, {}, []],
    ['at the tutor\'s', { place: 'mine' }, {}, []],
    ['elsewhere, without a link', { place: 'other', address: 'кафе' }, {}, ['link: нет ссылки на звонок']],
    ['own link', { link: 'https://zoom.us/j/1' }, {}, []],
    ['the teacher\'s common link', {}, { teacher: { ...blank().teacher, link: 'https://telemost.yandex.ru/j/1' } }, []],
    ['a debt of 2.5 lessons', { link: 'https://zoom.us/j/1', start: -2.5 }, {}, [`debt: долг 2,5 урока (${rub(3750)})`]],
    ['balance 0 is no debt', { link: 'https://zoom.us/j/1', start: 0 }, {}, []],
    ['submitted homework', { link: 'https://zoom.us/j/1' }, {
      homework: [
        { id: 'h1', studentId: 'a', status: 'submitted' },
        { id: 'h2', studentId: 'a', status: 'submitted' },
        { id: 'h3', studentId: 'a', status: 'checked' },
        { id: 'h4', studentId: 'b', status: 'submitted' },
      ],
    }, ['hw: не проверено ДЗ: 2']],
  ];
  for (const [name, student, extra, want] of cases) {
    assert.deepEqual(texts(journal(student, extra)), want, name);
  }
});

test('an earlier planned lesson that has ended is reported with its short date; the first in journal order', () => {
  const db = journal({ link: 'https://zoom.us/j/1' });
  db.lessons.push(
    { id: 'x1', studentId: 'a', date: '2025-03-03', time: '10:00', status: 'planned' },
    { id: 'x2', studentId: 'a', date: '2025-03-01', time: '10:00', status: 'planned' },
    { id: 'x3', studentId: 'b', date: '2025-02-01', time: '10:00', status: 'planned' }, // another student
  );
  assert.deepEqual(texts(db), ['mark: не отмечен урок 3 марта']);
  // marked: no finding; one still running today has not ended
  db.lessons = db.lessons.filter((l) => l.id === 'now');
  db.lessons.push({ id: 'run', studentId: 'a', date: CLOCK.date, time: '15:00', dur: 60, status: 'planned' });
  db.lessons.push({ id: 'old', studentId: 'a', date: '2025-03-04', time: '10:00', status: 'done' });
  assert.deepEqual(texts(db), []);
});

test('a group lesson is checked only for its link', () => {
  const db = journal({ start: -3 }, { homework: [{ id: 'h', studentId: 'a', status: 'submitted' }] });
  db.lessons = [
    { id: 'g1', studentId: 'a', gid: 'g', date: CLOCK.date, time: '16:00', status: 'planned' },
    { id: 'g2', studentId: 'b', gid: 'g', date: CLOCK.date, time: '16:00', status: 'planned' },
  ];
  assert.deepEqual(texts(db, 'g1'), ['link: нет ссылки на звонок']);
  db.groups[0].link = 'https://zoom.us/j/2';
  assert.deepEqual(texts(db, 'g1'), []);
});
