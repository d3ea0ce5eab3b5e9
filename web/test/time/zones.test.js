// Runs as it is and, through zones-two-tz.test.js, under TZ=Europe/Moscow and TZ=America/New_York:
// no result may depend on the zone of the computer.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  TZ_LIST, tzOk, tzOffset, myTz, tzName, tzShift, wallToUtc, lessonForStudent, diffWord, stuTimeNote, tutorClock, deviceTz, iso, hm,
} from '../../src/core/time/zones.js';

test('every offered zone is known, and unknown ones are refused', () => {
  assert.equal(TZ_LIST.length, 25);
  for (const { zone } of TZ_LIST) assert.ok(tzOk(zone), zone);
  for (const bad of ['', 'Mars/Olympus', 'Moscow', undefined, null, 3]) assert.equal(tzOk(bad), false, String(bad));
});

test('offsets follow the date', () => {
  const cases = [
    ['Europe/Moscow', Date.UTC(2026, 0, 15, 12), 180],
    ['Europe/Moscow', Date.UTC(2026, 6, 15, 12), 180],
    ['America/New_York', Date.UTC(2026, 0, 15, 12), -300],
    ['America/New_York', Date.UTC(2026, 6, 15, 12), -240],
    ['Europe/London', Date.UTC(2026, 0, 15, 12), 0],
    ['Europe/London', Date.UTC(2026, 6, 15, 12), 60],
    ['Asia/Kamchatka', Date.UTC(2026, 0, 15, 12), 720],
    ['America/New_York', Date.UTC(2026, 2, 8, 6, 59), -300], // a minute before the change (2:00 EST)
    ['America/New_York', Date.UTC(2026, 2, 8, 7, 0), -240],
    ['Europe/Moscow', Date.UTC(2026, 0, 1, 21, 0), 180], // midnight there: hour 24 must read as 0
  ];
  for (const [zone, ms, want] of cases) assert.equal(tzOffset(zone, ms), want, `${zone} ${new Date(ms).toISOString()}`);
});

test('a lesson moved to another zone', () => {
  const cases = [
    // date, time, from, to → date, time, diff
    ['2026-03-05', '09:00', 'Europe/Moscow', 'Asia/Yekaterinburg', '2026-03-05', '11:00', 120],
    ['2026-03-05', '09:00', 'Europe/Moscow', 'Europe/London', '2026-03-05', '06:00', -180],
    ['2026-03-05', '23:30', 'Europe/Moscow', 'Asia/Vladivostok', '2026-03-06', '06:30', 420],
    ['2026-03-05', '01:00', 'Europe/Moscow', 'America/New_York', '2026-03-04', '17:00', -480],
    ['2026-03-05', '09:00', 'Europe/Moscow', 'Europe/Moscow', '2026-03-05', '09:00', 0],
    // across daylight-saving changes of the target: the difference follows the lesson's date
    ['2026-03-07', '18:00', 'Europe/Moscow', 'America/New_York', '2026-03-07', '10:00', -480],
    ['2026-03-09', '18:00', 'Europe/Moscow', 'America/New_York', '2026-03-09', '11:00', -420],
    ['2026-10-31', '18:00', 'Europe/Moscow', 'America/New_York', '2026-10-31', '11:00', -420],
    ['2026-11-02', '18:00', 'Europe/Moscow', 'America/New_York', '2026-11-02', '10:00', -480],
    ['2026-03-28', '12:00', 'Europe/Moscow', 'Europe/Berlin', '2026-03-28', '10:00', -120],
    ['2026-03-30', '12:00', 'Europe/Moscow', 'Europe/Berlin', '2026-03-30', '11:00', -60],
    ['2026-03-28', '12:00', 'Europe/Moscow', 'Europe/London', '2026-03-28', '09:00', -180],
    ['2026-03-30', '12:00', 'Europe/Moscow', 'Europe/London', '2026-03-30', '10:00', -120],
    ['2026-10-24', '12:00', 'Europe/Moscow', 'Europe/London', '2026-10-24', '10:00', -120],
    ['2026-10-26', '12:00', 'Europe/Moscow', 'Europe/London', '2026-10-26', '09:00', -180],
    // and of the source: a tutor in Berlin
    ['2026-03-28', '10:00', 'Europe/Berlin', 'Europe/Moscow', '2026-03-28', '12:00', 120],
    ['2026-03-29', '10:00', 'Europe/Berlin', 'Europe/Moscow', '2026-03-29', '11:00', 60],
    ['2026-03-29', '03:30', 'Europe/Berlin', 'Europe/Moscow', '2026-03-29', '04:30', 60], // the hour right after the change
    ['2026-03-29', '01:30', 'Europe/Berlin', 'Europe/Moscow', '2026-03-29', '03:30', 120], // the first guess lands after the change
    ['2026-03-08', '03:30', 'America/New_York', 'Europe/Moscow', '2026-03-08', '10:30', 420], // and here before it
    ['2026-03-08', '12:00', 'America/New_York', 'Europe/Moscow', '2026-03-08', '19:00', 420],
    ['2026-03-07', '12:00', 'America/New_York', 'Europe/Moscow', '2026-03-07', '20:00', 480],
  ];
  for (const [date, time, from, to, d2, t2, diff] of cases) {
    assert.deepEqual(tzShift(date, time, from, to), { date: d2, time: t2, diff }, `${date} ${time} ${from} → ${to}`);
  }
});

test('a wall time that occurs twice still converts there and back', () => {
  for (const [date, time, zone] of [['2026-11-01', '01:30', 'America/New_York'], ['2026-10-25', '02:30', 'Europe/Berlin']]) {
    const there = tzShift(date, time, zone, 'Asia/Tokyo');
    const back = tzShift(there.date, there.time, 'Asia/Tokyo', zone);
    assert.deepEqual([back.date, back.time], [date, time], `${date} ${time} ${zone}`);
  }
  assert.equal(new Date(wallToUtc('2026-07-01', '09:00', 'Europe/Moscow')).toISOString(), '2026-07-01T06:00:00.000Z');
});

test("the tutor's zone and clock", () => {
  assert.equal(myTz({ tz: 'Asia/Omsk' }, 'Europe/Berlin'), 'Asia/Omsk');
  assert.equal(myTz({ tz: '' }, 'Europe/Berlin'), 'Europe/Berlin', "else the device's zone");
  assert.equal(myTz({ tz: 'Mars/Olympus' }, 'Europe/Berlin'), 'Europe/Berlin', 'a zone this runtime does not know counts as none');
  assert.equal(myTz({ tz: '' }, ''), 'Europe/Moscow', 'else Moscow');
  assert.equal(myTz(undefined, 'Etc/Unknown'), 'Europe/Moscow');

  const now = Date.UTC(2026, 2, 5, 15, 20); // 18:20 in Moscow, 01:20 next day in Vladivostok
  assert.deepEqual(tutorClock({ tz: 'Asia/Vladivostok' }, now, 'America/New_York'), { date: '2026-03-06', time: '01:20', tz: 'Asia/Vladivostok' });
  assert.deepEqual(tutorClock({ tz: '' }, now, 'America/New_York'), { date: '2026-03-05', time: '10:20', tz: 'America/New_York' });
  assert.deepEqual(tutorClock({ tz: '' }, now, ''), { date: '2026-03-05', time: '18:20', tz: 'Europe/Moscow' });
  assert.equal(iso(now, 'Asia/Vladivostok'), '2026-03-06');
  assert.equal(hm(now, 'Europe/London'), '15:20');
});

test("the device's zone is the process's", () => {
  if (process.env.TZ) assert.equal(deviceTz(), process.env.TZ);
  else assert.ok(deviceTz() === '' || tzOk(deviceTz()));
});

test('zone names and differences', () => {
  assert.equal(tzName('Europe/Kyiv'), 'Киев');
  assert.equal(tzName('America/New_York'), 'Нью-Йорк');
  assert.equal(tzName('America/Los_Angeles'), 'Los Angeles');
  assert.equal(tzName('Asia/Ho_Chi_Minh'), 'Ho Chi Minh');
  const diffs = [[-90, '−1,5 ч'], [120, '+2 ч'], [420, '+7 ч'], [-180, '−3 ч'], [330, '+5,5 ч'], [165, '+2,8 ч']];
  for (const [m, want] of diffs) assert.equal(diffWord(m), want, String(m));
});

test("the student's own time", () => {
  const lesson = { date: '2026-03-05', time: '23:30' };
  const today = '2026-03-05';
  const cases = [
    [{ tz: 'Asia/Vladivostok' }, { date: '2026-03-06', time: '06:30', diff: 420 }, ' · у ученика завтра, 06:30'],
    [{ tz: 'Asia/Yekaterinburg' }, { date: '2026-03-06', time: '01:30', diff: 120 }, ' · у ученика завтра, 01:30'],
    [{ tz: 'Europe/London' }, { date: '2026-03-05', time: '20:30', diff: -180 }, ' · у ученика 20:30'],
    [{ tz: 'Europe/Moscow' }, null, ''], // same clock
    [{ tz: 'Europe/Minsk' }, null, ''], // another zone with the same offset
    [{ tz: '' }, null, ''],
    [{ tz: 'Mars/Olympus' }, null, ''],
    [undefined, null, ''],
  ];
  for (const [s, want, note] of cases) {
    assert.deepEqual(lessonForStudent(lesson, s, 'Europe/Moscow'), want, JSON.stringify(s));
    assert.equal(stuTimeNote(lesson, s, 'Europe/Moscow', today), note, JSON.stringify(s));
  }
  assert.equal(stuTimeNote({ date: '2026-03-07', time: '23:30' }, { tz: 'Asia/Vladivostok' }, 'Europe/Moscow', today), ' · у ученика Вс, 8 марта, 06:30');
});
