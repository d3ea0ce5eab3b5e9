import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  RU_HOLIDAYS, holidayOf, holidayCause, nextWorkday, holidayLessons, holidayBannerText, holidayPlan, applyHolidayPlan,
  holidayNotice, holidayWhy, addSpan, removeSpan, daysOffLessons,
} from '../../src/core/time/holidays.js';
import { blank } from '../../src/core/document/schema.js';
import { mutating } from '../../src/core/document/derived.js';

// Edits as the page makes them: what was derived from the journal before is dropped.
const edit = (db, fn) => mutating(db, fn);

const teacher = (extra = {}) => ({ ...blank().teacher, ...extra });

test('the reason of a day: the tutor\'s day off, then a public holiday, then a school holiday', () => {
  const t = teacher({
    vac: [
      { name: 'Отпуск', from: '2026-07-01', to: '2026-07-14' },
      { name: '', from: '2026-08-03', to: '2026-08-03' },
      { name: 'Выходной', from: '2026-05-09', to: '2026-05-09' },
      { name: 'отпуск ', from: '2026-08-10', to: '2026-08-10' },
      { name: 'Болею', from: '2026-10-10', to: '2026-10-05' }, // dates out of order: not a day off
    ],
    breaks: [{ name: 'Осенние каникулы', from: '2026-10-26', to: '2026-11-08' }, { name: '', from: '2026-03-23', to: '2026-03-29' }],
  });
  const cases = [
    ['2026-07-01', 'Ваш отпуск'],
    ['2026-07-14', 'Ваш отпуск'],
    ['2026-07-15', ''],
    ['2026-08-03', 'Ваш отпуск'],
    ['2026-08-10', 'Ваш отпуск'],
    ['2026-05-09', 'Ваш выходной: Выходной'],
    ['2026-10-07', ''],
    ['2026-05-01', 'Праздник Весны и Труда'],
    ['2026-11-04', 'День народного единства'], // a public holiday inside a school holiday
    ['2026-11-05', 'Осенние каникулы'],
    ['2026-03-25', 'Каникулы'],
    ['2026-03-09', ''],
    ['2027-01-07', 'Рождество'],
  ];
  for (const [date, want] of cases) assert.equal(holidayOf(t, date), want, date);
  // every public holiday of the table, each year
  for (const [md, name] of Object.entries(RU_HOLIDAYS)) {
    for (const y of ['2025', '2031']) assert.equal(holidayOf(teacher(), `${y}-${md}`), name, `${y}-${md}`);
  }
  assert.deepEqual(Object.keys(RU_HOLIDAYS).filter((k) => k.startsWith('01-')), ['01-01', '01-02', '01-03', '01-04', '01-05', '01-06', '01-07', '01-08']);
});

test('public holidays switched off: 9 May is a working day unless a day off or a school holiday', () => {
  assert.equal(holidayOf(teacher({ holOff: true }), '2026-05-09'), '');
  assert.equal(holidayOf(teacher({ holOff: true, breaks: [{ name: 'Майские', from: '2026-05-01', to: '2026-05-10' }] }), '2026-05-09'), 'Майские');
  assert.equal(holidayOf(teacher({ holOff: true, vac: [{ name: 'Дача', from: '2026-05-09', to: '2026-05-09' }] }), '2026-05-09'), 'Ваш выходной: Дача');
  // a journal whose lists are not lists has no days off
  assert.equal(holidayOf(teacher({ vac: 'x', breaks: [null, 5] }), '2026-05-12'), '');
});

test('the next working day skips holidays, days off and Sundays; nothing within 20 days gives the next day', () => {
  const cases = [
    ['a year where 9 January is a Thursday', teacher(), '2025-01-06', '2025-01-09'],
    ['9 January a Sunday', teacher(), '2022-01-06', '2022-01-10'],
    ['9 January a Sunday again', teacher(), '2028-01-06', '2028-01-10'],
    ['Saturday to Monday', teacher(), '2026-03-14', '2026-03-16'],
    ['over 8 March on a Sunday and a school week', teacher({ breaks: [{ name: '', from: '2026-03-09', to: '2026-03-11' }] }), '2026-03-07', '2026-03-12'],
    ['a long holiday', teacher({ vac: [{ name: 'Отпуск', from: '2026-07-01', to: '2026-08-31' }] }), '2026-07-05', '2026-07-06'],
  ];
  for (const [name, t, date, want] of cases) assert.equal(nextWorkday(t, date), want, name);
});

// Today 2026-04-28 (Tuesday); 1 May a Friday, 9 May a Saturday.
const TODAY = '2026-04-28';
function journal() {
  const db = blank();
  db.students = [
    { id: 'a', name: 'Аня Петрова', tgRef: 'x' },
    { id: 'b', name: 'Борис Ким' },
    { id: 'c', name: 'Вика Соколова' },
  ];
  db.groups = [{ id: 'g', name: 'ОГЭ вечер', members: ['b', 'c'] }];
  const L = (id, studentId, date, time, extra = {}) => ({ id, studentId, date, time, dur: 60, status: 'planned', ...extra });
  db.lessons = [
    L('may9', 'a', '2026-05-09', '12:00', { confirmed: true }),
    L('may1', 'a', '2026-05-01', '16:00'),
    L('g1b', 'b', '2026-05-01', '10:00', { gid: 'g' }),
    L('g1c', 'c', '2026-05-01', '10:00', { gid: 'g' }),
    L('kept', 'b', '2026-05-01', '18:00', { holOk: true }),
    L('done', 'c', '2026-05-01', '19:00', { status: 'done' }),
    L('ghost', 'zz', '2026-05-01', '20:00'), // its student is gone
    L('work', 'a', '2026-05-04', '16:00'),
    L('past', 'a', '2026-01-07', '16:00'),
    L('far', 'a', '2026-06-12', '16:00'),
    L('vac', 'c', '2026-05-20', '16:00'),
  ];
  db.teacher.vac = [{ name: 'Болею', from: '2026-05-20', to: '2026-05-21' }];
  return db;
}

test('lessons on holidays: planned, not kept, of existing students, in the window, each group slot once, by date and time', () => {
  const db = journal();
  const ids = (days) => holidayLessons(db, TODAY, days).map((x) => x.lesson.id);
  assert.deepEqual(ids(), ['g1b', 'may1', 'may9']);
  assert.deepEqual(ids(45), ['g1b', 'may1', 'may9', 'vac', 'far']);
  assert.deepEqual(holidayLessons(db, TODAY, 45).map((x) => x.cause.kind), ['public', 'public', 'public', 'off', 'public']);
  // a group slot stays listed while any of its records is not kept
  edit(db, () => {
    db.lessons.find((l) => l.id === 'g1b').holOk = true;
  });
  assert.deepEqual(ids(), ['g1c', 'may1', 'may9']);
});

test('the banner: count, the first three dates with reasons, "…" when there are more', () => {
  const db = journal();
  assert.equal(holidayBannerText(db, TODAY), '3 урока попадают на праздники, каникулы или ваш отпуск: 1 мая — Праздник Весны и Труда; 9 мая — День Победы');
  edit(db, () => {
    db.lessons = db.lessons.filter((l) => l.id === 'may9');
  });
  assert.equal(holidayBannerText(db, TODAY), '1 урок попадает на праздники, каникулы или ваш отпуск: 9 мая — День Победы');
  edit(db, () => {
    db.teacher.breaks = [{ name: '', from: '2026-05-11', to: '2026-05-15' }];
    for (const [id, date] of [['b1', '2026-05-11'], ['b2', '2026-05-12'], ['b3', '2026-05-13'], ['b4', '2026-05-13']]) {
      db.lessons.push({ id, studentId: 'b', date, time: '10:00', status: 'planned' });
    }
  });
  assert.equal(holidayBannerText(db, TODAY), '5 уроков попадают на праздники, каникулы или ваш отпуск: 9 мая — День Победы; 11 мая — Каникулы; 12 мая — Каникулы…');
  assert.equal(holidayBannerText(db, '2026-06-01'), '');
});

test('moving a group slot moves all its records to the next working day; confirmed is dropped', () => {
  const db = journal();
  const plan = holidayPlan(db, TODAY, 'move', ['g1b', 'may9']);
  assert.deepEqual(plan.items.map((x) => [x.ids, x.to]), [[['g1b', 'g1c'], '2026-05-02'], [['may9'], '2026-05-11']]);
  assert.equal(edit(db, () => applyHolidayPlan(db, plan)), 2);
  const at = (id) => db.lessons.find((l) => l.id === id);
  assert.deepEqual(['g1b', 'g1c', 'may9'].map((id) => [at(id).date, at(id).time]), [['2026-05-02', '10:00'], ['2026-05-02', '10:00'], ['2026-05-11', '12:00']]);
  assert.equal(at('may9').confirmed, undefined);
  assert.equal(at('may1').date, '2026-05-01');
});

test('cancel removes the whole slot; keep marks every record of it; both lists then leave them out', () => {
  const db = journal();
  edit(db, () => applyHolidayPlan(db, holidayPlan(db, TODAY, 'keep', ['g1c'])));
  assert.deepEqual(db.lessons.filter((l) => l.holOk).map((l) => l.id), ['g1b', 'g1c', 'kept']);
  edit(db, () => applyHolidayPlan(db, holidayPlan(db, TODAY, 'cancel', ['may1', 'may9', 'may1'])));
  assert.deepEqual(db.lessons.map((l) => l.id), ['g1b', 'g1c', 'kept', 'done', 'ghost', 'work', 'past', 'far', 'vac']);
  assert.deepEqual(holidayLessons(db, TODAY).map((x) => x.lesson.id), []);
});

test('a move never lands before today; the plan counts what it skipped', () => {
  const db = journal();
  // the lesson of 7 January was left planned: its next working day is long past
  const plan = holidayPlan(db, TODAY, 'move', ['past', 'may1']);
  assert.deepEqual([plan.items.map((x) => x.ids[0]), plan.skipped], [['may1'], 1]);
  edit(db, () => applyHolidayPlan(db, plan));
  assert.equal(db.lessons.find((l) => l.id === 'past').date, '2026-01-07');
});

test('what students are told, with the reason in their words', () => {
  const db = journal();
  edit(db, () => {
    db.teacher.breaks = [{ name: 'Весенние', from: '2026-05-25', to: '2026-05-29' }];
    db.lessons.push({ id: 'brk', studentId: 'a', date: '2026-05-25', time: '15:00', status: 'planned' });
  });
  const why = (date) => holidayWhy(holidayCause(db.teacher, date));
  assert.deepEqual(['2026-05-20', '2026-05-25', '2026-05-09'].map(why), ['у репетитора в этот день выходной', 'каникулы', 'праздник (День Победы)']);
  const move = holidayPlan(db, TODAY, 'move', ['vac', 'brk']);
  assert.deepEqual(move.items.map((x) => holidayNotice(move, x)), [
    'Урок 20 мая в 16:00 переносится на 22 мая в 16:00: у репетитора в этот день выходной. Если неудобно — напишите, подберём другое время.',
    'Урок 25 мая в 15:00 переносится на 30 мая в 15:00: каникулы. Если неудобно — напишите, подберём другое время.',
  ]);
  const cancel = holidayPlan(db, TODAY, 'cancel', ['may9']);
  assert.equal(holidayNotice(cancel, cancel.items[0]), 'Урока 9 мая в 12:00 не будет: праздник (День Победы). Следующий урок — по расписанию.');
  const keep = holidayPlan(db, TODAY, 'keep', ['may9']);
  assert.equal(holidayNotice(keep, keep.items[0]), '');
});

test('days off and school holidays: added in order with defaults, checked, capped, removable', () => {
  const t = teacher();
  assert.equal(addSpan(t, 'vac', { name: 'Командировка', from: '', to: '2026-05-02' }), 'Укажите даты');
  assert.equal(addSpan(t, 'vac', { name: '', from: '2026-06-10', to: '' }), '');
  assert.equal(addSpan(t, 'breaks', { name: 'x'.repeat(70), from: '2026-11-08', to: '2026-10-26' }), '');
  assert.deepEqual(t.vac, [{ name: 'Отпуск', from: '2026-06-10', to: '2026-06-10' }]);
  assert.deepEqual(t.breaks, [{ name: 'x'.repeat(60), from: '2026-10-26', to: '2026-11-08' }]);
  for (let i = 0; i < 35; i++) addSpan(t, 'vac', { name: `д${i}`, from: '2026-01-01', to: '' });
  assert.deepEqual([t.vac.length, t.vac[0].name, t.vac[29].name], [30, 'д5', 'д34']);
  for (let i = 0; i < 25; i++) addSpan(t, 'breaks', { name: `к${i}`, from: '2026-01-01', to: '' });
  assert.deepEqual([t.breaks.length, t.breaks[0].name], [20, 'к5']);
  removeSpan(t, 'vac', 0);
  assert.deepEqual([t.vac.length, t.vac[0].name], [29, 'д6']);
});

test('lessons on days off within 400 days, each slot once', () => {
  const db = journal();
  assert.equal(daysOffLessons(db, TODAY), 1);
  edit(db, () => db.teacher.vac.push({ name: 'Отпуск', from: '2026-05-01', to: '2026-05-01' }));
  assert.equal(daysOffLessons(db, TODAY), 3); // the group slot and may1; not "kept" (kept on purpose) nor "done"
});
