import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ended, cardLessons, lessonRow, signedLessons, balanceBlock, nextText, totals, cardSubtitle, cardHomework, cardTests,
  lessonGrades, linkText, contacts, cardTabs, openTab,
} from '../../src/core/views/card.js';
import { blank } from '../../src/core/document/schema.js';

const TODAY = '2025-03-05'; // a Wednesday
const nb = (s) => s.replace(/\u00a0/g, ' ');

function journal(extra = {}) {
  const db = blank();
  db.students = [
    { id: 'a', name: 'Аня Петрова', subject: 'Математика', level: '7 класс', rate: 1500, start: 0, billing: 'lesson', link: '', board: '' },
    { id: 'b', name: 'Борис Ким', subject: 'Английский', rate: 1800, start: 0, billing: 'lesson', link: '', board: '' },
  ];
  return Object.assign(db, extra);
}

let n = 0;
const lesson = (date, time, extra) => ({ id: `l${n++}`, studentId: 'a', date, time, dur: 60, status: 'planned', noshow: false, note: '', ...extra });

test('a lesson is over once its day is past, or today once its end is not later than now', () => {
  const cases = [
    [lesson('2025-03-04', '23:00'), '00:00', true], // yesterday, even late in the evening
    [lesson('2025-03-05', '10:00'), '10:59', false],
    [lesson('2025-03-05', '10:00'), '11:00', true], // the end itself counts as over
    [lesson('2025-03-05', '10:00', { dur: 90 }), '11:15', false],
    [lesson('2025-03-05', '10:00', { dur: undefined }), '11:00', true], // no length: an hour
    [lesson('2025-03-05', '23:30'), '23:59', false], // runs past midnight: not over today
    [lesson('2025-03-06', '08:00'), '23:59', false],
  ];
  for (const [l, now, want] of cases) assert.equal(ended(l, TODAY, now), want, `${l.date} ${l.time}+${l.dur} at ${now}`);
});

test('coming lessons: planned and not over, soonest first, five at most; the rest is history, newest first', () => {
  const mine = [
    lesson('2025-03-05', '09:00'), // over and not marked
    lesson('2025-03-05', '18:00'),
    lesson('2025-03-12', '18:00'), // the sixth coming one: left out, and not history either
    lesson('2025-03-06', '18:00'),
    lesson('2025-03-07', '18:00'),
    lesson('2025-03-08', '18:00'),
    lesson('2025-03-09', '18:00'),
    lesson('2025-03-10', '18:00', { status: 'done' }), // done ahead of its day: history
    lesson('2025-03-01', '10:00', { status: 'done' }),
    lesson('2025-03-01', '12:00', { status: 'missed' }),
    lesson('2025-02-20', '10:00'), // an old one never marked
  ];
  const other = lesson('2025-03-05', '19:00', { studentId: 'b' });
  const db = journal({ lessons: [...mine, other] });
  const r = cardLessons(db, 'a', TODAY, '12:00');
  const ids = (list) => list.map((l) => l.id);
  const at = (i) => mine[i].id;
  assert.deepEqual(ids(r.upcoming), [at(1), at(3), at(4), at(5), at(6)]);
  assert.deepEqual(ids(r.history), [at(7), at(0), at(9), at(8), at(10)]);
  assert.equal(r.toMark, 2, 'today 09:00 and 20 February');

  const many = journal({ lessons: Array.from({ length: 40 }, (_, i) => lesson(`2025-01-${String(i % 28 + 1).padStart(2, '0')}`, '10:00', { status: 'done' })) });
  assert.equal(cardLessons(many, 'a', TODAY, '12:00').history.length, 30);
  assert.deepEqual(cardLessons(journal(), 'a', TODAY, '12:00'), { upcoming: [], history: [], toMark: 0 });
});

test('a lesson row: the day word for one to come, else the date; its badge; the grade', () => {
  const cases = [
    [lesson('2025-03-06', '16:00'), { day: 'завтра', badge: { text: 'запланирован', st: 'planned' } }],
    [lesson('2025-03-05', '18:00'), { day: 'сегодня', badge: { text: 'запланирован', st: 'planned' } }],
    [lesson('2025-03-10', '16:00'), { day: 'Пн, 10 марта', badge: { text: 'запланирован', st: 'planned' } }],
    [lesson('2025-03-05', '09:00'), { day: '5 марта', badge: { text: 'не отмечен', st: 'due' } }],
    [lesson('2025-03-03', '16:00', { status: 'done', grade: '5' }), { day: '3 марта', badge: { text: 'проведён', st: 'done' }, grade: 'оценка 5' }],
    [lesson('2025-03-03', '16:00', { status: 'missed', noshow: true }), { day: '3 марта', badge: { text: 'неявка, списан', st: 'noshow' } }],
    [lesson('2025-03-03', '16:00', { status: 'missed' }), { day: '3 марта', badge: { text: 'пропуск', st: 'missed' } }],
    [lesson('2024-12-20', '16:00', { status: 'done' }), { day: '20 декабря 2024', badge: { text: 'проведён', st: 'done' } }],
  ];
  for (const [l, want] of cases) {
    const row = lessonRow(l, TODAY, '12:00');
    assert.deepEqual({ day: row.day, badge: row.badge, ...(want.grade ? { grade: row.grade } : {}) }, want, `${l.date} ${l.status}`);
  }
  const row = lessonRow(lesson('2025-03-03', '16:00', { status: 'done', note: 'Дроби', remark: 'Повторить' }), TODAY, '12:00');
  assert.deepEqual([row.time, row.note, row.remark, row.grade], ['16:00', 'Дроби', 'Повторить', '']);
});

test('the balance with its sign; the line under it; the rate, by the hour; the family', () => {
  const cases = [
    [{ start: 3 }, '+3 урока', 'Хватит на 3 урока. Ставка 1 500 ₽', 'Оплачено вперёд: 3 урока'],
    [{ start: 1.5 }, '+1,5 урока', 'Хватит на 1,5 урока. Ставка 1 500 ₽', 'Оплачено вперёд: 1,5 урока'],
    [{ start: 1 }, '+1 урок', 'Хватит на 1 урок. Ставка 1 500 ₽', 'Оплачен ещё 1 урок'],
    [{ start: 0 }, '0 уроков', 'Следующий урок нужно оплатить. Ставка 1 500 ₽', 'Баланс 0 — пора оплатить'],
    [{ start: -2 }, '−2 урока', 'Уроки проведены, но не оплачены. Ставка 1 500 ₽', 'Долг: 2 урока · 3 000 ₽'],
    [{ start: 5, billing: 'hour', rate: 2000 }, '+5 уроков', 'Хватит на 5 уроков. Ставка 2 000 ₽ в час', 'Оплачено вперёд: 5 уроков'],
  ];
  for (const [extra, value, line, chip] of cases) {
    const db = journal();
    Object.assign(db.students[0], extra);
    const r = balanceBlock(db, db.students[0]);
    assert.deepEqual([r.value, nb(r.line), nb(r.chip.text), r.family], [value, line, chip, []], JSON.stringify(extra));
  }
  const fam = journal();
  fam.students.push({ id: 'c', name: 'Вера Петрова', rate: 1500, start: 0, fam: 'f1' }, { id: 'd', name: 'Гоша Петров', rate: 1500, fam: 'f1', archived: true });
  fam.students[0].fam = 'f1';
  assert.deepEqual(balanceBlock(fam, fam.students[0]).family, ['Вера'], 'archived members are out of the account');
  assert.deepEqual([signedLessons(-0.75), signedLessons(21)], ['−0,75 урока', '+21 урок']);
});

test('the next lesson: day, time and length, and the student\'s own time when his clock differs', () => {
  const s = (tz) => ({ id: 'a', name: 'Аня', tz });
  const cases = [
    [lesson('2025-03-06', '16:00'), s(''), 'завтра, 16:00 · 60 мин'],
    [lesson('2025-03-06', '16:00', { dur: 45 }), s('Europe/Moscow'), 'завтра, 16:00 · 45 мин'], // same clock: nothing added
    [lesson('2025-03-06', '16:00'), s('Asia/Yekaterinburg'), 'завтра, 16:00 · 60 мин · у ученика 18:00'],
    [lesson('2025-03-05', '23:00'), s('Asia/Vladivostok'), 'сегодня, 23:00 · 60 мин · у ученика завтра, 06:00'],
  ];
  for (const [l, stu, want] of cases) assert.equal(nextText(l, stu, TODAY, 'Europe/Moscow'), want, stu.tz);
});

test('"Всего": lessons done and money received; the subtitle', () => {
  const db = journal({
    lessons: [
      lesson('2025-03-01', '10:00', { status: 'done' }),
      lesson('2025-03-02', '10:00', { status: 'done' }),
      lesson('2025-03-03', '10:00', { status: 'missed', noshow: true }), // charged, but not held
      lesson('2025-03-04', '10:00', { status: 'done', studentId: 'b' }),
    ],
    payments: [
      { id: 'p1', studentId: 'a', date: '2025-03-01', lessons: 4, amount: 6000 },
      { id: 'p2', studentId: 'a', date: '2025-03-02', lessons: -1, amount: 0, burn: 'p1' },
      { id: 'p3', studentId: 'b', date: '2025-03-02', lessons: 1, amount: 1800 },
    ],
  });
  assert.deepEqual(totals(db, 'a').map(nb), ['2 урока проведено', 'Получено 6 000 ₽']);
  assert.deepEqual(totals(db, 'nobody').map(nb), ['0 уроков проведено', 'Получено 0 ₽']);
  const cases = [
    [{ subject: 'Математика', level: '7 класс' }, 'Математика · 7 класс'],
    [{ subject: 'Английский', level: '', subjects: [{ id: 'x', name: 'Немецкий' }] }, 'Английский, Немецкий'],
    [{ subject: '', level: 'ЕГЭ' }, 'ЕГЭ'],
    [{ subject: '', level: '' }, ''],
  ];
  for (const [s, want] of cases) assert.equal(cardSubtitle(s), want);
});

test('homework: latest due first, the count of works handed in; tests: newest result first', () => {
  const hw = (id, due, status, studentId = 'a') => ({ id, studentId, title: id, due, status });
  const db = journal({
    homework: [hw('h1', '2025-03-01', 'checked'), hw('h2', '2025-03-09', 'assigned'), hw('h3', '2025-03-04', 'submitted'),
      hw('h4', '2025-03-05', 'submitted'), hw('h5', '2025-03-20', 'submitted', 'b')],
    tests: [
      { id: 't1', title: 'Дроби', questions: [], results: [
        { studentId: 'a', score: 3, total: 10, date: '2025-02-01' },
        { studentId: 'b', score: 9, total: 10, date: '2025-03-04' },
        { studentId: 'a', score: 8, total: 10, date: '2025-03-04' },
        { studentId: 'a', score: 6, total: 10, date: '2025-03-04' }, // added after the one above: newer
      ] },
      { id: 't2', title: 'Степени', questions: [], results: [{ studentId: 'a', score: 5, total: 5, date: '2025-03-03' }] },
    ],
  });
  const h = cardHomework(db, 'a');
  assert.deepEqual([h.list.map((x) => x.id), h.submitted], [['h2', 'h4', 'h3', 'h1'], 2]);
  assert.deepEqual(cardTests(db, 'a').map((r) => [r.title, r.date, r.score, r.tone]), [
    ['Дроби', '2025-03-04', '6/10', 'amber'],
    ['Дроби', '2025-03-04', '8/10', 'green'],
    ['Степени', '2025-03-03', '5/5', 'green'],
    ['Дроби', '2025-02-01', '3/10', 'red'],
  ]);
  // results stamped with a moment are ordered by it within their day
  Object.assign(db.tests[1].results[0], { date: '2025-03-04', at: 5 });
  db.tests[0].results[2].at = 3;
  db.tests[0].results[3].at = 1;
  assert.deepEqual(cardTests(db, 'a').map((r) => r.score), ['5/5', '8/10', '6/10', '3/10']);
});

test('grades of held lessons, newest first', () => {
  const db = journal({
    lessons: [
      lesson('2025-03-01', '10:00', { status: 'done', grade: '4', note: 'Дроби' }),
      lesson('2025-03-03', '10:00', { status: 'done', grade: '5' }),
      lesson('2025-03-04', '10:00', { status: 'done' }), // no grade
      lesson('2025-03-06', '10:00', { grade: '3' }), // planned: a grade set ahead means nothing yet
    ],
  });
  assert.deepEqual(lessonGrades(db, 'a'), [{ date: '2025-03-03', grade: '5', note: '' }, { date: '2025-03-01', grade: '4', note: 'Дроби' }]);
});

test('how a link reads: the journal\'s board by name, others by address, the common one marked', () => {
  const ID = 'abcdefABCDEF12';
  const KEY = 'k'.repeat(43);
  const cases = [
    [`https://j.example.ru/b/${ID}#${KEY}`, false, 'Доска журнала'],
    [`https://j.example.ru/b/${ID}#${KEY}&v=1`, true, 'Доска журнала с видеозвонком'],
    [`https://j.example.ru/b/${ID}#${KEY}&n=%D0%90&v=1`, false, 'Доска журнала с видеозвонком'],
    [`https://j.example.ru/b/${ID}#${KEY}&v=10`, false, 'Доска журнала'],
    ['https://j.example.ru/b/abcdefABCDE#key', false, 'https://j.example.ru/b/abcdefABCDE#key'], // 11 letters only
    [`https://j.example.ru/b/${ID}`, false, `https://j.example.ru/b/${ID}`], // no "#"
    [`https://j.example.ru/x/b-${ID}#${KEY}`, false, `https://j.example.ru/x/b-${ID}#${KEY}`],
    ['https://telemost.yandex.ru/j/1', true, 'https://telemost.yandex.ru/j/1 (общая)'],
    ['https://zoom.us/j/9', false, 'https://zoom.us/j/9'],
  ];
  for (const [url, common, want] of cases) assert.equal(linkText(url, common), want, url);
});

test('the contacts column: phone, parent, the video lesson and the board, own or common', () => {
  const WB = { id: 'abcdefABCDEF12', key: 'k'.repeat(43) };
  const T = { link: 'https://telemost.yandex.ru/j/1', board: 'https://miro.com/app/board/1' };
  const cases = [
    [{}, {}, '', []],
    [{ phone: '+7 900 111-22-33', parent: 'Ольга (мама)' }, {}, '', [['Телефон', '+7 900 111-22-33'], ['Родитель', 'Ольга (мама)']]],
    [{ phone: '89001112233' }, {}, '', [['Телефон', '+7 900 111-22-33']]],
    [{}, T, '', [['Видеоурок', `${T.link} (общая)`], ['Доска', `${T.board} (общая)`]]],
    [{ link: 'https://zoom.us/j/9', board: 'https://b.ru/x' }, T, '', [['Видеоурок', 'https://zoom.us/j/9'], ['Доска', 'https://b.ru/x']]],
    [{ link: T.link }, T, '', [['Видеоурок', T.link], ['Доска', `${T.board} (общая)`]]], // his own, though the same
    [{ wb: WB }, {}, 'https://j.example.ru', [['Видеоурок', 'Доска журнала с видеозвонком']]],
    [{ wb: WB }, T, 'https://j.example.ru', [['Видеоурок', `${T.link} (общая)`], ['Доска', 'Доска журнала']]],
    [{ wb: WB }, {}, '', []], // no journal server: no built-in board
  ];
  for (const [stu, teacher, server, want] of cases) {
    const db = journal();
    Object.assign(db.teacher, teacher);
    Object.assign(db.students[0], stu);
    const got = contacts(db, db.students[0], server);
    assert.deepEqual(got.map((c) => [c.label, c.text]), want, JSON.stringify([stu, teacher, server]));
    for (const c of got) if (c.label === 'Видеоурок' || c.label === 'Доска') assert.match(c.url, /^https:\/\//);
  }
});

test('tabs in order with their counters; money hidden in a tutor\'s role; the open tab kept for one student', () => {
  const tabs = cardTabs({ toMark: 2, submitted: 1 });
  assert.deepEqual(tabs.map((t) => [t.title, t.count]), [['Занятия', 2], ['Прогресс', 0], ['Оплаты', 0], ['Задания', 1], ['Материалы', 0]]);
  const role = cardTabs({ toMark: 0, submitted: 0 }, 'tutor-1');
  assert.deepEqual(role.map((t) => t.id), ['lessons', 'progress', 'homework', 'materials']);
  const cases = [
    [tabs, 'homework', 'a', 'a', 'homework'],
    [tabs, 'homework', 'a', 'b', 'lessons'], // another student starts on "Занятия"
    [tabs, 'payments', 'a', 'a', 'payments'],
    [role, 'payments', 'a', 'a', 'lessons'], // a tab not offered here
    [tabs, 'lessons', null, 'a', 'lessons'],
  ];
  for (const [list, kept, keptFor, sid, want] of cases) assert.equal(openTab(list, kept, keptFor, sid), want, `${kept} of ${keptFor} for ${sid}`);
});
