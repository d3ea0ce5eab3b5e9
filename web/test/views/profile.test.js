import { test } from 'node:test';
import assert from 'node:assert/strict';
import { profileFields, saveProfile, lessonDefaults } from '../../src/core/views/profile.js';
import { blank } from '../../src/core/document/schema.js';

const typed = (raw) => profileFields({ name: 'Ирина', phone: '', inn: '', subjects: '', link: '', board: '', lessonTime: '16:00', dur: '60', ...raw });

test('the profile keeps what was typed, trimmed, with links made whole', () => {
  const f = typed({
    name: '  Ирина Павловна  ', phone: ' +7 912 123-45-67 ', inn: '7707 0838 9312', subjects: ' Математика, физика ',
    link: 'telemost.yandex.ru/j/123', board: 'javascript:alert(1)', lessonTime: '17:30', dur: '90',
  });
  assert.deepEqual(f, {
    name: 'Ирина Павловна', phone: '+7 912 123-45-67', inn: '770708389312', subjects: 'Математика, физика',
    link: 'https://telemost.yandex.ru/j/123', board: '', lessonTime: '17:30', dur: 90,
  });
});

test('a wrong taxpayer number or time is refused with the field named; an odd length falls back to 60', () => {
  const cases = [
    [{ inn: '12345' }, { error: 'ИНН — 10 или 12 цифр', field: 'inn' }],
    [{ inn: '12345678901' }, { error: 'ИНН — 10 или 12 цифр', field: 'inn' }],
    [{ inn: '77070838931x' }, { error: 'ИНН — 10 или 12 цифр', field: 'inn' }],
    [{ lessonTime: '25:00' }, { error: 'Укажите время урока, например 16:00', field: 'lessonTime' }],
  ];
  for (const [raw, want] of cases) assert.deepEqual(typed(raw), want, JSON.stringify(raw));
  assert.equal(typed({ inn: '7707083893' }).inn, '7707083893');
  assert.equal(typed({ dur: '75' }).dur, 60);
  assert.equal(typed({ lessonTime: '' }).lessonTime, '16:00');
});

test('saving writes the teacher\'s fields; the usual start time stays unset in a journal that never had one', () => {
  const db = blank();
  saveProfile(db.teacher, typed({ subjects: 'Химия' }));
  assert.equal(db.teacher.name, 'Ирина');
  assert.equal(db.teacher.subjects, 'Химия');
  assert.equal('lessonTime' in db.teacher, false);
  assert.equal(lessonDefaults(db.teacher), '16:00, 60 мин');
  saveProfile(db.teacher, typed({ lessonTime: '18:15', dur: '45' }));
  assert.equal('subjects' in db.teacher, false, 'emptied subjects go');
  assert.equal(lessonDefaults(db.teacher), '18:15, 45 мин');
  saveProfile(db.teacher, typed({ lessonTime: '16:00' }));
  assert.equal(db.teacher.lessonTime, '16:00', 'a time once chosen is kept as chosen');
});
