import { test } from 'node:test';
import assert from 'node:assert/strict';
import { liveClock, planLines, writeLive, toggleTick } from '../../src/core/views/today-live.js';

test('the lesson clock before, during and after the lesson', () => {
  const start = Date.UTC(2025, 2, 5, 13, 0, 0);
  const end = start + 60 * 60000;
  const s = (x) => start + x * 1000;
  const cases = [
    [s(-125), { time: '−02:05', note: 'до начала', share: 0, mark: '' }],
    [s(0), { time: '00:00', note: 'осталось 60:00', share: 0, mark: '' }],
    [s(30 * 60), { time: '30:00', note: 'осталось 30:00', share: 0.5, mark: '' }],
    [s(54 * 60 + 59), { time: '54:59', note: 'осталось 05:01', share: (54 * 60 + 59) / 3600, mark: '' }],
    [s(55 * 60), { time: '55:00', note: 'осталось 05:00', share: 55 / 60, mark: 'soon' }],
    [s(60 * 60), { time: '60:00', note: 'время вышло 00:00 назад', share: 1, mark: 'over' }],
    [s(72 * 60 + 3), { time: '72:03', note: 'время вышло 12:03 назад', share: 1, mark: 'over' }],
  ];
  for (const [now, want] of cases) assert.deepEqual(liveClock(start, end, now), want, want.time);
  assert.equal(liveClock(start, start + 120 * 60000, s(110 * 60)).time, '110:00', 'minutes are not wrapped into hours');
});

test('plan lines lose their numbering and blank lines', () => {
  assert.deepEqual(planLines('1. Разминка\n\n2) Новая тема: 3.5 часа\n  3 . Тест\n- список\n'), ['Разминка', 'Новая тема: 3.5 часа', 'Тест', '- список']);
  assert.deepEqual(planLines(undefined), []);
});

test('typed fields are cut to their limits; empty notes, remark and words are removed, the topic stays', () => {
  const l = { note: 'старое', lnote: 'x', remark: 'y', vocab: 'z', plan: 'p' };
  writeLive(l, { note: '', lnote: '  ', remark: 'а'.repeat(1200), vocab: '', plan: 'ignored' });
  assert.deepEqual(l, { note: '', remark: 'а'.repeat(1000), plan: 'p' });
  writeLive(l, { note: 'т'.repeat(400), lnote: 'по ходу' });
  assert.equal(l.note.length, 300);
  assert.equal(l.lnote, 'по ходу');
});

test('ticks are kept as sorted line numbers', () => {
  assert.deepEqual(toggleTick(undefined, 2, true), [2]);
  assert.deepEqual(toggleTick([3, 0], 1, true), [0, 1, 3]);
  assert.deepEqual(toggleTick([0, 1, 3], 1, false), [0, 3]);
  assert.deepEqual(toggleTick([0], 0, true), [0]);
});
