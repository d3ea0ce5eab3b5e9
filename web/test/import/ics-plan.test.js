import { test } from 'node:test';
import assert from 'node:assert/strict';
import { icsMatch, icsNewName, icsLen, icsGroups, icsDefault, groupLine, appliedText, NEW } from '../../src/core/import/ics-plan.js';
import { wallToUtc } from '../../src/core/time/zones.js';
import { blank } from '../../src/core/document/schema.js';

const db = blank();
db.students = [
  { id: 'a', name: 'Маша Иванова' },
  { id: 'b', name: 'Ян Ли' },
  { id: 'c', name: 'Александр (Саша) [ОГЭ]+' },
  { id: 'd', name: 'Олег', archived: true },
  { id: 'e', name: 'Олеся Петрова' },
  { id: 'f', name: 'Ольга', tid: 't2' },
  { id: 'g', name: 'Алена Смирнова' },
];

test('which student a title names', () => {
  const cases = [
    ['Маша — английский, урок', 'a'],
    ['урок: маша иванова', 'a'],
    ['МАША', 'a'],
    ['Машенька', null], // a first name only as a word of its own
    ['Ян Ли — китайский', 'b'],
    ['Ян', null], // a first name of two letters is not enough
    ['Александр (Саша) [ОГЭ]+ математика', 'c'],
    ['Урок Олег', null], // archived
    ['Олеся', 'e'],
    ['Олеся1', 'e'], // digits do not make a word longer
    ['Олесяmath', null],
    ['Алёна', 'g'], // "ё" as "е"
    ['Ольга', 'f'],
    ['🙂'.repeat(5000) + ' (a+)+$ .* Маша', 'a'],
    ['', null],
  ];
  for (const [title, want] of cases) {
    const s = icsMatch(db, title);
    assert.equal(s ? s.id : null, want, title.slice(0, 40));
  }
  assert.equal(icsMatch(db, 'Ольга', 't1'), null, 'another tutor\'s student in school mode');
});

test('a new student\'s name from a title', () => {
  const cases = [
    ['Петя — урок', 'Петя'],
    ['Петя – урок английского', 'Петя'],
    ['Петя - занятие по физике', 'Петя'],
    ['Вика — репетитор', 'Вика'],
    ['Урок Маша', 'Маша'],
    ['Занятие с Колей', 'с Колей'],
    ['урок', 'урок'],
    ['Петя — английский', 'Петя — английский'],
    ['Ж'.repeat(120), 'Ж'.repeat(80)],
  ];
  for (const [title, want] of cases) assert.equal(icsNewName(title), want, title);
});

test('an event\'s length as a lesson\'s', () => {
  const cases = [[50, 50], [7, 15], [300, 240], [47, 45], [48, 50], [60, 60], [90, 90]];
  for (const [min, want] of cases) assert.equal(icsLen(min * 60000), want, `${min} minutes`);
});

test('groups, their first choice and their line', () => {
  const tz = 'Europe/Moscow';
  const at = (date, time) => wallToUtc(date, time, tz);
  const inst = [
    { title: 'Петя — урок', start: at('2026-03-02', '16:00'), len: 3600000, rec: true },
    { title: 'Стоматолог', start: at('2026-03-03', '09:00'), len: 3600000, rec: false },
    { title: 'Петя — урок', start: at('2026-03-09', '16:00'), len: 3600000, rec: true },
    { title: 'Маша ', start: at('2026-03-04', '10:30'), len: 3600000, rec: false },
    { title: 'Йога', start: at('2026-03-05', '19:00'), len: 3600000, rec: true },
  ];
  const groups = icsGroups(inst);
  assert.deepEqual(groups.map((g) => [g.title, groupLine(g, tz), icsDefault(db, g)]), [
    ['Петя — урок', '2 раза · ближайшее 2 марта в 16:00 · повторяется', NEW],
    ['Стоматолог', '1 раз · ближайшее 3 марта в 09:00', ''],
    ['Маша', '1 раз · ближайшее 4 марта в 10:30', 'a'],
    ['Йога', '1 раз · ближайшее 5 марта в 19:00 · повторяется', ''], // one occurrence: not proposed as a student
  ]);
});

test('the closing message', () => {
  assert.equal(appliedText({ added: 5, made: 0, dups: 0 }), 'Перенесено уроков: 5');
  assert.equal(appliedText({ added: 0, made: 0, dups: 12 }), 'Перенесено уроков: 0 (12 уже были в журнале)');
  assert.equal(appliedText({ added: 9, made: 1, dups: 0 }), 'Перенесено уроков: 9, новых учеников: 1 — укажите им предмет и стоимость');
});
