import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  newStudentDefaults, linkOf, studentFields, addStudent, saveStudent, addedText, savedText, planHint, aheadWeeks,
  parseLine, parseSeveral, severalPreview, addSeveral, parseTariffs, tariffsText, subjectsFrom, foldOpen, famValue,
  startShown,
} from '../../src/core/views/student-form.js';
import { weekday } from '../../src/core/time/dates.js';
import { blank, COLORS } from '../../src/core/document/schema.js';
import { balance } from '../../src/core/money/balance.js';

let seq = 0;
const env = { now: Date.UTC(2025, 2, 3, 15), random: (k) => Uint8Array.from({ length: k }, () => (seq++ * 37) % 252) };
const student = (id, extra) => ({ id, name: `${id} Петров`, subject: '', rate: 1500, start: 0, billing: 'lesson', archived: false, color: COLORS[0], ...extra });
let n = 0;
const lesson = (studentId, extra) => ({ id: `l${n++}`, studentId, date: '2025-03-10', time: '10:00', dur: 90, status: 'planned', noshow: false, note: '', ...extra });

function journal(students = [], lessons = []) {
  const db = blank();
  Object.assign(db, { students, lessons });
  return db;
}

const MONDAY = '2025-03-03';
const fields = (raw) => studentFields({ name: 'Маша Иванова', rate: '1500', ...raw });

test('a new student starts with the last student\'s subject and price, else none and 1500', () => {
  assert.deepEqual(newStudentDefaults(journal()), { subject: '', rate: 1500, start: 0 });
  const db = journal([student('a', { subject: 'Физика', rate: 2000 }), student('b', { subject: 'Химия', rate: 1800, archived: true })]);
  assert.deepEqual(newStudentDefaults(db), { subject: 'Химия', rate: 1800, start: 0 }, 'the last in the journal, archived or not');
  db.students.push(student('c', { subject: 'Музыка', rate: 0 }));
  assert.deepEqual(newStudentDefaults(db), { subject: 'Музыка', rate: 1800, start: 0 }, 'a free student passes no price of 0 on');
  assert.equal(newStudentDefaults(journal([student('d', { rate: 0 })])).rate, 1500);
});

test('links: a bare address means https; only web addresses without blanks or quotes stay', () => {
  const cases = [
    ['telemost.yandex.ru/j/123', 'https://telemost.yandex.ru/j/123'],
    ['  https://zoom.us/j/1?pwd=x  ', 'https://zoom.us/j/1?pwd=x'],
    ['http://example.com', 'http://example.com'],
    ['localhost:8080/room', 'https://localhost:8080/room'],
    ['', ''],
    ['zoom.us/j/1 2', ''],
    ['zoom.us/j/"1', ''],
    ["zoom.us/j/'1", ''],
    ['ftp://files.example.com/a', ''],
    ['javascript:alert(1)', ''],
    ['mailto:a@b.ru', ''],
    ['https://', ''],
  ];
  for (const [typed, want] of cases) assert.equal(linkOf(typed), want, typed);
});

test('lessons already paid: a typed number is whole, an untouched field keeps the card\'s fraction', () => {
  const cases = [
    // [start on the card (absent: a new student), as typed (null: left as the field shows it), kept]
    [undefined, '-2.4', -2],
    [undefined, '2,6', 3],
    [undefined, '', 0],
    [-1.5, null, -1.5],
    [2.67, null, 2.67],
    [2.666666, null, 2.666666],
    [4, null, 4],
    [-1.5, '-2', -2],
    [-1.5, '-1.4', -1],
    [2.67, '2.6', 3],
  ];
  for (const [was, typed, want] of cases) {
    const card = was === undefined ? undefined : student('a', { start: was });
    const raw = typed === null ? String(startShown(card)) : typed;
    assert.equal(studentFields({ name: 'Маша', rate: '1500', start: raw }, card).start, want, `${was} → ${raw}`);
  }
  assert.equal(startShown(student('a', { start: 2.666666 })), 2.67);
  const db = journal([student('a', { start: -1.5 })]);
  const s = db.students[0];
  saveStudent(db, s, studentFields({ name: 'Маша', rate: '1500', phone: '+7 900 000-00-00', start: String(startShown(s)) }, s), env);
  assert.equal(balance(db, s), -1.5, 'saving another field leaves the debt as it was');
});

test('saving rules: name required, prices and lessons rounded, place, travel and preparation held', () => {
  assert.deepEqual(studentFields({ name: '   ' }), { error: 'Введите имя ученика', field: 'name' });
  const cases = [
    // [typed, expected subset]
    [{ rate: '1499.6', start: '-2.4' }, { rate: 1500, start: -2 }],
    [{ rate: '0' }, { rate: 0 }],
    [{ place: 'home', address: ' ул. Ленина, 1 ', travel: '22.5' }, { place: 'home', address: 'ул. Ленина, 1', travel: 23 }],
    [{ place: 'mine', address: 'ул. Ленина, 1', travel: '15' }, { place: 'mine', address: '', travel: 15 }],
    [{ place: 'other', address: 'а'.repeat(250), travel: '240' }, { address: 'а'.repeat(200), travel: 240 }],
    [{ place: 'other', travel: '' }, { travel: 0 }],
    [{ place: '', travel: '30' }, { place: '', travel: 0 }],
    [{ place: '', travel: 'далеко' }, { place: '', travel: 0 }], // hidden without a place
    [{ place: 'moon', travel: '30' }, { place: '', travel: 0 }],
    [{ prep: '30' }, { prep: 30 }],
    [{ prep: '0' }, { prep: 0 }],
    [{ prep: '' }, { prep: 0 }],
    [{ tz: 'Asia/Omsk' }, { tz: 'Asia/Omsk' }],
    [{ tz: 'Mars/Base' }, { tz: '' }],
    [{ payer: 'org', billing: 'hour' }, { payer: 'org', billing: 'hour' }],
    [{ payer: 'x', billing: 'x' }, { payer: 'person', billing: 'lesson' }],
  ];
  for (const [typed, want] of cases) {
    const f = fields(typed);
    for (const [k, v] of Object.entries(want)) assert.deepEqual(f[k], v, `${JSON.stringify(typed)}: ${k}`);
  }
});

test('money and minutes that are no number, below zero or past sense are refused with the field named', () => {
  const cases = [
    // [typed, field, message]
    [{ rate: '' }, 'rate', 'Укажите стоимость урока числом, например 1500'],
    [{ rate: 'полторы тысячи' }, 'rate', 'Укажите стоимость урока числом, например 1500'],
    [{ rate: '-300' }, 'rate', 'Стоимость урока не может быть отрицательной'],
    [{ rate: '1e9' }, 'rate', 'Стоимость урока — не больше 1 000 000 ₽'],
    [{ start: 'два' }, 'start', 'Укажите, сколько уроков уже оплачено, числом, например 4 (долг — с минусом)'],
    [{ start: '5000' }, 'start', 'Уроков уже оплачено — не больше 1000'],
    [{ place: 'other', travel: '300' }, 'travel', 'Дорога до места — не больше 240 минут'],
    [{ place: 'home', travel: '-5' }, 'travel', 'Дорога до места не может быть отрицательной'],
    [{ prep: '500' }, 'prep', 'Подготовка к уроку — не больше 240 минут'],
    [{ prep: '-10' }, 'prep', 'Подготовка к уроку не может быть отрицательной'],
    [{ tariffs: 'Пробный — пятьсот' }, 'tariffs', 'Другие тарифы: в строке «Пробный — пятьсот» нет цены — пишите «Название — цена», например «Пробный — 500»'],
    [{ tariffs: 'Пробный — 500\n — 700' }, 'tariffs', 'Другие тарифы: в строке «— 700» нет названия — пишите «Название — цена», например «Пробный — 500»'],
    [{ tariffs: 'Бесплатный — 0' }, 'tariffs', 'Другие тарифы: цена в строке «Бесплатный — 0» должна быть больше 0'],
    [{ tariffs: 'Годовой — 5000000' }, 'tariffs', 'Другие тарифы: Цена — не больше 1 000 000 ₽'],
  ];
  for (const [typed, field, error] of cases) assert.deepEqual(fields(typed), { error, field }, JSON.stringify(typed));
  const rows = [{ id: '', name: 'Физика', price: '1800' }, { id: '', name: '', price: 'x' }, { id: '', name: 'Химия', price: '-1' }];
  assert.deepEqual(fields({ subjects: rows }), { error: 'Цена предмета не может быть отрицательной', field: 'sx-price', row: 2 },
    'a nameless row goes anyway, so its price does not matter');
  assert.equal(fields({ tariffs: 'Пробный — 500\n\nПробник ЕГЭ: 2 500 ₽' }).tariffs, 'Пробный — 500\n\nПробник ЕГЭ: 2 500 ₽');
});

test('a saved student drops what is empty: no address at the tutor\'s, no preparation at 0', () => {
  const db = journal([student('a', { place: 'home', address: 'ул. Мира, 5', prep: 20, tariffs: [{ id: 't1', name: 'Пробный', price: 500 }] })]);
  const s = db.students[0];
  saveStudent(db, s, fields({ place: 'mine', address: 'ул. Мира, 5', prep: '0', tariffs: '' }), env);
  assert.equal(s.name, 'Маша Иванова');
  assert.ok(!('address' in s) && !('prep' in s) && !('tariffs' in s), JSON.stringify(s));
});

test('a new student: new id, colour by the number of students before him, not archived', () => {
  const db = journal(Array.from({ length: 9 }, (_, i) => student(`s${i}`)));
  const { s, added } = addStudent(db, fields({ rate: '1700' }), null, { date: MONDAY, time: '18:00' }, env);
  assert.equal(added, 0);
  assert.equal(s.color, COLORS[9 % 8]);
  assert.equal(s.archived, false);
  assert.ok(s.id && db.students.filter((x) => x.id === s.id).length === 1);
  assert.equal(db.students.at(-1), s);
  assert.equal(addedText(s, 0), 'Ученик добавлен');
  assert.equal(balance(db, s), 0);
});

test('the weekly plan: the first lesson is today only while the chosen time is ahead', () => {
  const cases = [
    // [now, weekdays, time, first dates by weekday]
    [{ date: MONDAY, time: '18:00' }, [1], '16:00', ['2025-03-10']],
    [{ date: MONDAY, time: '18:00' }, [1], '19:00', ['2025-03-03']],
    [{ date: MONDAY, time: '18:00' }, [1], '18:00', ['2025-03-10']],
    [{ date: MONDAY, time: '18:00' }, [0, 3], '10:00', ['2025-03-09', '2025-03-05']],
    [{ date: '2025-03-09', time: '23:00' }, [1], '09:00', ['2025-03-10']], // Sunday night → Monday
  ];
  for (const [clock, weekdays, time, firsts] of cases) {
    const db = journal();
    const plan = { weekdays, time, dur: 60, weeks: 4 };
    const { s, added } = addStudent(db, fields(), plan, clock, env);
    assert.equal(added, 4 * weekdays.length);
    for (const [i, wd] of weekdays.entries()) {
      const dates = db.lessons.filter((l) => weekday(l.date) === wd).map((l) => l.date).sort();
      assert.equal(dates[0], firsts[i], `${clock.date} ${clock.time}, ${time}`);
      assert.equal(dates.length, 4);
    }
    assert.ok(db.lessons.every((l) => l.studentId === s.id && l.status === 'planned' && l.time === time));
    assert.equal(addedText(s, added), `Маша добавлен(а), уроков в расписании: ${added}`);
  }
  // a weekly plan laid over another student's lesson is added and warned about
  const db = journal();
  db.lessons.push(lesson('other', { date: '2025-03-05', time: '16:30', dur: 60 }));
  const r = addStudent(db, fields(), { weekdays: [3], time: '16:00', dur: 60, weeks: 2 }, { date: MONDAY, time: '09:00' }, env);
  assert.deepEqual([r.added, r.overlap && r.overlap.date, r.overlap && r.overlap.lesson.id], [2, '2025-03-05', db.lessons[0].id]);
  assert.equal(addStudent(journal(), fields(), null, { date: MONDAY, time: '09:00' }, env).overlap, null);
});

test('the charge of planned lessons: length/60 by the hour, else 1; a new way of charging recomputes', () => {
  const db = journal();
  const { s } = addStudent(db, fields({ billing: 'hour' }), { weekdays: [2], time: '15:00', dur: 90, weeks: 2 }, { date: MONDAY, time: '09:00' }, env);
  assert.deepEqual(db.lessons.map((l) => l.charge), [1.5, 1.5]);
  const { s: other } = addStudent(db, fields({ name: 'Петя Ким' }), { weekdays: [2], time: '17:00', dur: 45, weeks: 1 }, { date: MONDAY, time: '09:00' }, env);
  assert.deepEqual(db.lessons.filter((l) => l.studentId === other.id).map((l) => l.charge), [1]);

  s.tariffs = [{ id: 't1', name: 'Пробный', price: 500 }];
  db.lessons.push(
    lesson(s.id, { tariff: 't1', charge: 0.33 }),
    lesson(s.id, { status: 'done', charge: 1.5 }),
    lesson(s.id, { gid: 'g1', charge: 0.75 }),
  );
  const r = saveStudent(db, s, fields({ billing: 'lesson', tariffs: 'Пробный — 500' }), env);
  assert.deepEqual(r, { recharged: true });
  assert.equal(savedText(r), 'Сохранено. Запланированные уроки пересчитаны');
  const mine = db.lessons.filter((l) => l.studentId === s.id);
  assert.deepEqual(mine.map((l) => l.charge), [1, 1, 0.33, 1.5, 0.75], 'planned at the main price only');
  assert.equal(s.tariffs[0].id, 't1', 'the tariff of the same name keeps its id');
  assert.equal(savedText(saveStudent(db, s, fields({ billing: 'lesson' }), env)), 'Сохранено');
});

test('the plan hint and the weeks ahead', () => {
  assert.equal(planHint({ weekdays: [], time: '16:00', weeks: 8 }), 'Выберите дни — уроки сразу появятся в расписании.');
  assert.equal(planHint({ weekdays: [3, 1], time: '16:00', weeks: 8 }), 'Будет поставлено уроков: 16 — по понедельникам и средам в 16:00');
  assert.equal(planHint({ weekdays: [0, 5, 1], time: '10:30', weeks: 4 }), 'Будет поставлено уроков: 12 — по понедельникам, пятницам и воскресеньям в 10:30');
  assert.equal(planHint({ weekdays: [3, 1], time: '16:00', times: { 1: '16:00', 3: '16:00' }, weeks: 8 }), 'Будет поставлено уроков: 16 — по понедельникам и средам в 16:00');
  assert.equal(planHint({ weekdays: [3, 1, 5], time: '16:00', times: { 3: '18:30' }, weeks: 4 }),
    'Будет поставлено уроков: 12 — по понедельникам в 16:00, средам в 18:30 и пятницам в 16:00');
  assert.equal(aheadWeeks('16', MONDAY), 16);
  assert.equal(aheadWeeks('year', '2025-05-24'), 1);
  assert.equal(aheadWeeks('year', '2025-09-01'), 39);
});

test('"Несколько учеников": a line gives name, subject, level and price', () => {
  const cases = [
    ['Маша Иванова, английский, 7 класс, 1500', { name: 'Маша Иванова', subject: 'английский', level: '7 класс', rate: 1500 }],
    ['Маша Иванова, английский, 7 класс, 1 500 ₽', { name: 'Маша Иванова', subject: 'английский', level: '7 класс', rate: 1500 }],
    ['Маша Иванова; английский; 1500 руб.', { name: 'Маша Иванова', subject: 'английский', level: '', rate: 1500 }],
    ['Маша Иванова\tанглийский\t1500 руб', { name: 'Маша Иванова', subject: 'английский', level: '', rate: 1500 }],
    ['Маша Иванова — английский — 1500р.', { name: 'Маша Иванова', subject: 'английский', level: '', rate: 1500 }],
    ['Маша Иванова - 1500р', { name: 'Маша Иванова', subject: '', level: '', rate: 1500 }],
    ['Анна Котова', { name: 'Анна Котова', subject: '', level: '', rate: 1200 }],
    ['Анна-Мария Котова, ОГЭ, 9 класс, цель 5, 2000', { name: 'Анна-Мария Котова', subject: 'ОГЭ', level: '9 класс, цель 5', rate: 2000 }],
    ['1500, Петя', { name: 'Петя', subject: '', level: '', rate: 1500 }],
    ['Петя, 15, 7 класс', { name: 'Петя', subject: '15', level: '7 класс', rate: 1200 }], // two digits are no price
    ['Петя, 1234567', { name: 'Петя', subject: '1234567', level: '', rate: 1200 }], // nor are seven
    ['Петя, 1500, 2000', { name: 'Петя', subject: '2000', level: '', rate: 1500 }], // the first price only
  ];
  for (const [line, want] of cases) assert.deepEqual(parseLine(line, 1200), want, line);
  for (const line of ['', '   ', '1500', ', ;', ' — 1500 ₽']) assert.equal(parseLine(line, 1200), null, `«${line}»`);
});

test('"Несколько учеников": lines without a name are dropped; the preview names four', () => {
  const list = parseSeveral('Маша, английский\n\n1500\nПетя\r\nВера, химия\nГлеб\nДаша, физика, 1800', '1300.4');
  assert.deepEqual(list.map((x) => [x.name, x.rate]), [['Маша', 1300], ['Петя', 1300], ['Вера', 1300], ['Глеб', 1300], ['Даша', 1800]]);
  assert.equal(severalPreview(list), 'Будет добавлено: 5 — Маша (английский), Петя, Вера (химия), Глеб, …');
  assert.equal(severalPreview(list.slice(0, 2)), 'Будет добавлено: 2 — Маша (английский), Петя');
  assert.equal(severalPreview([]), '');

  const db = journal([student('a'), student('b')]);
  assert.equal(addSeveral(db, list.slice(0, 3), env), 3);
  const added = db.students.slice(2);
  assert.deepEqual(added.map((s) => s.color), [COLORS[2], COLORS[3], COLORS[4]]);
  assert.deepEqual(added.map((s) => [s.phone, s.parent, s.billing, s.payer, s.archived, s.start]), Array(3).fill(['', '', 'lesson', 'person', false, 0]));
  assert.equal(new Set(db.students.map((s) => s.id)).size, 5);
});

test('tariffs: "Название — цена" lines; a known name keeps its id; at most 12', () => {
  const old = [{ id: 'old1', name: 'Пробный', price: 400 }];
  const got = parseTariffs('пробный — 500\nПробник ЕГЭ: 2 500 ₽\nУрок 2 = 1500 руб.\nБесплатный — 0\n — 700\nпросто текст\nДвойной 3000р', old, env);
  assert.deepEqual(got.map((t) => [t.name, t.price]), [['пробный', 500], ['Пробник ЕГЭ', 2500], ['Урок 2', 1500], ['Двойной', 3000]]);
  assert.equal(got[0].id, 'old1');
  assert.ok(got.slice(1).every((t) => t.id && t.id !== 'old1'));
  const many = Array.from({ length: 15 }, (_, i) => `Т${i} — ${100 + i}`).join('\n');
  assert.equal(parseTariffs(many, [], env).length, 12);
  assert.equal(tariffsText(got.slice(0, 2)), 'пробный — 500\nПробник ЕГЭ — 2500');
  assert.equal(parseTariffs(tariffsText(got), got, env).map((t) => t.id).join(), got.map((t) => t.id).join(), 'the text round-trips');
});

test('extra subjects: rows keep their id, else a same-named one; nameless rows go; lengths held', () => {
  const old = [{ id: 'x1', name: 'Физика', price: 1800, dur: 60 }, { id: 'x2', name: 'Химия', price: 1600, dur: 90 }];
  const rows = [
    { id: 'x1', name: 'Физика (ОГЭ)', price: '1900.4', dur: '45' },
    { id: '', name: 'химия', price: '-5', dur: '50' },
    { id: '', name: '   ', price: '100', dur: '60' },
    { id: '', name: 'Биология', price: '', dur: '120' },
  ];
  const got = subjectsFrom(rows, old, env);
  assert.deepEqual(got.map((x) => [x.id === 'x1' || x.id === 'x2' ? x.id : 'new', x.name, x.price, x.dur]), [
    ['x1', 'Физика (ОГЭ)', 1900, 45], ['x2', 'химия', 0, 60], ['new', 'Биология', 0, 120],
  ]);
  const nine = Array.from({ length: 9 }, (_, i) => ({ id: '', name: `П${i}`, price: '1', dur: '60' }));
  assert.equal(subjectsFrom(nine, [], env).length, 8);
});

test('the family and the recommender on saving; the folded part opens for a student who has any of it', () => {
  const db = journal([student('a'), student('b'), student('c')]);
  const [a, b] = db.students;
  saveStudent(db, a, fields({ fam: 'b', refBy: 'c' }), env);
  assert.ok(a.fam && a.fam === b.fam);
  assert.equal(famValue(db, a), 'b');
  assert.equal(a.refBy, 'c');
  saveStudent(db, a, fields({ fam: '', refBy: 'a' }), env);
  assert.ok(!a.fam && !b.fam, 'a family of one is none');
  assert.ok(!('refBy' in a), 'nobody recommends himself');

  for (const has of [{ parent: 'мама' }, { board: 'https://b.ru' }, { tz: 'Asia/Omsk' }, { payer: 'org' }, { billing: 'hour' }, { notes: 'x' }]) {
    assert.equal(foldOpen(student('z', has)), true, JSON.stringify(has));
  }
  assert.equal(foldOpen(student('z', { payer: 'person', place: 'home' })), false);
  assert.equal(foldOpen(undefined), false);
});
