import { test } from 'node:test';
import assert from 'node:assert/strict';
import { lessonNow, retryMinute, autoAction, mayCountDown, IDLE_MS } from '../../src/core/update/auto-step.js';
import { nowLine, firstNoteLine, whatsNewText } from '../../src/core/update/update-texts.js';

const L = (date, time, extra = {}) => ({ id: 'x', studentId: 's', date, time, dur: 60, status: 'planned', ...extra });

test('a lesson keeps the update away from 15 minutes before its start to 15 minutes after its end', () => {
  const today = '2026-03-11';
  const rows = [
    // lesson, now, busy
    [L(today, '16:00'), '15:44', false],
    [L(today, '16:00'), '15:45', true],
    [L(today, '16:00'), '17:14', true],
    [L(today, '16:00'), '17:15', false],
    [L(today, '16:00', { dur: 90 }), '17:40', true],
    [L(today, '16:00', { dur: 0 }), '17:10', true], // no length: an hour
    [L(today, '16:00', { status: 'done' }), '16:30', false],
    [L(today, '16:00', { status: 'missed' }), '16:30', false],
    [L('2026-03-10', '23:30'), '00:40', true], // yesterday's lesson runs past midnight
    [L('2026-03-10', '23:30'), '00:45', false],
    [L('2026-03-10', '16:00'), '16:30', false], // yesterday at this time is over
    [L('2026-03-12', '00:10'), '23:58', false], // tomorrow's is not looked at
    [L('2026-03-09', '16:00'), '16:30', false],
  ];
  for (const [lesson, time, busy] of rows) {
    assert.equal(lessonNow([lesson], { date: today, time }), busy, `${lesson.date} ${lesson.time} +${lesson.dur} at ${time}`);
  }
  assert.equal(lessonNow([], { date: today, time: '12:00' }), false);
});

test('the automatic step downloads, waits or installs', () => {
  const base = { auto: true, localTime: '10:20', countingDown: false, now: 1000, snoozeUntil: 0, busy: false };
  const info = (state, available = true) => ({ enabled: true, available, version: '1.61', state, progress: 0 });
  const rows = [
    [{ info: info('idle') }, 'download'],
    [{ info: info('') }, 'download'],
    [{ info: info('idle', false) }, null],
    [{ info: info('idle'), auto: false }, null],
    [{ info: info('ready'), auto: false }, null],
    [{ info: info('downloading') }, null],
    [{ info: info('error') }, null],
    [{ info: info('error'), localTime: '09:00' }, 'download'],
    [{ info: info('error'), localTime: '00:00' }, 'download'],
    [{ info: info('error'), localTime: '09:01' }, null],
    [{ info: info('ready') }, 'install'],
    [{ info: info('ready'), countingDown: true }, null],
    [{ info: info('ready'), snoozeUntil: 1001 }, null],
    [{ info: info('ready'), snoozeUntil: 1000 }, 'install'],
    [{ info: info('ready'), busy: true }, null],
    [{ info: null }, null],
  ];
  for (const [s, action] of rows) assert.equal(autoAction({ ...base, ...s }), action, JSON.stringify(s));
  assert.equal(retryMinute('03:00'), true);
  assert.equal(retryMinute('04:00'), false);
});

test('the countdown waits for three quiet minutes and no dialog', () => {
  assert.equal(mayCountDown(false, 0, IDLE_MS), true);
  assert.equal(mayCountDown(false, 1, IDLE_MS), false);
  assert.equal(mayCountDown(true, 0, IDLE_MS), false);
});

test('the "Сейчас" line tells the updater state', () => {
  const i = (state, extra = {}) => ({ available: true, version: '1.61', state, progress: 42, ...extra });
  const rows = [
    [i('downloading'), true, 'скачивается версия 1.61 (42%)'],
    [i('ready'), true, 'версия 1.61 скачана — поставится, когда журналом не пользуются'],
    [i('ready'), false, 'версия 1.61 скачана'],
    [i('error', { error: 'сайт ответил 404 при скачивании' }), true, 'не скачалась: сайт ответил 404 при скачивании'],
    [i('idle'), false, 'есть версия 1.61'],
    [{ available: false, state: 'ready', progress: 100 }, true, 'у вас последняя версия'],
    [null, true, 'у вас последняя версия'],
  ];
  for (const [info, auto, text] of rows) assert.equal(nowLine(info, auto), text);
});

test('the banner takes the first line of the notes, at most 140 characters', () => {
  assert.equal(firstNoteLine('Быстрее открывается.\nИ ещё.'), 'Быстрее открывается.');
  assert.equal(firstNoteLine('я'.repeat(200)).length, 140);
  assert.equal(firstNoteLine(undefined), '');
});

test('the notice about what is new: another version before, the first two sentences', () => {
  const rows = [
    ['1.60', '1.61', 'Отчёты быстрее. Новый календарь. И ещё мелочи.', 'Журнал обновлён до версии 1.61. Отчёты быстрее. Новый календарь…'],
    ['1.60', '1.61', 'Отчёты быстрее.', 'Журнал обновлён до версии 1.61. Отчёты быстрее…'],
    ['1.61', '1.61', 'Отчёты быстрее.', ''],
    [null, '1.61', 'Отчёты быстрее.', ''], // a first start is not an update
    ['1.60', '1.61', '', ''],
  ];
  for (const [before, running, news, text] of rows) assert.equal(whatsNewText(before, running, news), text);
});
