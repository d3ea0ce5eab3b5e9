// Also run under two process zones by zones-two-tz.test.js: the export must not depend on the
// computer's zone, only on the tutor's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { icsEsc, icsUtc, icsFold, icsUid, icsText, icsPeriodEnd, icsLessons } from '../../src/core/time/ical.js';
import { blank } from '../../src/core/document/schema.js';
import { migrate } from '../../src/core/document/migrate.js';

const bytes = (s) => Buffer.byteLength(s, 'utf8');
const unfold = (text) => text.replace(/\r\n /g, '');

test('escaping of text values', () => {
  const cases = [
    ['plain', 'plain'],
    ['a,b', 'a\\,b'],
    ['a;b', 'a\\;b'],
    ['a\\b', 'a\\\\b'],
    ['a\\,b', 'a\\\\\\,b'], // the backslash first, so the comma's own escape is not doubled
    ['1\r\n2', '1\\n2'],
    ['1\n2', '1\\n2'],
    ['1\r2', '1\\n2'], // a lone CR would end the line for some readers
    ['1\n\r2', '1\\n\\n2'],
    ['Математика, 9 класс; ОГЭ\nСсылка', 'Математика\\, 9 класс\\; ОГЭ\\nСсылка'],
  ];
  for (const [s, want] of cases) assert.equal(icsEsc(s), want, JSON.stringify(s));
});

test('UTC form', () => {
  assert.equal(icsUtc(Date.UTC(2025, 2, 5, 6, 7, 59, 999)), '20250305T060700Z');
  assert.equal(icsUtc(Date.UTC(2025, 11, 31, 23, 0)), '20251231T230000Z');
});

test('folding by whole characters at 73 bytes', () => {
  const summary = 'SUMMARY:' + 'Ж'.repeat(40);
  const folded = icsFold(summary);
  const [first, second, more] = folded.split('\r\n');
  assert.equal(first, 'SUMMARY:' + 'Ж'.repeat(32), '8 + 64 = 72 bytes; one more letter would make 74');
  assert.equal(second, ' ' + 'Ж'.repeat(8));
  assert.equal(more, undefined);

  const lines = [
    'X'.repeat(73),
    'X'.repeat(74),
    'X'.repeat(300),
    'DESCRIPTION:' + '😀'.repeat(50), // four bytes each
    'DESCRIPTION:' + 'a€😀Ж'.repeat(40),
    'D:' + 'e\u0301'.repeat(60), // combining marks: code points, each kept whole
    'D:\ud800' + 'x'.repeat(80), // a lone surrogate counts as the replacement character
  ];
  for (const line of lines) {
    const out = icsFold(line);
    assert.equal(unfold(out), line, 'unfolding gives the line back');
    const parts = out.split('\r\n');
    parts.forEach((p, i) => {
      assert.ok(bytes(p) <= 73, `${bytes(p)} bytes in ${JSON.stringify(p)}`);
      if (i > 0) assert.ok(p.startsWith(' ') && p.length > 1);
      assert.ok(!/^[\udc00-\udfff]/.test(p.slice(i > 0 ? 1 : 0)), 'no line starts with the second half of a pair');
    });
  }
  assert.equal(icsFold('X'.repeat(73)), 'X'.repeat(73), 'a line that fits stays whole');
  assert.equal(icsFold('X'.repeat(74)).split('\r\n').length, 2);
});

function journal() {
  const db = blank();
  db.teacher.tz = 'Asia/Yekaterinburg';
  db.students = [
    { id: 's1', name: 'Маша Иванова', subject: 'Английский язык', level: '8 класс', phone: '+7 912 000-00-01', parent: 'Ольга Иванова', link: 'https://telemost.yandex.ru/j/1', archived: false },
    { id: 's2', name: 'Артём Смирнов', subject: 'Математика', level: '', phone: '', parent: '', link: '', archived: false },
    { id: 's3', name: 'Соня Кузнецова', subject: '', level: '', phone: '', parent: '', link: '', archived: false },
    { id: 's4', name: 'Лиза Морозова', subject: 'Математика', level: '', phone: '', parent: '', link: '', archived: true },
  ];
  db.groups = [{ id: 'g1', name: 'Английский, среда', subject: 'Английский язык', rate: 900, members: ['s2', 's3'], link: 'https://zoom.us/j/2' }];
  db.lessons = [
    { id: 'l1', studentId: 's1', date: '2026-03-05', time: '09:00', dur: 60, status: 'planned' },
    { id: 'g-a', studentId: 's2', gid: 'g1', date: '2026-03-05', time: '18:30', dur: 90, status: 'planned' },
    { id: 'g-b', studentId: 's3', gid: 'g1', date: '2026-03-05', time: '18:30', dur: 90, status: 'planned' },
  ];
  return db;
}

const NOW = Date.UTC(2026, 2, 4, 10, 0);

test('the calendar text, its times taken in the tutor\'s zone', () => {
  const db = journal();
  const text = icsText(db, db.lessons, { alarm: 15, brief: false, now: NOW, tz: 'Asia/Yekaterinburg' });
  assert.ok(text.endsWith('\r\n'));
  assert.ok(!/[^\r]\n/.test(text), 'every line break is CR LF');
  assert.deepEqual(unfold(text).split('\r\n'), [
    'BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Urokodel//RU', 'CALSCALE:GREGORIAN', 'METHOD:PUBLISH', 'X-WR-CALNAME:Уроки',
    'BEGIN:VEVENT', 'UID:l1@urokodel', 'DTSTAMP:20260304T100000Z',
    'DTSTART:20260305T040000Z', 'DTEND:20260305T050000Z', // 09:00 in Yekaterinburg (+5)
    'SUMMARY:Урок: Маша Иванова',
    'DESCRIPTION:Английский язык\\, 8 класс\\nСсылка: https://telemost.yandex.ru/j/1\\nТелефон: +7 912 000-00-01\\nРодитель: Ольга Иванова',
    'URL:https://telemost.yandex.ru/j/1',
    'BEGIN:VALARM', 'ACTION:DISPLAY', 'DESCRIPTION:Урок: Маша Иванова', 'TRIGGER:-PT15M', 'END:VALARM',
    'END:VEVENT',
    'BEGIN:VEVENT', 'UID:g1+2026-03-05T1830@urokodel', 'DTSTAMP:20260304T100000Z',
    'DTSTART:20260305T133000Z', 'DTEND:20260305T150000Z',
    'SUMMARY:Группа: Английский\\, среда',
    'DESCRIPTION:Английский язык\\nУчастники: Артём Смирнов\\, Соня Кузнецова\\nСсылка: https://zoom.us/j/2',
    'URL:https://zoom.us/j/2',
    'BEGIN:VALARM', 'ACTION:DISPLAY', 'DESCRIPTION:Группа: Английский\\, среда', 'TRIGGER:-PT15M', 'END:VALARM',
    'END:VEVENT',
    'END:VCALENDAR', '',
  ]);
});

test('brief mode: first names, no phones, no parents; no alarm, no empty description', () => {
  const db = journal();
  const text = unfold(icsText(db, db.lessons, { alarm: 0, brief: true, now: NOW, tz: 'Europe/Moscow' }));
  assert.ok(!text.includes('Телефон:'));
  assert.ok(!text.includes('Родитель:'));
  assert.ok(!text.includes('VALARM'));
  assert.ok(text.includes('SUMMARY:Урок: Маша\r\n'));
  assert.ok(text.includes('Участники: Артём\\, Соня'));
  assert.ok(text.includes('DTSTART:20260305T060000Z'), '09:00 in Moscow');

  const bare = icsText(db, [{ id: 'l9', studentId: 's3', date: '2026-03-06', time: '10:00', dur: 45, status: 'planned' }], { now: NOW, tz: 'Europe/Moscow' });
  assert.ok(!bare.includes('DESCRIPTION'), 'no subject, link, phone or parent: no description');
  assert.ok(!bare.includes('URL:'));
  assert.ok(bare.includes('DTEND:20260306T074500Z'));
});

test('UIDs stay stable and carry only what iCalendar can', () => {
  const db = journal();
  const uids = (lessons) => [...unfold(icsText(db, lessons, { now: NOW, tz: 'Europe/Moscow' })).matchAll(/^UID:(.*)$/gm)].map((m) => m[1]);
  const before = uids(db.lessons);

  // the first participant leaves the group: the record that stood for the slot is gone
  db.lessons = db.lessons.filter((l) => l.id !== 'g-a');
  db.groups[0].members = ['s3'];
  assert.deepEqual(uids(db.lessons), before);

  // an individual lesson moved to another day keeps its UID
  db.lessons[0].date = '2026-03-06';
  assert.deepEqual(uids(db.lessons), before);

  // a group slot keeps its UID when it moves: the key migration gives an older slot is the one
  // its UID was made of, so calendars already imported are updated, not doubled
  const moved = migrate({ ...db, v: 2 }, { today: '2026-03-04', now: NOW });
  assert.deepEqual(uids(moved.lessons), before);
  for (const l of moved.lessons.filter((x) => x.gid)) Object.assign(l, { date: '2026-03-06', time: '19:00' });
  assert.deepEqual(uids(moved.lessons), before);
  assert.equal(before[1], 'g1+2026-03-05T1830@urokodel');
  assert.equal(icsUid({ gid: 'g1', slot: 'lz8k2m0a4x9q1w', date: '2026-03-05', time: '18:30' }), 'g1+lz8k2m0a4x9q1w@urokodel');

  const odd = ['a,b;c', 'x\ny', 'кот', 'a b', 'a%20b', 'a@b', 'a+b', 'a\\b', '😀', '\ud800'];
  const made = odd.map((id) => icsUid({ id }));
  for (const u of made) {
    assert.match(u, /^[A-Za-z0-9._%-]+@urokodel$/, u);
    assert.ok(bytes(u) <= 300);
  }
  assert.equal(new Set(made).size, odd.length, 'distinct identifiers, distinct UIDs');
  assert.notEqual(icsUid({ id: 'a+2026-03-05T1830' }), icsUid({ gid: 'a', date: '2026-03-05', time: '18:30' }), "a slot's UID never equals a lesson's");
  assert.equal(icsUid({ id: 'lz8k2m0a4x9q1w' }), 'lz8k2m0a4x9q1w@urokodel');
});

test('the period and the lessons of the export', () => {
  const ends = [
    ['2026-03-05', 'weeks', '2026-04-02'],
    ['2026-03-05', 'months', '2026-06-05'],
    ['2026-03-05', 'year', '2026-05-31'],
    ['2026-05-31', 'year', '2026-05-31'],
    ['2026-06-01', 'year', '2027-05-31'],
    ['2026-12-20', 'year', '2027-05-31'],
  ];
  for (const [today, period, want] of ends) assert.equal(icsPeriodEnd(today, period), want, `${today} ${period}`);

  const db = journal();
  db.lessons.push(
    { id: 'past', studentId: 's1', date: '2026-03-04', time: '09:00', dur: 60, status: 'planned' },
    { id: 'done', studentId: 's1', date: '2026-03-06', time: '09:00', dur: 60, status: 'done' },
    { id: 'early', studentId: 's2', date: '2026-03-05', time: '08:00', dur: 60, status: 'planned' },
    { id: 'archived', studentId: 's4', date: '2026-03-06', time: '09:00', dur: 60, status: 'planned' },
    { id: 'gone', studentId: 'nobody', date: '2026-03-06', time: '09:00', dur: 60, status: 'planned' },
    { id: 'late', studentId: 's1', date: '2026-04-03', time: '09:00', dur: 60, status: 'planned' },
  );
  assert.deepEqual(icsLessons(db, '2026-03-05', '2026-04-02').map((l) => l.id), ['early', 'l1', 'g-a', 'g-b']);
});
