import { test } from 'node:test';
import assert from 'node:assert/strict';
import { statsModel, chartBars, chartTable, upperMedian } from '../../src/core/money/stats.js';
import { monthLabel } from '../../src/core/time/dates.js';
import { monthMoney } from '../../src/core/money/payments.js';
import { rubShort } from '../../src/core/text/words.js';
import { blank } from '../../src/core/document/schema.js';
import { mutating } from '../../src/core/document/derived.js';

const plain = (v) => (typeof v === 'string' ? v.replace(/\u00a0/g, ' ') : v);
const TODAY = '2026-03-18'; // a Wednesday

// Five students around a fixed today: a January with lessons, an empty February, a March under way.
function journal() {
  const db = blank();
  db.students = [
    { id: 's1', name: 'Маша Иванова', rate: 2000 },
    { id: 's2', name: 'Пётр Смирнов', rate: 1500, payer: 'org' },
    { id: 's3', name: 'Оля Ким', rate: 1000 },
    { id: 's4', name: 'Дима Орлов', rate: 1800 },
    { id: 's5', name: 'Архип Архипов', rate: 3000, archived: true },
  ];
  let n = 0;
  const L = (studentId, date, status, extra) => ({ id: `l${n++}`, studentId, date, time: '16:00', dur: 60, status, noshow: false, ...extra });
  db.lessons = [
    L('s5', '2025-12-15', 'done'),
    L('s1', '2026-01-19', 'done'), L('s1', '2026-01-26', 'done'), L('s3', '2026-01-21', 'done'),
    L('s3', '2026-02-25', 'missed', { noshow: true }),
    L('s1', '2026-03-02', 'done'), L('s1', '2026-03-09', 'done'), L('s1', '2026-03-16', 'done'),
    L('s2', '2026-03-03', 'done'), L('s2', '2026-03-07', 'done', { charge: 0.5 }),
    L('s3', '2026-03-04', 'missed'),
    L('s4', '2026-03-05', 'done'), L('s4', '2026-03-06', 'done'), L('s4', '2026-03-11', 'done'),
    L('s1', '2026-03-23', 'planned'), L('s1', '2026-03-30', 'planned'), L('s1', '2026-04-06', 'planned'),
    L('s5', '2026-03-25', 'planned'),
    L('gone', '2026-03-10', 'done'),
  ];
  db.payments = [
    { id: 'p1', studentId: 's1', date: '2026-01-20', lessons: 2, amount: 4000, method: 'СБП', note: '' },
    { id: 'p2', studentId: 's1', date: '2026-03-02', lessons: 4, amount: 8000, method: 'СБП', note: '' },
    { id: 'p3', studentId: 's2', date: '2026-03-10', lessons: 10, amount: 15000, method: 'Перевод', note: '' },
    { id: 'p4', studentId: 'gone', date: '2026-03-10', lessons: 10, amount: 99000, method: 'Перевод', note: '' },
  ];
  return db;
}

test('statistics around a fixed today: every figure of the screen', () => {
  const db = journal();
  const m = statsModel(db, TODAY);
  assert.equal(m.subtitle, 'Март 2026 · по данным журнала');
  assert.deepEqual(m.figures.map((f) => [f.title, plain(f.value), f.note, f.tone || '']), [
    ['Получено оплат за месяц', '23 000 ₽', 'в прошлом месяце оплат не было', ''],
    ['Заработано уроками', '13 650 ₽', 'проведено 8 уроков', ''],
    // the archived student's planned lesson still counts: he exists
    ['Прогноз на месяц', '20 650 ₽', 'если пройдут ещё 3 урока', ''],
    ['Пропуски за 3 месяца', '15%', '2 из 13 уроков', 'red'],
  ]);
  assert.deepEqual(m.finance.cells.map((c) => [c.title, plain(c.value), plain(c.note), c.tone || '']), [
    ['Средний доход в месяц', '4 000 ₽', 'заработано уроками, по 2 месяцам из последних 6', ''],
    ['Темп месяца', '—', 'нет данных за прошлый месяц', ''], // nothing done in February
    // 18 650 ₽ over 10.5 lessons; the usual rate is the upper of the two middle rates of 1000, 1500, 1800, 2000
    ['Средняя цена урока', '1 776 ₽', 'за 3 месяца · обычная ставка 1 800 ₽', ''],
    ['Не заработано из-за пропусков', '1 000 ₽', 'за 3 месяца — уважительные пропуски, которые не списывались', 'red'],
    ['Должны вам сейчас', '7 400 ₽', '', 'red'],
    ['Оплачено вперёд', '14 750 ₽', '', ''],
    ['По расписанию на 3 месяца', '6 000 ₽', '3 урока уже стоят в расписании', ''],
    ['Зависимость от учеников', '95%', 'дохода дают 3 самых крупных: Маша, Дима, Пётр', ''],
  ]);
  const low = m.finance.low;
  assert.equal(plain(low.lead + low.students.map((x) => x.text).join(', ') + low.tail), 'Ставка заметно ниже обычной (1 800 ₽): Оля Ким — 1 000 ₽. Возможно, пора пересмотреть цену.');
  assert.deepEqual(m.byStudent.map((x) => [x.student.id, plain(x.text), x.share, x.bar]), [
    ['s1', '5 уроков · 10 000 ₽', 54, 100],
    ['s4', '3 урока · 5 400 ₽', 29, 54],
    ['s2', '2 урока · 2 250 ₽', 12, 23], // 1.5 lessons by their units
    ['s3', '1 урок · 1 000 ₽', 5, 10],
  ]);
  assert.deepEqual(m.load.days.map((d) => d.text), ['0,5', '0,1', '0,3', '0,1', '0,1', '0,1', '0,0']);
  // Sunday has the fewest lessons, but is never proposed; a tie goes to the first day
  assert.equal(m.load.freest, 'Самый свободный день: вторник. Туда удобно ставить новых учеников.');
  assert.equal(m.tax.title, 'Налог самозанятого');
  assert.deepEqual(m.tax.rows.map((r) => [r.month, plain(r.income), plain(r.tax), r.due]), [
    ['Февраль', 'доход 0 ₽', '0 ₽', 'заплатить до 28 марта 2026 г.'],
    ['Март (пока)', 'доход 23 000 ₽ (от организаций 15 000 ₽)', '840 ₽', 'до 28 апреля 2026 г.'],
  ]);
  // the figures agree with the payments screen to the kopeck
  const month = monthMoney(db, '2026-03');
  assert.equal(m.months[11].paid, month.received);
  assert.equal(m.months[11].earned, month.earned);
});

test('the twelve-month chart: labels, heights, values and tooltips in both modes, and its table', () => {
  const m = statsModel(journal(), TODAY);
  const money = chartBars(m.months, 'money');
  assert.deepEqual(money.map((b) => b.label), ['апр', 'май', 'июн', 'июл', 'авг', 'сен', 'окт', 'ноя', 'дек', 'янв 26', 'фев', 'мар']);
  assert.deepEqual(money.map((b) => b.height), [0, 0, 0, 0, 0, 0, 0, 0, 0, 17.4, 0, 100]);
  assert.deepEqual(money.map((b) => b.value).filter(Boolean), ['23 тыс']);
  assert.equal(plain(money[11].tip), 'мар: 23 000 ₽ · проведено 8 уроков · месяц ещё идёт');
  assert.equal(plain(money[9].tip), 'янв 26: 4 000 ₽ · проведено 3 урока');
  const lessons = chartBars(m.months, 'lessons');
  assert.deepEqual(lessons.map((b) => b.height).slice(8), [12.5, 37.5, 0, 100]);
  assert.deepEqual(lessons.map((b) => b.value).filter(Boolean), ['8']);
  assert.equal(plain(lessons[9].tip), 'янв 26: 3 · заработано 5 000 ₽');
  // a small value keeps a visible bar; the largest month other than this one is labelled too
  const tiny = chartBars([{ mk: '2026-02', paid: 1000000, done: 0, earned: 0 }, { mk: '2026-03', paid: 100, done: 0, earned: 0 }], 'money');
  assert.deepEqual(tiny.map((b) => [b.height, b.value]), [[100, '10 тыс'], [2, '1']]);
  assert.deepEqual(chartTable(m.months).slice(0, 3).map((r) => r.map(plain)), [
    ['Март 2026', '23 000 ₽', '8', '13 650 ₽'],
    ['Февраль 2026', '0 ₽', '0', '0 ₽'],
    ['Январь 2026', '4 000 ₽', '3', '5 000 ₽'],
  ]);
  assert.equal(monthLabel('2027-01'), 'янв 27');
});

test('the short money form around 10 000 and 1 000 000', () => {
  const cases = [
    [0, '0'], [9800, '9 800'], [9999.4, '9 999'], [9999.6, '10 тыс'], [10000, '10 тыс'], [45500, '46 тыс'],
    [999499, '999 тыс'], [999500, '1 млн'], [1000000, '1 млн'], [1049999, '1 млн'], [1500000, '1.5 млн'], [12345678, '12.3 млн'],
    [-25000, '-25 тыс'],
  ];
  for (const [roubles, want] of cases) assert.equal(plain(rubShort(Math.round(roubles * 100))), want, String(roubles));
});

test('pace, medians and an empty journal give numbers, never NaN', () => {
  assert.equal(upperMedian([]), 0);
  assert.equal(upperMedian([1000, 0, 2000]), 2000);
  assert.equal(upperMedian([3, 1, 2]), 2);
  const empty = statsModel(blank(), TODAY);
  const text = JSON.stringify(empty, (k, v) => (k === 'student' ? undefined : v));
  assert.doesNotMatch(text, /NaN|Infinity|undefined/);
  assert.equal(plain(empty.finance.cells[2].value), '0 ₽', 'no lessons: the average price is 0');
  assert.equal(empty.finance.cells[7].value, '—');
  assert.equal(empty.load.freest, '');

  // February 2026 earned 3 000; by the 14th of March's 31 days March has 2 000: (2000 ÷ 14/31 ÷ 3000 − 1) = +48 %
  const db = journal();
  db.lessons = [
    { id: 'a', studentId: 's2', date: '2026-02-10', time: '10:00', dur: 60, status: 'done', charge: 2 },
    { id: 'b', studentId: 's1', date: '2026-03-02', time: '10:00', dur: 60, status: 'done' },
  ];
  const pace = (today) => statsModel(db, today).finance.cells[1];
  assert.deepEqual([pace('2026-03-14').value, pace('2026-03-14').note], ['+48%', 'к прошлому месяцу с поправкой на 14 дней из 31']);
  const slow = pace('2026-03-31');
  assert.deepEqual([slow.value, slow.tone, slow.note], ['-33%', 'red', 'к прошлому месяцу с поправкой на 31 день из 31']);
});

test('the model is kept per state of the journal and follows a change', () => {
  const db = journal();
  const first = statsModel(db, TODAY);
  assert.equal(statsModel(db, TODAY), first);
  mutating(db, (d) => d.payments.push({ id: 'p9', studentId: 's1', date: '2026-03-12', lessons: 1, amount: 2000, method: 'СБП', note: '' }));
  assert.equal(plain(statsModel(db, TODAY).figures[0].value), '25 000 ₽');
});
