import { test } from 'node:test';
import assert from 'node:assert/strict';
import { workHours, freeWindows, gridHours, blockBox, lanes, nowTop, halfHourAt, openingHour } from '../../src/core/time/hours.js';
import { addDays } from '../../src/core/time/dates.js';
import { blank } from '../../src/core/document/schema.js';

const TODAY = '2025-03-05'; // a Wednesday
const TOMORROW = addDays(TODAY, 1);

let seq = 0;
const lesson = (date, time, extra = {}) => ({ id: `l${++seq}`, studentId: 'a', date, time, dur: 60, status: 'planned', ...extra });

function journal(lessons) {
  const db = blank();
  db.students = [{ id: 'a', name: 'Аня Петрова', tid: 't1' }, { id: 'b', name: 'Боря', tid: 't2' }];
  db.groups = [{ id: 'g', name: 'Английский', members: ['a', 'b'] }];
  db.lessons = lessons;
  return db;
}

const at = (time, date = TODAY) => ({ date, time });
const slots = (list, date) => list.filter((w) => w.date === date).map((w) => `${w.from}–${w.to}`);

test('working range: the usual 10:00–21:00 until four lessons, then the earliest start and latest end, within 06:00–24:00', () => {
  const cases = [
    ['no lessons', [], [600, 1260]],
    ['three lessons are not enough', [lesson(TODAY, '07:00'), lesson(TODAY, '08:00'), lesson(TODAY, '22:00')], [600, 1260]],
    ['four lessons', [lesson(TODAY, '09:30'), lesson(TOMORROW, '12:00'), lesson(TODAY, '18:00', { dur: 90 }), lesson(TODAY, '15:00')], [570, 1170]],
    ['no length counts as an hour', [lesson(TODAY, '09:00'), lesson(TODAY, '10:00'), lesson(TODAY, '11:00'), lesson(TODAY, '19:00', { dur: undefined })], [540, 1200]],
    ['held within 06:00–24:00', [lesson(TODAY, '05:00'), lesson(TODAY, '10:00'), lesson(TODAY, '11:00'), lesson(TODAY, '23:30', { dur: 90 })], [360, 1440]],
    ['any status counts', [lesson(TODAY, '08:00', { status: 'missed' }), lesson(TODAY, '09:00', { status: 'done' }), lesson(TODAY, '10:00'), lesson(TODAY, '20:00')], [480, 1260]],
    ['older than 56 days and lessons of removed students do not count', [
      lesson(addDays(TODAY, -57), '07:00'), lesson(TODAY, '08:00', { studentId: 'gone' }),
      lesson(addDays(TODAY, -56), '09:00'), lesson(TODAY, '10:00'), lesson(TODAY, '11:00'), lesson(addDays(TODAY, 30), '12:00'),
    ], [540, 780]],
  ];
  for (const [name, lessons, want] of cases) assert.deepEqual(workHours(journal(lessons), TODAY), want, name);
  const mine = [lesson(TODAY, '08:00'), lesson(TODAY, '09:00'), lesson(TODAY, '10:00'), lesson(TODAY, '11:00'), lesson(TODAY, '20:00', { studentId: 'b' })];
  assert.deepEqual(workHours(journal(mine), TODAY, 't1'), [480, 720], 'a tutor\'s device counts only that tutor\'s lessons');
});

test('free slots today start half an hour from now, on a full or half hour', () => {
  const cases = [
    ['14:10', ['15:00–21:00']],
    ['14:00', ['14:30–21:00']],
    ['08:00', ['10:00–21:00']],
    ['19:59', []], // 20:30–21:00 is under an hour
    ['20:40', []], // the search would start after the working end
  ];
  for (const [now, want] of cases) {
    const list = freeWindows(journal([]), at(now));
    assert.deepEqual(slots(list, TODAY), want, now);
    assert.deepEqual(slots(list, TOMORROW), ['10:00–21:00'], `${now}: other days from the working start`);
  }
});

test('free slots are gaps of an hour or more between lessons; absences and removed students do not block', () => {
  const cases = [
    ['16–17 and 17:30: the half hour between is no slot', [lesson(TOMORROW, '16:00'), lesson(TOMORROW, '17:30')], ['10:00–16:00', '18:30–21:00']],
    ['16–17 and 18:00 leave 17–18', [lesson(TOMORROW, '16:00'), lesson(TOMORROW, '18:00')], ['10:00–16:00', '17:00–18:00', '19:00–21:00']],
    ['lessons out of order, one inside another', [lesson(TOMORROW, '15:00', { dur: 120 }), lesson(TOMORROW, '12:00'), lesson(TOMORROW, '15:30')], ['10:00–12:00', '13:00–15:00', '17:00–21:00']],
    ['an absence and a no-show do not block', [lesson(TOMORROW, '12:00', { status: 'missed' }), lesson(TOMORROW, '15:00', { status: 'missed', noshow: true })], ['10:00–21:00']],
    ['a removed student\'s lesson does not block', [lesson(TOMORROW, '12:00', { studentId: 'gone' })], ['10:00–21:00']],
    ['a group slot blocks while one of it is there', [lesson(TOMORROW, '12:00', { gid: 'g', status: 'missed' }), lesson(TOMORROW, '12:00', { gid: 'g', studentId: 'b' })], ['10:00–12:00', '13:00–21:00']],
    ['the part before a lesson past the working end must itself be an hour', [lesson(TOMORROW, '19:30'), lesson(TOMORROW, '22:00')], ['10:00–19:30']],
  ];
  for (const [name, lessons, want] of cases) assert.deepEqual(slots(freeWindows(journal(lessons), at('09:00')), TOMORROW), want, name);
});

test('free slots: seven days from today, at most eight', () => {
  const days = Array.from({ length: 10 }, (_, i) => addDays(TODAY, i));
  const all = freeWindows(journal([]), at('09:00'));
  assert.deepEqual(all.map((w) => w.date), days.slice(0, 7), 'one slot a day for a week, the eighth day not searched');
  // lessons at 12, 15 and 18 every day: range 12:00–19:00, two slots a day
  const busy = days.flatMap((d) => ['12:00', '15:00', '18:00'].map((t) => lesson(d, t)));
  const capped = freeWindows(journal(busy), at('09:00'));
  assert.equal(capped.length, 8);
  assert.deepEqual(capped.slice(-2), [
    { date: days[3], from: '13:00', to: '15:00' },
    { date: days[3], from: '16:00', to: '18:00' },
  ]);
});

test('shown hours of the week grid', () => {
  const USUAL = [600, 1260];
  const l = (time, dur = 60) => ({ time, dur });
  const cases = [
    ['no lessons: the usual range', USUAL, [], null, [10, 21]],
    ['the only lesson at 07:00 shows from 07:00', USUAL, [l('07:00')], null, [7, 21]],
    ['a start and end inside an hour are floored and ceiled', [615, 1250], [], null, [10, 21]],
    ['a lesson 23:00–24:00 ends the grid at 24', USUAL, [l('23:00')], null, [10, 24]],
    ['a lesson running past midnight stops at 24', USUAL, [l('23:30', 90)], null, [10, 24]],
    ['no length counts as an hour', USUAL, [l('21:00', undefined)], null, [10, 22]],
    ['fewer than 6 hours grow to 6', [840, 960], [], null, [14, 20]],
    ['grown, but never past 24:00', [1200, 1380], [], null, [18, 24]],
    ['now an hour before the first: that hour and the next join', USUAL, [], 9 * 60 + 15, [9, 21]],
    ['now in the last hour: the next one joins', USUAL, [], 21 * 60 + 30, [10, 22]],
    ['now inside the range changes nothing', USUAL, [], 14 * 60, [10, 21]],
    ['now two hours before the first: no widening', USUAL, [], 8 * 60 + 59, [10, 21]],
    ['now after the last hour: no widening', USUAL, [], 22 * 60 + 10, [10, 21]],
    ['now at 23 in a week that ends at 23: up to 24, not past', [600, 1380], [], 23 * 60 + 40, [10, 24]],
  ];
  for (const [name, work, lessons, now, want] of cases) assert.deepEqual(gridHours(work, lessons, now, false), want, name);
  assert.deepEqual(gridHours(USUAL, [l('05:00')], 14 * 60, true), [6, 24], '"Весь день" is 06:00–24:00');
});

test('a lesson\'s block: 52 px an hour, 3 px apart, at least 24 px, labelled from 46 px, inside the column', () => {
  const cases = [
    ['30 minutes: 24 px, not 23, no label', '10:00', 30, [10, 21], { top: 0, height: 24, label: false }],
    ['an hour at 11:30', '11:30', 60, [10, 21], { top: 78, height: 49, label: true }],
    ['45 minutes: 36 px, no label', '12:15', 45, [10, 21], { top: 117, height: 36, label: false }],
    ['no length counts as an hour', '10:00', undefined, [10, 21], { top: 0, height: 49, label: true }],
    ['before the first hour: held at the top', '05:00', 60, [6, 24], { top: 0, height: 49, label: true }],
    ['running past the column: cut at its bottom', '23:30', 90, [18, 24], { top: 286, height: 26, label: false }],
    ['at the very bottom: lifted to leave 24 px', '23:50', 60, [18, 24], { top: 288, height: 24, label: false }],
  ];
  for (const [name, time, dur, range, want] of cases) assert.deepEqual(blockBox(time, dur, range), want, name);
});

test('overlapping blocks share the column side by side; blocks that only follow each other do not', () => {
  const box = (time, dur) => blockBox(time, dur, [10, 21]);
  const cases = [
    ['one after another', [box('10:00', 60), box('11:00', 60)], [[0, 1], [0, 1]]],
    ['a clash at the same time', [box('18:00', 60), box('18:00', 60)], [[0, 2], [1, 2]]],
    ['three in a chain: the third reuses the first lane', [box('10:00', 60), box('10:30', 60), box('11:00', 60)], [[0, 2], [1, 2], [0, 2]]],
    ['given out of order', [box('12:30', 30), box('12:00', 90), box('15:00', 60)], [[1, 2], [0, 2], [0, 1]]],
    // a 10-minute lesson is drawn 24 px high: it reaches into the next one at 10:15 on screen
    ['short ones overlap as drawn', [box('10:00', 10), box('10:15', 30)], [[0, 2], [1, 2]]],
  ];
  for (const [name, boxes, want] of cases) {
    const { sides, more } = lanes(boxes);
    assert.deepEqual(sides.map((x) => [x.lane, x.lanes]), want, name);
    assert.deepEqual(more, [], `${name}: no lanes are left out without a cap`);
  }
});

test('lanes past the cap wait behind "+N" chips at their own time; every lesson is either drawn or in a chip', () => {
  const box = (time, dur = 60) => blockBox(time, dur, [10, 21]);
  // [name, boxes, cap, drawn [index, lane, lanes, crowded], chips [top, indexes]]
  const cases = [
    ['two at once, one lane: the second behind a chip beside the first', [box('18:00'), box('18:00')], 1,
      [[0, 0, 1, true]], [[416, [1]]]],
    ['two at once, two lanes: both drawn, no chip', [box('18:00'), box('18:00')], 2,
      [[0, 0, 2, false], [1, 1, 2, false]], []],
    ['three at once, two lanes: "+1"', [box('17:00'), box('17:00'), box('17:00')], 2,
      [[0, 0, 2, true], [1, 1, 2, true]], [[364, [2]]]],
    ['three at once, one lane: one "+2"', [box('17:00'), box('17:00'), box('17:00')], 1,
      [[0, 0, 1, true]], [[364, [1, 2]]]],
    ['a chain, one lane: the first lane goes on, each left-out lesson gets a chip at its time',
      [box('10:00'), box('10:30'), box('11:00'), box('11:30')], 1,
      [[0, 0, 1, true], [2, 0, 1, true]], [[26, [1]], [78, [3]]]],
    ['left-out lessons closer than a chip\'s height share one', [box('13:00'), box('13:00', 120), box('13:15'), box('14:30')], 1,
      [[0, 0, 1, true], [3, 0, 1, true]], [[156, [1, 2]]]],
    ['a lesson after the crowd stands alone and full width', [box('12:00'), box('12:00'), box('15:00')], 1,
      [[0, 0, 1, true], [2, 0, 1, false]], [[104, [1]]]],
  ];
  for (const [name, boxes, cap, drawn, chips] of cases) {
    const { sides, more } = lanes(boxes, cap);
    const shown = sides.map((x, i) => [i, x.lane, x.lanes, x.crowded]).filter(([, lane]) => lane < cap);
    assert.deepEqual(shown, drawn, name);
    assert.deepEqual(more.map((m) => [m.top, m.items]), chips, name);
    const all = [...shown.map(([i]) => i), ...more.flatMap((m) => m.items)].sort();
    assert.deepEqual(all, boxes.map((_, i) => i), `${name}: each lesson once`);
  }
});

test('the half hour under the pointer is taken at the hour height actually drawn', () => {
  const cases = [
    [0, 52, [10, 21], '10:00'],
    [25.9, 52, [10, 21], '10:00'],
    [26, 52, [10, 21], '10:30'],
    [51.9, 52, [10, 21], '10:30'],
    [52, 52, [10, 21], '11:00'],
    [60, 67.6, [10, 21], '10:30'], // the largest text size: at 52 px this would be 11:00
    [135.2, 67.6, [10, 21], '12:00'],
    [70, 59.8, [7, 21], '08:00'],
    [-4, 52, [10, 21], '10:00'], // the border above the first hour
    [11 * 52 + 3, 52, [10, 21], '20:30'], // the border below the last
    [6 * 52 - 1, 52, [18, 24], '23:30'],
  ];
  for (const [offset, hourPx, range, want] of cases) assert.equal(halfHourAt(offset, hourPx, range), want, `${offset} px at ${hourPx} px an hour`);
});

test('the line of the current time and the hour the grid opens at', () => {
  assert.equal(nowTop(10 * 60 + 30, [10, 21]), 26);
  assert.equal(nowTop(21 * 60, [10, 21]), 572, 'the end of the last hour is still shown');
  assert.equal(nowTop(9 * 60 + 59, [10, 21]), null);
  assert.equal(nowTop(21 * 60 + 1, [10, 21]), null);
  assert.equal(openingHour([10, 21], 14 * 60 + 20), 13, 'an hour before now');
  assert.equal(openingHour([10, 21], 10 * 60 + 20), 10, 'not above the first shown hour');
  assert.equal(openingHour([10, 21], null), 10, 'another week opens at the first hour');
});
