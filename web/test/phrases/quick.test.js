import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseQuick, quickText, quickOk, quickApply } from '../../src/core/phrases/quick.js';
import { parseMark } from '../../src/core/phrases/mark.js';
import { quickDate, quickTime } from '../../src/core/phrases/when.js';
import { stem, phraseStudent } from '../../src/core/phrases/who.js';
import { blank } from '../../src/core/document/schema.js';
import { balance } from '../../src/core/money/balance.js';

// Wednesday, 5 March 2025, ten in the morning
const clock = { date: '2025-03-05', time: '10:00' };
let seq = 0;
const env = { now: Date.UTC(2025, 2, 5, 7), today: clock.date, random: (k) => Uint8Array.from({ length: k }, () => (seq++ * 37) % 252) };
const student = (id, name, extra) => ({ id, name, subject: '', rate: 1500, start: 0, billing: 'lesson', archived: false, ...extra });
const lesson = (id, studentId, date, time, extra) => ({ id, studentId, date, time, dur: 60, status: 'planned', noshow: false, note: '', ...extra });

function journal() {
  const db = blank();
  db.students = [
    student('masha', 'Мария Иванова'),
    student('petya', 'Пётр Сидоров', { rate: 1800 }),
    student('olya', 'Оля Ким'),
    student('vanya', 'Иван Орлов', { rate: 1800 }),
    student('sasha1', 'Александр Белов'),
    student('sasha2', 'Александра Нестерова'),
    student('gone', 'Тимофей Старый', { archived: true }),
  ];
  db.lessons = [
    lesson('m-next', 'masha', '2025-03-07', '17:00', { dur: 45 }), // Friday
    lesson('m-past', 'masha', '2025-03-04', '16:00'),
    lesson('p-now', 'petya', '2025-03-05', '10:20'),
    lesson('p-tue', 'petya', '2025-03-18', '18:00'),
    lesson('o-late', 'olya', '2025-03-05', '19:00'),
  ];
  db.payments = [{ id: 'pay0', studentId: 'olya', date: '2025-02-01', lessons: 4, amount: 6000, method: 'СБП', note: '' }];
  return db;
}

test('stems and names: cases, diminutives, surnames; two who answer to a word are passed over', () => {
  assert.deepEqual(['Маша', 'Маши', 'ёлка', 'Ян', 'Александра'].map(stem), ['маш', 'маш', 'елк', 'ян', 'алекс']);
  const db = journal();
  const who = (phrase) => (phraseStudent(db, phrase) || {}).id || null;
  const cases = [
    ['Маша завтра 17:00', 'masha'], ['у Маши урок', 'masha'], ['Мария была', 'masha'], ['Иванова была', 'masha'],
    ['Петя был', 'petya'], ['Пете 4 урока', 'petya'], ['Ваня оплатил', 'vanya'], ['Оля', 'olya'],
    ['Саша был', null], ['Александр был', null], ['Александра Нестерова была', 'sasha2'], ['Саша Белов был', 'sasha1'],
    ['Тимофей был', null], // archived
    ['завтра в 5', null],
  ];
  for (const [phrase, want] of cases) assert.equal(who(phrase), want, phrase);
});

test('dates and times in a phrase', () => {
  const cases = [
    ['маша завтра 17:00', '2025-03-06', '17:00'],
    ['послезавтра в 9', '2025-03-07', '09:00'],
    ['сегодня в 5', '2025-03-05', '17:00'],
    ['в 5 утра', '', '05:00'],
    ['в 12', '', '12:00'],
    ['в 5 уроков', '', ''],
    ['в 18 90 мин', '', '18:00'],
    ['7.03 в 16.30', '2025-03-07', '16:30'],
    ['1.03', '2026-03-01', ''], // past this year: next year
    ['1.03.25', '2025-03-01', ''],
    ['31.02', '', ''],
    ['5 марта в 10:15', '2025-03-05', '10:15'],
    ['2 марта', '2026-03-02', ''],
    ['в пятницу', '2025-03-07', ''],
    ['в среду', '2025-03-05', ''],
    ['в следующую среду', '2025-03-12', ''],
    ['каждый вторник в 18', '2025-03-11', '18:00'],
    ['вс', '2025-03-09', ''],
    ['всем привет', '', ''],
    ['25:00', '', ''],
  ];
  for (const [low, date, time] of cases) assert.deepEqual([quickDate(low, clock.date), quickTime(low)], [date, time], low);
});

test('quick entry: what is understood and the preview line', () => {
  const db = journal();
  const cases = [
    ['Оля заплатила 6000', 'pay', 'Оплата: Оля Ким — 6 000 ₽, 4 урока'],
    ['Ваня 4 урока оплатил', 'pay', 'Оплата: Иван Орлов — 7 200 ₽, 4 урока'],
    ['Маша скинула 6 тыс', 'pay', 'Оплата: Мария Иванова — 6 000 ₽, 4 урока'],
    ['Маша перевела 12 тыс за 8 уроков', 'pay', 'Оплата: Мария Иванова — 12 000 ₽, 8 уроков'],
    ['Маша заплатила 3 000 ₽', 'pay', 'Оплата: Мария Иванова — 3 000 ₽, 2 урока'],
    ['Маша оплатила 50', '', 'Не понял, что сделать. Например: «Маша завтра 17:00» или «Петя заплатил 6000»'],
    ['Маша завтра 17:00', 'lesson', 'Урок: Мария Иванова — завтра, 17:00, 45 мин'],
    ['Петя каждый вторник в 18 90 мин', 'lesson', 'Урок: Пётр Сидоров — Вт, 11 марта, 18:00, 90 мин, каждую неделю (8 недель)'],
    ['Оля в 9', 'lesson', 'Урок: Оля Ким — завтра, 09:00, 60 мин'],
    ['Ваня 2 часа в 15', 'lesson', 'Урок: Иван Орлов — сегодня, 15:00, 120 мин'],
    ['Маша отмена в пятницу', 'cancel', 'Отменить урок: Мария Иванова — Пт, 7 марта, 17:00 (без списания)'],
    ['Маша отмена в четверг', 'cancel', 'У Мария Иванова нет урока на 6 марта'],
    ['Ваня не будет', 'cancel', 'У Иван Орлов нет урока впереди'],
    ['Петя был', 'mark', 'Отметить урок: Пётр Сидоров — сегодня, 10:20'],
    ['Маша была', 'mark', 'Отметить урок: Мария Иванова — Вт, 4 марта, 16:00'],
    ['Оля была', '', 'Не понял, что сделать. Например: «Маша завтра 17:00» или «Петя заплатил 6000»'], // hers is tonight
    ['Заплатили 6000', 'pay', 'Не понял, кто — начните с имени ученика'],
    ['', '', 'Не понял, кто — начните с имени ученика'],
  ];
  for (const [phrase, kind, text] of cases) {
    const r = parseQuick(db, phrase, clock);
    assert.deepEqual([r.kind, quickText(r, clock.date).replace(/\u00a0/g, ' ')], [kind, text], phrase);
  }
  assert.deepEqual(['Оля заплатила 6000', 'Маша завтра 17:00', 'Маша отмена в пятницу', 'Петя был', 'Маша отмена в четверг', 'Заплатили 6000', 'Маша оплатила 50']
    .map((p) => quickOk(parseQuick(db, p, clock))), [true, true, true, true, false, false, false]);
});

test('any phrase parses without throwing, quickly', () => {
  const db = journal();
  for (const phrase of ['🎉'.repeat(500), 'а'.repeat(10000), '(.*+?)[]{}\\^$|'.repeat(300), '1'.repeat(5000) + ' урок', ' '.repeat(3000) + 'Маша']) {
    const r = parseQuick(db, phrase, clock);
    assert.equal(typeof quickText(r, clock.date), 'string');
  }
});

test('doing it: a payment, a cancellation and a weekly series skipping a taken week', () => {
  const db = journal();
  const pay = quickApply(db, parseQuick(db, 'Оля заплатила 6000', clock), env);
  assert.equal(pay.replace(/\u00a0/g, ' '), `Оплата записана: Оля Ким — 6 000 ₽. На балансе 8 уроков`);
  const p = db.payments.at(-1);
  assert.deepEqual([p.studentId, p.lessons, p.amount, p.method, p.date, p.note], ['olya', 4, 6000, 'СБП', '2025-03-05', '']);
  assert.equal(balance(db, db.students[2]), 8, 'four paid before, four now');
  assert.match(db.feed[0].text, /^Оплата: Оля Ким — 6.000.₽ \(4 урока\)$/);

  assert.equal(quickApply(db, parseQuick(db, 'Маша отмена в пятницу', clock), env), 'Урок 7 марта в 17:00 отменён без списания');
  const fri = db.lessons.find((l) => l.id === 'm-next');
  assert.deepEqual([fri.status, fri.noshow], ['missed', false]);

  const before = db.lessons.length;
  const text = quickApply(db, parseQuick(db, 'Петя каждый вторник в 18 90 мин', clock), env);
  assert.equal(text, 'Пётр Сидоров: уроков в расписании — 7, с 11 марта в 18:00');
  const added = db.lessons.slice(before);
  assert.equal(added.length, 7, 'the week of 18 March already has his 18:00 lesson');
  assert.ok(added.every((l) => l.studentId === 'petya' && l.time === '18:00' && l.dur === 90 && l.charge === 1 && l.status === 'planned'));
  assert.ok(!added.some((l) => l.date === '2025-03-18'));
});

test('a spoken mark: status, topic, grade, homework and comment', () => {
  const db = journal();
  const m = parseMark(db, 'Петя был, тема дроби, оценка пять, задание номера 5 и 6', clock);
  assert.deepEqual([m.student.id, m.status, m.topic, m.grade, m.hw, m.remark, m.lesson.id], ['petya', 'done', 'дроби', '5', 'номера 5 и 6', '', 'p-now']);
  const cases = [
    ['Петя не пришёл, заболел', { status: 'missed' }],
    ['Петя прогулял', { status: 'noshow' }],
    ['Петя не предупредил и не явился', { status: 'noshow' }],
    ['Петя забыл тетрадь', { status: '' }],
    ['Маша была. Тема: Квадратные уравнения; оценку четвёрку. Комментарий: молодец', { status: 'done', topic: 'Квадратные уравнения', grade: '4', remark: 'молодец' }],
    ['Маша была на три, дз стр. 40', { status: 'done', grade: '3', hw: 'стр' }],
    ['Маша была, тема — степени оценка 2', { topic: 'степени', grade: '2' }],
    ['Петя был на 50 процентов', { grade: '' }],
  ];
  for (const [phrase, want] of cases) {
    const got = parseMark(db, phrase, clock);
    for (const [k, v] of Object.entries(want)) assert.equal(got[k], v, `${phrase}: ${k}`);
  }
  assert.equal(parseMark(db, 'Оля была', clock).lesson, null, 'tonight\'s lesson is not marked in the morning');
});
