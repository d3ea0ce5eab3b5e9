import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  addDays, weekday, monday, monthKey, monthEnd, toMin, fmtDate, shortDate, fullDate, dotDate, dayWord, absDay, pad, dayOfMs, DOW, MON, MON_N,
} from '../../src/core/time/dates.js';

test('calendar arithmetic on date texts, across months, years, leap days and clock changes', () => {
  const cases = [
    ['2025-03-05', 1, '2025-03-06'],
    ['2025-02-28', 1, '2025-03-01'],
    ['2024-02-28', 1, '2024-02-29'],
    ['2024-03-01', -1, '2024-02-29'],
    ['2025-12-31', 1, '2026-01-01'],
    ['2026-01-01', -1, '2025-12-31'],
    ['2026-03-28', 2, '2026-03-30'], // Europe's spring change on the 29th
    ['2026-03-07', 2, '2026-03-09'], // America's on the 8th
    ['2026-10-24', 2, '2026-10-26'],
    ['2025-03-05', 0, '2025-03-05'],
    ['2025-03-05', -365, '2024-03-05'],
  ];
  for (const [d, n, want] of cases) assert.equal(addDays(d, n), want, `${d} ${n}`);
});

test('weekdays and weeks', () => {
  // 2026-03-05 is a Thursday
  assert.deepEqual(['2026-03-01', '2026-03-02', '2026-03-05', '2026-03-07'].map(weekday), [0, 1, 4, 6]);
  const mondays = [
    ['2026-03-05', '2026-03-02'],
    ['2026-03-02', '2026-03-02'],
    ['2026-03-08', '2026-03-02'], // Sunday ends the week
    ['2026-01-01', '2025-12-29'],
  ];
  for (const [d, want] of mondays) assert.equal(monday(d), want, d);
});

test('months', () => {
  assert.equal(monthKey('2025-03-05'), '2025-03');
  const ends = [['2025-02', '2025-02-28'], ['2024-02', '2024-02-29'], ['2025-12', '2025-12-31'], ['2025-04', '2025-04-30']];
  for (const [mk, want] of ends) assert.equal(monthEnd(mk), want, mk);
});

test('times and the UTC day of a moment', () => {
  assert.deepEqual(['00:00', '09:30', '23:59'].map(toMin), [0, 570, 1439]);
  assert.equal(pad(5), '05');
  assert.equal(pad(12), '12');
  assert.equal(dayOfMs(Date.UTC(2025, 2, 5, 23, 59)), '2025-03-05');
});

test('Russian date wording', () => {
  assert.equal(DOW.length, 7);
  assert.equal(MON[2], 'марта');
  assert.equal(MON_N[11], 'Декабрь');
  assert.equal(fmtDate('2025-03-05'), '5 марта');
  assert.equal(fmtDate('2025-12-31'), '31 декабря');
  assert.equal(fullDate('2025-01-09'), '9 января 2025 г.');
  assert.equal(dotDate('2025-01-09'), '09.01.2025');
  // the year only when it is not this year's, on either side
  for (const [d, want] of [['2025-12-30', '30 декабря 2025'], ['2026-03-19', '19 марта'], ['2027-01-05', '5 января 2027']]) {
    assert.equal(shortDate(d, '2026-12-16'), want, d);
  }
  const today = '2026-03-04'; // Wednesday
  const words = [
    ['2026-03-04', 'сегодня'],
    ['2026-03-05', 'завтра'],
    ['2026-03-06', 'Пт, 6 марта'],
    ['2026-03-03', 'Вт, 3 марта'],
    ['2026-03-08', 'Вс, 8 марта'],
  ];
  for (const [d, want] of words) assert.equal(dayWord(d, today), want, d);
  assert.equal(dayWord('2026-01-01', '2025-12-31'), 'завтра', 'across the year');
  assert.equal(absDay('2026-03-06'), 'пт, 6 марта');
  assert.equal(absDay('2026-03-04'), 'ср, 4 марта', 'never "сегодня" in texts for others');
});
