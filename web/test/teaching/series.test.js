import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  seriesDates, usualSlot, slotInWeek, planWeekly, weeksToYearEnd, schoolYearEnd, addLessons, addGroupSlot, addedText, nextWeekday,
} from '../../src/core/teaching/series.js';
import { travelClashes, placeLine, firstOverlap, overlapText } from '../../src/core/time/clashes.js';
import { wallToUtc } from '../../src/core/time/zones.js';
import { weekday } from '../../src/core/time/dates.js';
import { blank } from '../../src/core/document/schema.js';

let seq = 0;
const env = { now: Date.UTC(2025, 2, 5, 9), random: (k) => Uint8Array.from({ length: k }, () => (seq++ * 37) % 252) };
const student = (id, extra) => ({ id, name: `${id} Петров`, subject: '', rate: 1500, start: 0, billing: 'lesson', archived: false, ...extra });
let n = 0;
const lesson = (studentId, extra) => ({ id: `l${n++}`, studentId, date: '2025-03-05', time: '10:00', dur: 60, status: 'planned', noshow: false, note: '', ...extra });

function journal(students, lessons = []) {
  const db = blank();
  Object.assign(db, { students, lessons });
  return db;
}

test('a weekly series steps by calendar days: same weekday and wall-clock time across a clock change', () => {
  const cases = [
    // Europe: clocks go forward on 30 March 2025, back on 26 October
    ['2025-03-24', 4, ['2025-03-24', '2025-03-31', '2025-04-07', '2025-04-14'], 'Europe/Berlin'],
    ['2025-10-20', 3, ['2025-10-20', '2025-10-27', '2025-11-03'], 'Europe/London'],
    // America: 9 March and 2 November 2025
    ['2025-03-03', 3, ['2025-03-03', '2025-03-10', '2025-03-17'], 'America/New_York'],
    ['2025-12-29', 2, ['2025-12-29', '2026-01-05'], 'Europe/Moscow'], // across the new year
    ['2028-02-22', 2, ['2028-02-22', '2028-02-29'], 'Europe/Moscow'], // a leap day
  ];
  for (const [first, k, want, zone] of cases) {
    const dates = seriesDates(first, k);
    assert.deepEqual(dates, want, `${first} × ${k}`);
    assert.ok(dates.every((d) => weekday(d) === weekday(first)));
    // 16:00 on the tutor's clocks every time: the moments differ by a whole week ± the clock change
    const gaps = dates.slice(1).map((d, i) => (wallToUtc(d, '16:00', zone) - wallToUtc(dates[i], '16:00', zone)) / 3600000);
    assert.ok(gaps.every((h) => h === 168 || h === 167 || h === 169), `${zone}: ${gaps}`);
  }
  assert.deepEqual(seriesDates('2025-03-24', 4).map((d) => new Date(wallToUtc(d, '16:00', 'Europe/Berlin')).toISOString().slice(11, 16)),
    ['15:00', '14:00', '14:00', '14:00'], 'the UTC hour moves, the lesson does not');
});

test('a series of four warns about the third week\'s overlap and adds all four', () => {
  const db = journal([student('a'), student('b')], [lesson('b', { date: '2025-03-19', time: '15:30' })]);
  const r = addLessons(db, { student: db.students[0] }, { date: '2025-03-05', time: '16:00', dur: 60, n: 4 }, env);
  assert.equal(r.added, 4);
  assert.deepEqual([r.overlap.date, r.overlap.time, r.overlap.lesson.studentId], ['2025-03-19', '16:00', 'b']);
  assert.equal(overlapText(db, r.overlap), 'Внимание: 19 марта в 16:00 пересекается с уроком b Петров 15:30–16:30');
  assert.deepEqual(db.lessons.filter((l) => l.studentId === 'a').map((l) => l.date), ['2025-03-05', '2025-03-12', '2025-03-19', '2025-03-26']);
  assert.equal(addedText({ student: {} }, 4), 'Добавлено уроков: 4');
  assert.equal(addedText({ student: {} }, 1), 'Урок добавлен');
  assert.equal(addedText({ group: {} }, 8), 'Групповых уроков добавлено: 8');
  assert.equal(addedText({ group: {} }, 1), 'Групповой урок добавлен');
});

test('overlaps, not only the same start; touching ends and excused absences are free; a slot is not its own overlap', () => {
  const cases = [
    // [existing lesson, new lesson's time and length, for the group?, overlap?]
    [{ time: '16:00' }, '16:00', 60, false, true],
    [{ time: '15:30' }, '16:00', 60, false, true], // starts earlier, still running
    [{ time: '16:45' }, '16:00', 60, false, true], // starts before the new one ends
    [{ time: '14:30', dur: 120 }, '16:00', 60, false, true], // a long one
    [{ time: '15:00' }, '16:00', 60, false, false], // ends as the new one starts
    [{ time: '17:00' }, '16:00', 60, false, false], // starts as the new one ends
    [{ time: '16:30' }, '16:00', 30, false, false],
    [{ time: '16:00', status: 'missed' }, '16:00', 60, false, false], // excused: the time is free
    [{ time: '16:00', status: 'missed', noshow: true }, '16:00', 60, false, true],
    [{ time: '16:00', status: 'done' }, '16:00', 60, false, true],
    [{ time: '16:00', gid: 'g' }, '16:00', 60, true, true], // another slot of the same group
    [{ time: '16:00', gid: 'h' }, '16:00', 60, true, true],
    [{ time: '10:00' }, '16:00', 60, true, false], // the new slot's own records do not count
    [{ time: '16:00', date: '2025-03-06' }, '16:00', 60, false, false], // another day
  ];
  for (const [existing, time, dur, forGroup, want] of cases) {
    const db = journal([student('a'), student('b'), student('c')], [lesson('c', { date: '2025-03-05', ...existing })]);
    db.groups = [{ id: 'g', name: 'Г', rate: 0, members: ['a', 'b'] }, { id: 'h', name: 'Физики', rate: 0, members: ['c'] }];
    const who = forGroup ? { group: db.groups[0] } : { student: db.students[0] };
    const r = addLessons(db, who, { date: '2025-03-05', time, dur, n: 1 }, env);
    assert.equal(r.overlap !== null, want, JSON.stringify([existing, time, dur, forGroup]));
  }
  const db = journal([student('a'), student('c')], [lesson('c', { gid: 'h', time: '09:30' })]);
  db.groups = [{ id: 'h', name: 'Физики', rate: 0, members: ['c'] }];
  const hit = firstOverlap(db, [{ id: 'new', date: '2025-03-05', time: '10:00', dur: 45 }]);
  assert.equal(overlapText(db, hit), 'Внимание: 5 марта в 10:00 пересекается с уроком группы «Физики» 09:30–10:30');
});

test('a new lesson\'s charge: 1, minutes ÷ 60 by the hour, a tariff\'s share; refusals', () => {
  const db = journal([
    student('a'),
    student('h', { billing: 'hour' }),
    student('t', { tariffs: [{ id: 'tr', name: 'Пробный', price: 500 }] }),
  ]);
  const add = (who, dur) => {
    addLessons(db, who, { date: '2025-03-05', time: '12:00', dur, n: 1 }, env);
    return db.lessons[db.lessons.length - 1];
  };
  assert.equal(add({ student: db.students[0] }, 90).charge, 1);
  assert.equal(add({ student: db.students[1] }, 45).charge, 0.75);
  const t = add({ student: db.students[2], tariff: 'tr', subj: 'gone' }, 60);
  assert.deepEqual([t.charge, t.tariff, 'subj' in t], [0.33, 'tr', false], 'an unknown subject is not kept');
  assert.deepEqual(addLessons(db, { student: db.students[0] }, { date: '', time: '12:00', dur: 60, n: 1 }, env), { error: 'Укажите дату и время' });
  db.groups = [{ id: 'g', name: 'Г', rate: 900, members: ['a'] }];
  db.students[0].archived = true;
  assert.deepEqual(addLessons(db, { group: db.groups[0] }, { date: '2025-03-05', time: '12:00', dur: 60, n: 1 }, env), { error: 'В группе нет учеников' });
});

test('a group slot gets a record for each member who exists and is not archived, at the group\'s share', () => {
  const db = journal([student('a', { rate: 1800 }), student('b', { rate: 1800, billing: 'hour' }), student('c', { archived: true }), student('z', { rate: 0 })]);
  const g = { id: 'g', name: 'Г', rate: 900, members: ['a', 'b', 'c', 'gone', 'z'] };
  const added = addGroupSlot(db, g, '2025-03-05', '17:00', 90, env);
  assert.deepEqual(added.map((l) => [l.studentId, l.charge, l.gid, l.status]), [
    ['a', 0.5, 'g', 'planned'],
    ['b', 0.75, 'g', 'planned'], // 900 ÷ 1800 × 1.5
    ['z', 1, 'g', 'planned'], // no rate of his own
  ]);
  assert.equal(new Set(added.map((l) => l.slot)).size, 1, 'one key for the slot');
  assert.ok(added[0].slot);
  assert.notEqual(addGroupSlot(db, g, '2025-03-05', '17:00', 90, env)[0].slot, added[0].slot, 'another slot, another key');
});

test('the usual slot continues the series, or takes the next such weekday', () => {
  const clock = { date: '2025-03-05', time: '12:00' }; // a Wednesday
  const cases = [
    // [lessons, key, subj, want]
    [[lesson('a', { date: '2025-03-26', time: '16:00', dur: 45 }), lesson('a', { date: '2025-02-26', time: '15:00', status: 'done' })], 'a', undefined,
      { wd: 3, time: '16:00', dur: 45, date: '2025-04-02' }], // latest is planned three weeks ahead: one week after it
    [[lesson('a', { date: '2025-02-24', time: '16:00', status: 'done' })], 'a', undefined,
      { wd: 1, time: '16:00', dur: 60, date: '2025-03-10' }], // a Monday: the next Monday
    [[lesson('a', { date: '2025-02-26', time: '16:00', status: 'done' })], 'a', undefined,
      { wd: 3, time: '16:00', dur: 60, date: '2025-03-05' }], // Wednesday 16:00, now 12:00: today
    [[lesson('a', { date: '2025-02-26', time: '11:00', status: 'done' })], 'a', undefined,
      { wd: 3, time: '11:00', dur: 60, date: '2025-03-12' }], // the usual time has come: next week
    [[lesson('a', { date: '2025-02-26', time: '11:00', dur: 0 })], 'a', undefined,
      { wd: 3, time: '11:00', dur: 60, date: '2025-03-12' }],
    [[lesson('a', { date: '2025-02-27', time: '18:00', subj: 'x' }), lesson('a', { date: '2025-02-24', time: '16:00' })], 'a', '',
      { wd: 1, time: '16:00', dur: 60, date: '2025-03-10' }], // main subject only
    [[lesson('a', { date: '2025-02-27', time: '18:00', subj: 'x' }), lesson('a', { date: '2025-02-24', time: '16:00' })], 'a', 'x',
      { wd: 4, time: '18:00', dur: 60, date: '2025-03-06' }],
    [[lesson('a', { date: '2025-02-28', time: '17:00', gid: 'g' }), lesson('a', { date: '2025-02-24', time: '16:00' })], 'g:g', undefined,
      { wd: 5, time: '17:00', dur: 60, date: '2025-03-07' }],
    [[lesson('a', { date: '2025-02-28', time: '17:00', gid: 'g' })], 'a', undefined, null], // group lessons are not his own slot
  ];
  for (const [lessons, key, subj, want] of cases) {
    assert.deepEqual(usualSlot(journal([student('a')], lessons), key, subj, clock), want, JSON.stringify(lessons.map((l) => l.date)));
  }
});

test('a new student\'s weekly plan starts today only while the time is ahead', () => {
  const s = student('a', { billing: 'hour' });
  const monday18 = { date: '2025-03-03', time: '18:00' };
  const cases = [
    [{ weekdays: [1], time: '16:00', dur: 60, weeks: 2 }, ['2025-03-10', '2025-03-17']],
    [{ weekdays: [1], time: '19:00', dur: 60, weeks: 2 }, ['2025-03-03', '2025-03-10']],
    [{ weekdays: [1], time: '18:00', dur: 60, weeks: 1 }, ['2025-03-10']], // the time has come
    [{ weekdays: [3, 0], time: '10:00', dur: 90, weeks: 2 }, ['2025-03-05', '2025-03-12', '2025-03-09', '2025-03-16']],
    // a day with its own time: Monday at 19:00 is still ahead today, Wednesday keeps the common one
    [{ weekdays: [1, 3], time: '16:00', times: { 1: '19:00' }, dur: 60, weeks: 1 }, ['2025-03-03', '2025-03-05'], ['19:00', '16:00']],
  ];
  for (const [plan, want, times] of cases) {
    const db = journal([s]);
    const added = planWeekly(db, s, plan, monday18, env);
    assert.deepEqual(added.map((l) => l.date), want, JSON.stringify(plan));
    assert.deepEqual(added.map((l) => l.time), times || want.map(() => plan.time));
    assert.ok(added.every((l) => l.charge === plan.dur / 60 && l.status === 'planned'));
  }
});

test('"До конца учебного года": to 31 May, next year from June on; at least one week', () => {
  const cases = [
    ['2025-03-05', '2025-05-31', 13],
    ['2025-05-31', '2025-05-31', 1],
    ['2025-06-01', '2026-05-31', 52],
    ['2025-09-01', '2026-05-31', 39],
  ];
  for (const [today, end, weeks] of cases) {
    assert.equal(schoolYearEnd(today), end, today);
    assert.equal(weeksToYearEnd(today), weeks, today);
  }
  assert.equal(nextWeekday('2025-03-05', 3, false), '2025-03-12');
});

test('travel: consecutive lessons in different places with too little time between', () => {
  const db = journal([
    student('on'),
    student('home', { place: 'home', address: 'ул. Ленина, 1', travel: 40 }),
    student('home2', { place: 'home', address: ' УЛ. ЛЕНИНА, 1 ', travel: 40 }),
    student('mine', { place: 'mine', travel: 30 }),
  ], [
    lesson('on', { time: '10:00' }),
    lesson('home', { time: '11:20' }), // 20 minutes after an online lesson, 40 needed
    lesson('home2', { time: '12:20' }), // the same address: no travel
    lesson('mine', { time: '13:30' }), // back home: the previous student's travel, 40
    lesson('on', { time: '14:30', status: 'done' }), // marked lessons are not planned
  ]);
  const pairs = travelClashes(db, '2025-03-05');
  assert.deepEqual(pairs.map((p) => [p.a.time, p.b.time, p.gap, p.need]), [['10:00', '11:20', 20, 40], ['12:20', '13:30', 10, 40]]);
  assert.deepEqual(placeLine(db.students[1]), { text: '📍 у ученика: ул. Ленина, 1 · дорога ~40 мин', route: 'ул. Ленина, 1' });
  assert.deepEqual(placeLine(db.students[3]), { text: '📍 у меня · дорога ~30 мин', route: '' });
  assert.equal(placeLine(db.students[0]), null);
});

test('"+ Урок" on a shown week: the usual weekday when free, else the nearest free day of that week', () => {
  // a: Wednesdays at 16:00 until the first week of March; b fills some times of the weeks after
  const past = [lesson('a', { date: '2025-02-26', time: '16:00', status: 'done' }), lesson('a', { date: '2025-03-05', time: '16:00', status: 'done' })];
  const cases = [
    // [week's Monday, now, b's lessons, want]
    ['2025-03-10', ['2025-03-03', '09:00'], [], '2025-03-12'], // the usual Wednesday
    ['2025-03-10', ['2025-03-03', '09:00'], [{ date: '2025-03-12', time: '16:30' }], '2025-03-11'], // busy: Tuesday before Thursday
    ['2025-03-10', ['2025-03-03', '09:00'], [{ date: '2025-03-12', time: '15:00', status: 'missed' }], '2025-03-12'], // an excused absence is free
    ['2025-03-10', ['2025-03-03', '09:00'], ['11', '12', '13'].map((d) => ({ date: `2025-03-${d}`, time: '16:00' })), '2025-03-10'],
    ['2025-03-03', ['2025-03-06', '09:00'], [], '2025-03-06'], // this week, Wednesday gone: Thursday
    ['2025-03-03', ['2025-03-06', '17:00'], [], '2025-03-07'], // Thursday's 16:00 gone too
    ['2025-02-17', ['2025-03-06', '09:00'], [], '2025-02-19'], // a past week keeps its own days
    ['2025-02-24', ['2025-03-06', '09:00'], [], '2025-02-25'], // its own lesson is there: the day before
  ];
  for (const [monday, [date, time], busy, want] of cases) {
    const db = journal([student('a'), student('b')], [...past, ...busy.map((x) => lesson('b', x))]);
    const got = slotInWeek(db, 'a', undefined, monday, { date, time }, { time: '12:00', dur: 45 });
    assert.deepEqual([got.date, got.time, got.dur, got.usual && got.usual.wd], [want, '16:00', 60, 3], `${monday} at ${date} ${time}`);
  }
  // nobody's usual time: the given one on the first free day ahead
  const db = journal([student('a'), student('c')], [lesson('a', { date: '2025-03-10', time: '12:00', dur: 60 })]);
  const got = slotInWeek(db, 'c', undefined, '2025-03-10', { date: '2025-03-03', time: '09:00' }, { time: '12:00', dur: 45 });
  assert.deepEqual([got.date, got.time, got.dur, got.usual], ['2025-03-11', '12:00', 45, null]);
});
