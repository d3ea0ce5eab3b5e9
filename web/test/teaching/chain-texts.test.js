import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  lessonReport, reportTitle, reportWhere, payNote, filesInReport, chainDoneMessage, chainFeedText, topicFromPlan,
  shareTitle, shareNote, waDigits,
} from '../../src/core/teaching/chain-texts.js';

const anya = { id: 'a', name: 'Аня Петрова', parent: 'Ольга', rate: 1500 };
const boris = { id: 'b', name: 'Борис Ким', parent: '', rate: 2000 };
const base = { att: 'done', date: '2025-03-05', topic: '', grade: '', remark: '', hw: '', due: '2025-03-08', pay: false, after: 3 };
const report = (s, v, ctx) => lessonReport(s, { ...base, ...v }, ctx).split('\n');

test('lessonReport: greeting and outcome', () => {
  const cases = [
    ['to a parent', anya, { att: 'done' }, 'Здравствуйте! Урок 5 марта (Аня Петрова) проведён.'],
    ['to the student', boris, { att: 'done' }, 'Здравствуйте, Борис! Урок 5 марта проведён.'],
    ['no-show', boris, { att: 'noshow' }, 'Здравствуйте, Борис! Урок 5 марта не состоялся: ученик не пришёл.'],
    ['excused', anya, { att: 'missed' }, 'Здравствуйте! Урок 5 марта (Аня Петрова) пропущен.'],
    ['a blank parent is no parent', { ...boris, parent: '  ' }, { att: 'done' }, 'Здравствуйте, Борис! Урок 5 марта проведён.'],
  ];
  for (const [label, s, v, want] of cases) assert.deepEqual(report(s, v), [want], label);
});

test('lessonReport: what was covered only for a conducted lesson', () => {
  const covered = { topic: 'Дроби', grade: '5', remark: 'Молодец, но торопится.' };
  assert.deepEqual(report(boris, covered).slice(1), ['Тема: Дроби', 'Работа на уроке: 5', 'Молодец, но торопится.']);
  assert.deepEqual(report(boris, { topic: 'Дроби' }).slice(1), ['Тема: Дроби']);
  assert.deepEqual(report(boris, { grade: '4' }).slice(1), ['Работа на уроке: 4']);
  assert.deepEqual(report(boris, { ...covered, att: 'noshow' }).slice(1), []);
  assert.deepEqual(report(boris, { ...covered, att: 'missed' }).slice(1), []);
});

test('lessonReport: homework', () => {
  assert.deepEqual(report(boris, { hw: 'Задачи 1–5\nи словарь' }).slice(1), ['', 'Домашнее задание (до 8 марта):', 'Задачи 1–5', 'и словарь']);
});

test('lessonReport: the payment line', () => {
  const cases = [
    ['balance 0', { pay: true, after: 0 }, {}, 'Оплаченные уроки закончились. Пакет из 4 уроков — 6 000\u00a0₽, 8 уроков — 12 000\u00a0₽.'],
    ['debt', { pay: true, after: -2 }, {}, 'Долг за занятия: 2 урока (3 000\u00a0₽). Пакет из 4 уроков — 6 000\u00a0₽, 8 уроков — 12 000\u00a0₽.'],
    ['debt of half a lesson', { pay: true, after: -0.5 }, {}, 'Долг за занятия: 0,5 урока (750\u00a0₽). Пакет из 4 уроков — 6 000\u00a0₽, 8 уроков — 12 000\u00a0₽.'],
    ['with the bot and requisites', { pay: true, after: 0 }, { bot: true, qr: true },
      'Оплаченные уроки закончились. Пакет из 4 уроков — 6 000\u00a0₽, 8 уроков — 12 000\u00a0₽. QR-код для оплаты — кнопка «💳 Оплатить» в боте.'],
    ['the bot without requisites', { pay: true, after: 0 }, { bot: true, qr: false },
      'Оплаченные уроки закончились. Пакет из 4 уроков — 6 000\u00a0₽, 8 уроков — 12 000\u00a0₽.'],
  ];
  for (const [label, v, ctx, want] of cases) {
    // rub() groups thousands with a no-break space
    assert.deepEqual(report(anya, v, ctx).slice(1), ['', want.replace(/(\d) (\d)/g, '$1\u00a0$2')], label);
  }
});

test('lessonReport: every part together, signed', () => {
  const text = lessonReport(anya, { ...base, topic: 'Дроби', hw: '№ 5', pay: true, after: 0 }, { teacherName: 'Ирина Павловна' });
  assert.equal(text, [
    'Здравствуйте! Урок 5 марта (Аня Петрова) проведён.',
    'Тема: Дроби',
    '',
    'Домашнее задание (до 8 марта):',
    '№ 5',
    '',
    'Оплаченные уроки закончились. Пакет из 4 уроков — 6\u00a0000\u00a0₽, 8 уроков — 12\u00a0000\u00a0₽.',
    '',
    'Ирина Павловна',
  ].join('\n'));
});

test('the report step: title and where it goes', () => {
  assert.equal(reportTitle(true, anya), 'Отчёт ученикам и родителям');
  assert.equal(reportTitle(false, anya), 'Отчёт родителю');
  assert.equal(reportTitle(false, boris), 'Отчёт ученику');
  assert.equal(reportWhere(true, [anya], [], true), 'В Telegram уйдёт каждому подключённому (1), с его балансом.');
  assert.equal(reportWhere(true, [], [anya, boris], true),
    'В Telegram уйдёт каждому подключённому (0), с его балансом. Без бота: Аня, Борис — текст можно будет скопировать.');
  assert.equal(reportWhere(false, [anya], [], true), 'Уйдёт в Telegram-бот.');
  assert.equal(reportWhere(false, [], [anya], true), 'Ученик не подключён к боту — после сохранения откроется окно отправки в WhatsApp или Telegram.');
  // a build without the bot never speaks of it
  assert.equal(reportWhere(true, [], [anya, boris], false), 'Каждому участнику — свой текст с его балансом: после сохранения его можно будет скопировать.');
  assert.equal(reportWhere(false, [], [anya], false), 'После сохранения откроется окно отправки в WhatsApp или Telegram.');
});

test('the payment step', () => {
  assert.equal(payNote([{ s: anya, after: 0 }]), 'Аня Петрова: после урока баланс 0. Строка об оплате добавится в отчёт.');
  assert.equal(payNote([{ s: anya, after: -1 }, { s: boris, after: -2.5 }]),
    'Аня Петрова: после урока долг 1 урок; Борис Ким: после урока долг 2,5 урока. Строка об оплате добавится в отчёт.');
});

test('homework of files only: where the files are', () => {
  const text = 'Домашнее задание (до 8 марта):\nлист.pdf, аудио.mp3';
  assert.equal(filesInReport(text, ['лист.pdf', 'аудио.mp3'], true), 'Домашнее задание (до 8 марта):\nв файлах ниже');
  assert.equal(filesInReport('…:\nлист.pdf', ['лист.pdf'], true), '…:\nв файле ниже');
  assert.equal(filesInReport(text, ['лист.pdf', 'аудио.mp3'], false), 'Домашнее задание (до 8 марта):\nв кабинете ученика');
  assert.equal(filesInReport('без файлов', [], false), 'без файлов');
});

test('the confirmation after the final button', () => {
  const today = '2025-03-05';
  const cases = [
    [{ att: 'done' }, 'Урок проведён'],
    [{ att: 'noshow' }, 'Урок отмечен: неявка'],
    [{ att: 'missed' }, 'Урок отмечен: пропуск'],
    [{ group: 'Английский', present: 1, n: 3 }, 'Урок отмечен: были 1 из 3'],
    [{ att: 'done', hw: true }, 'Урок проведён, ДЗ задано'],
    [{ att: 'done', next: { date: '2025-03-12', time: '16:00' } }, 'Урок проведён, следующий — Ср, 12 марта в 16:00'],
    [{ att: 'done', next: { date: '2025-03-06', time: '09:30' } }, 'Урок проведён, следующий — завтра в 09:30'],
    [{ att: 'done', hw: true, bot: true }, 'Урок проведён, ДЗ задано, отчёт отправлен в Telegram'],
  ];
  for (const [r, want] of cases) assert.equal(chainDoneMessage(r, today), want);
});

test('the feed entry', () => {
  assert.equal(chainFeedText({ name: 'Аня Петрова', topic: '' }), 'Урок проведён: Аня Петрова');
  assert.equal(chainFeedText({ name: 'Аня Петрова', topic: 'т'.repeat(100) }), 'Урок проведён: Аня Петрова — ' + 'т'.repeat(80));
  assert.equal(chainFeedText({ group: 'Английский', present: 2, n: 3, topic: 'Past Simple' }), 'Урок проведён: группа «Английский» (2 из 3) — Past Simple');
});

test('topic from the plan', () => {
  const cases = [
    ['1. Дроби\n2. Проценты', 'Дроби'],
    ['  • Повторение', 'Повторение'],
    ['3) - Past Simple', 'Past Simple'],
    ['— ' + 'я'.repeat(200), 'я'.repeat(120)],
    ['', ''],
    [undefined, ''],
  ];
  for (const [plan, want] of cases) assert.equal(topicFromPlan(plan), want, String(plan));
});

test('sending by hand', () => {
  assert.equal(shareTitle([{ s: anya, text: 'A' }]), 'Отчёт: Аня Петрова');
  assert.equal(shareTitle([{ s: anya, text: 'A' }, { s: boris, text: 'B' }]), 'Отчёт: Аня Петрова (и ещё 1)');
  assert.equal(shareNote(anya, true), 'Аня Петрова пока не подключён(а) к Telegram-боту — отправьте сообщение сами.');
  assert.equal(shareNote(anya, false), '', 'no bot in this build: nothing to say of it');
  const phones = [
    ['+7 900 111-22-33', '79001112233'],
    ['8 (900) 111-22-33', '79001112233'],
    ['900 111 22 33', '9001112233'],
    ['111-22-33', ''],
    ['', ''],
    [undefined, ''],
  ];
  for (const [phone, want] of phones) assert.equal(waDigits(phone), want, String(phone));
});
