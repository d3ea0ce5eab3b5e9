import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  greeting, todayTitle, todaySubtitle, untilText, timingChip, nearestLesson, currentLesson, laterToday, lessonButtons,
  lessonFacts, toCheck, answerNote, toRemind, remMark, toPay, toRemember, monthBlock, todayChip, windowLabel,
  feedIcon, feedAge, todayLessons, CARD_MAX,
} from '../../src/core/views/today.js';
import { freeWindows } from '../../src/core/time/hours.js';
import { moveLesson } from '../../src/core/teaching/lessons.js';
import { blank } from '../../src/core/document/schema.js';
import { rub, rubK } from '../../src/core/text/words.js';

const TODAY = '2025-03-05'; // a Wednesday
const at = (time) => ({ date: TODAY, time, tz: 'Europe/Moscow' });

let n = 0;
const lesson = (studentId, date, time, extra) => ({ id: `l${n++}`, studentId, date, time, dur: 60, status: 'planned', ...extra });

function journal(extra = {}) {
  const db = blank();
  db.students = [
    { id: 'a', name: 'Аня Петрова', subject: 'Математика', rate: 1500, start: 0, phone: '+7 900 123-45-67' },
    { id: 'b', name: 'Боря Ким', subject: 'Физика', rate: 2000, start: 3 },
    { id: 'c', name: 'Вера', subject: 'Английский', rate: 1000, start: 0 },
  ];
  db.groups = [{ id: 'g', name: 'Английский, среда', subject: 'Английский', members: ['b', 'c'] }];
  Object.assign(db, extra);
  return db;
}

test('greeting by hour and the title with the first word of the name', () => {
  const cases = [[0, 'Доброй ночи'], [4, 'Доброй ночи'], [5, 'Доброе утро'], [11, 'Доброе утро'], [12, 'Добрый день'], [17, 'Добрый день'], [18, 'Добрый вечер'], [23, 'Добрый вечер']];
  for (const [h, want] of cases) assert.equal(greeting(h), want, `${h}`);
  assert.equal(todayTitle({ name: '  Мария Ивановна ' }, at('09:30')), 'Доброе утро, Мария');
  assert.equal(todayTitle({ name: '' }, at('19:00')), 'Добрый вечер');
  assert.equal(todaySubtitle('среда, 5 марта', 2), 'Среда, 5 марта · 2 урока сегодня');
  assert.equal(todaySubtitle('среда, 5 марта', 0), 'Среда, 5 марта · сегодня уроков нет');
});

test('the timing chip: running, minutes with their plural, hours and minutes, another day', () => {
  const cases = [
    ['16:00', '16:30', '● Идёт сейчас'],
    ['16:00', '16:59', '● Идёт сейчас'],
    ['16:00', '15:59', 'Сегодня · через 1 минуту'],
    ['16:00', '15:58', 'Сегодня · через 2 минуты'],
    ['16:00', '15:55', 'Сегодня · через 5 минут'],
    ['16:00', '15:39', 'Сегодня · через 21 минуту'],
    ['16:00', '15:49', 'Сегодня · через 11 минут'],
    ['16:00', '15:00', 'Сегодня · через 1 ч'],
    ['16:00', '13:40', 'Сегодня · через 2 ч 20 мин'],
  ];
  for (const [start, now, want] of cases) assert.equal(timingChip(lesson('a', TODAY, start), at(now)), want, `${start} at ${now}`);
  assert.equal(timingChip(lesson('a', '2025-03-06', '10:00'), at('20:00')), 'Завтра');
  assert.equal(timingChip(lesson('a', '2025-03-07', '10:00'), at('20:00')), 'Пт, 7 марта');
  assert.equal(untilText(119), '1 ч 59 мин');
});

test('nearest lesson: the current one, else the soonest upcoming; a group slot once', () => {
  const db = journal();
  db.lessons = [
    lesson('a', TODAY, '10:00', { id: 'morning' }),
    lesson('b', TODAY, '17:00', { id: 'g-b', gid: 'g' }),
    lesson('c', TODAY, '17:00', { id: 'g-c', gid: 'g' }),
    lesson('a', TODAY, '19:00', { id: 'evening' }),
    lesson('a', '2025-03-06', '09:00', { id: 'tomorrow' }),
  ];
  assert.equal(nearestLesson(db, at('10:30')).id, 'morning');
  assert.deepEqual(laterToday(db, at('10:30'), nearestLesson(db, at('10:30'))).map((l) => l.id), ['g-b', 'evening']);
  assert.equal(nearestLesson(db, at('11:00')).id, 'g-b', 'the 10:00 lesson has ended');
  assert.equal(currentLesson(db, at('11:00')), undefined);
  db.lessons[0].status = 'done';
  assert.equal(currentLesson(db, at('10:30')), undefined, 'a marked lesson is not current');
  assert.equal(nearestLesson(db, at('20:00')).id, 'tomorrow');
  assert.equal(todayLessons(db, at('20:00')).length, 3);
});

test('buttons of the nearest lesson follow the time and the links', () => {
  const l = lesson('a', TODAY, '16:00');
  const show = (now, links, x = l) => lessonButtons(x, at(now), links).map((b) => (b.main ? `[${b.id}]` : b.id)).join(' ');
  const video = { video: 'https://zoom.us/j/1', board: '' };
  const none = { video: '', board: '' };
  const cases = [
    ['16:10', video, '[enter] live conduct msg move'],
    ['16:10', none, 'live [conduct] msg move'],
    ['15:30', video, '[enter] live msg move'],
    ['15:30', none, 'live [open] msg move'],
    ['14:30', video, 'enter [open] msg move'],
    ['14:30', { video: '', board: 'https://b' }, '[open] board msg move'],
  ];
  for (const [now, links, want] of cases) assert.equal(show(now, links), want, `${now} ${JSON.stringify(links)}`);
  assert.equal(show('14:30', none, lesson('b', TODAY, '16:00', { gid: 'g' })), '[open] move', 'a group is not written to from here');
  assert.equal(show('15:30', video, lesson('a', '2025-03-06', '15:45')), 'enter [open] msg move', 'tomorrow is never about to start');
});

test('facts: the last note, homework still assigned, topics to repeat', () => {
  const db = journal();
  db.lessons = [
    lesson('a', '2025-03-01', '10:00', { status: 'done', note: 'Дроби' }),
    lesson('a', '2025-03-03', '10:00', { status: 'done', note: 'Проценты и пропорции — '.repeat(5) }),
    lesson('a', '2025-03-04', '10:00', { status: 'done', note: '' }),
  ];
  db.homework = [1, 2, 3, 4, 5].map((i) => ({ id: `h${i}`, studentId: 'a', status: i < 5 ? 'assigned' : 'checked', due: TODAY }));
  db.students[0].weak = { date: TODAY, items: [{ topic: 'Степени' }] };
  db.tests = [
    { id: 't1', topic: 'Уравнения', questions: [], results: [
      { studentId: 'a', score: 1, total: 4, date: '2025-03-01' },
      { studentId: 'a', score: 1, total: 4, date: '2025-02-20' },
    ] },
    { id: 't2', topic: 'Корни', questions: [], results: [{ studentId: 'a', score: 0, total: 5, date: '2025-03-01' }] }, // one attempt: weak but counted once
    { id: 't3', topic: 'Старое', questions: [], results: [
      { studentId: 'a', score: 0, total: 3, date: '2024-10-01' }, // older than 120 days
      { studentId: 'a', score: 0, total: 3, date: '2024-10-02' },
    ] },
  ];
  const f = lessonFacts(db, db.lessons[0], at('12:00'));
  assert.equal(f.lastNote, ('Проценты и пропорции — '.repeat(5)).trim().slice(0, 60));
  assert.equal(f.assigned, '4 задания');
  assert.equal(f.repeat, 'Степени, Корни, Уравнения', 'AI topics first, then weakest by percent');
});

test('a test judged question by question gives exam numbers before topics', () => {
  const db = journal();
  const q = (text, num, topic) => ({ type: 'text', q: text, answers: ['1'], num, topic });
  db.tests = [{ id: 'v', topic: 'Математика', bank: { exam: 'ОГЭ', subject: 'Математика' },
    questions: [q('№ 6. a', 6, 'Дроби'), q('№ 6. b', 6, 'Дроби'), q('№ 8. c', 8, 'Степени')],
    results: [{ studentId: 'a', score: 1, total: 3, date: TODAY, wrong: ['№ 6. a', '№ 6. b'] }] }];
  assert.equal(lessonFacts(db, lesson('a', TODAY, '16:00'), at('12:00')).repeat, 'ОГЭ Математика: № 6, Дроби');
});

test('list caps: six rows, and how many are left out', () => {
  const db = journal();
  db.homework = Array.from({ length: 8 }, (_, i) => ({ id: `h${i}`, studentId: 'a', title: `Задание ${i}\nподробно`, status: 'submitted', due: `2025-03-0${8 - i}` }));
  db.homework.push({ id: 'gone', studentId: 'x', status: 'submitted', due: '2025-01-01' });
  const c = toCheck(db);
  assert.equal(c.rows.length, CARD_MAX);
  assert.equal(c.total, 8);
  assert.equal(c.more, 2);
  assert.equal(c.rows[0].id, 'h7', 'earliest deadline first');
  assert.equal(answerNote({ answer: { via: 'tg', photos: ['p1', 'p2'] } }), ' · ответ в Telegram, фото: 2');
  assert.equal(answerNote({ answer: { via: 'link', photos: [] } }), ' · ответ по ссылке');
  assert.equal(answerNote({}), '');
});

test('lesson reminders: who is listed, and a handled one comes back after a move', () => {
  const db = journal();
  db.students.push(
    { id: 'd', name: 'Даша', phone: '', parent: 'мама', rate: 1000 },
    { id: 'e', name: 'Егор', phone: '', parent: '', rate: 1000 }, // no way to reach him
    { id: 'f', name: 'Фёдор', phone: '89001112233', tg: { ref: 'abcdefgh' }, rate: 1000 }, // on the bot
    { id: 'h', name: 'Гена', phone: '89001112233', archived: true, rate: 1000 },
  );
  db.lessons = [
    lesson('a', TODAY, '13:30', { id: 'in-an-hour-and-a-half' }),
    lesson('a', TODAY, '13:00', { id: 'in-an-hour' }), // exactly 60 minutes: too close
    lesson('d', '2025-03-06', '09:00', { id: 'tomorrow' }),
    lesson('a', '2025-03-07', '09:00', { id: 'later' }),
    lesson('e', '2025-03-06', '10:00'),
    lesson('f', '2025-03-06', '10:00'),
    lesson('h', '2025-03-06', '10:00'),
    lesson('b', '2025-03-06', '10:00', { gid: 'g' }),
  ];
  const ids = () => toRemind(db, at('12:00')).rows.map((l) => l.id);
  assert.deepEqual(ids(), ['in-an-hour-and-a-half', 'tomorrow']);
  const l = db.lessons.find((x) => x.id === 'tomorrow');
  l.rem = remMark(l);
  assert.deepEqual(ids(), ['in-an-hour-and-a-half']);
  moveLesson(l, '2025-03-06', '11:00');
  assert.deepEqual(ids(), ['in-an-hour-and-a-half', 'tomorrow']);
});

test('payment reminders: debts and zero balances with a lesson soon, each family once, largest debt first', () => {
  const db = journal();
  db.students = [
    { id: 'a', name: 'Аня', rate: 1000, start: -3 }, // 3000
    { id: 'b', name: 'Боря', rate: 2000, start: -2 }, // 4000
    { id: 'c', name: 'Вера', rate: 1000, start: 0 }, // zero, lesson in 10 days
    { id: 'd', name: 'Даша', rate: 1000, start: 0 }, // zero, lesson in 20 days: not listed
    { id: 'e', name: 'Егор', rate: 1000, start: -1, fam: 'F' },
    { id: 'f', name: 'Фая', rate: 1000, start: -1, fam: 'F' }, // same account as Егор
    { id: 'z', name: 'Зоя', rate: 1000, start: -9, archived: true },
  ];
  db.lessons = [lesson('c', '2025-03-15', '10:00'), lesson('d', '2025-03-25', '10:00')];
  assert.deepEqual(toPay(db, at('12:00')).rows.map((s) => s.id), ['b', 'a', 'e', 'c']);
});

test('"Не забыть": overdue homework, students without a next lesson unless their group has one', () => {
  const db = journal();
  db.students.push({ id: 'd', name: 'Даша', rate: 1000 });
  db.lessons = [lesson('a', TODAY, '18:00'), lesson('b', '2025-03-10', '10:00', { gid: 'g' }), lesson('d', '2025-03-01', '10:00', { status: 'done' })];
  db.homework = [
    { id: 'late', studentId: 'a', title: 'Решить 5 задач\nиз учебника', status: 'assigned', due: '2025-03-04' },
    { id: 'ontime', studentId: 'a', title: 'x', status: 'assigned', due: TODAY },
    { id: 'handed', studentId: 'a', title: 'y', status: 'submitted', due: '2025-03-01' },
  ];
  const r = toRemember(db, at('12:00'));
  assert.deepEqual(r.overdue.map((h) => h.id), ['late']);
  assert.deepEqual(r.idle.map((s) => s.id), ['d'], 'Вера is in the group with a planned slot');
  db.groups[0].archived = true;
  assert.deepEqual(toRemember(db, at('12:00')).idle.map((s) => s.id), ['c', 'd']);
});

test('money of the month adds planned lessons from today on to the forecast', () => {
  const db = journal();
  db.students[0].start = -2;
  db.payments = [{ id: 'p', studentId: 'b', date: '2025-03-02', lessons: 2, amount: 4000 }, { id: 'old', studentId: 'b', date: '2025-02-28', lessons: 1, amount: 2000 }];
  db.lessons = [
    lesson('a', '2025-03-03', '10:00', { status: 'done' }), // 1500 earned
    lesson('a', TODAY, '18:00'), // 1500 ahead
    lesson('b', '2025-03-31', '18:00'), // 2000 ahead
    lesson('b', '2025-04-01', '18:00'), // next month
    lesson('a', '2025-03-04', '10:00'), // unmarked past: not in the forecast
  ];
  const m = monthBlock(db, at('12:00'));
  assert.equal(m.title, 'Деньги в марте');
  assert.deepEqual([m.received, m.earned, m.forecast, m.owed], [400000, 150000, 500000, 450000]); // kopecks
  assert.equal(m.owingText, '1 ученик: уроки проведены, не оплачены');
  assert.equal(rubK(m.forecast), rub(5000));
});

test('chips of today\'s lessons', () => {
  const db = journal();
  db.lessons = [
    lesson('a', TODAY, '10:00', { id: 'due' }),
    lesson('a', TODAY, '12:00', { id: 'live' }),
    lesson('a', TODAY, '15:00', { id: 'planned' }),
    lesson('a', TODAY, '08:00', { id: 'done', status: 'done' }),
    lesson('a', TODAY, '07:00', { id: 'noshow', status: 'missed', noshow: true }),
    lesson('a', TODAY, '06:00', { id: 'missed', status: 'missed' }),
    lesson('b', TODAY, '09:00', { id: 'g1', gid: 'g', status: 'done' }),
    lesson('c', TODAY, '09:00', { id: 'g2', gid: 'g', status: 'missed' }),
  ];
  const chip = (id) => todayChip(db, db.lessons.find((l) => l.id === id), at('12:30')).text;
  assert.deepEqual(['due', 'live', 'planned', 'done', 'noshow', 'missed', 'g1'].map(chip),
    ['отметить', 'идёт', 'запланирован', 'проведён', 'неявка', 'пропуск', '1 из 2 были']);
  db.lessons.find((l) => l.id === 'g2').status = 'planned';
  assert.equal(chip('g1'), 'отметить', 'a slot with a planned record is planned');
});

test('free windows become buttons for their day and start', () => {
  const db = journal();
  const w = freeWindows(db, { date: TODAY, time: '14:10', tz: 'Europe/Moscow' });
  assert.deepEqual(w[0], { date: TODAY, from: '15:00', to: '21:00' });
  const labels = w.slice(0, 3).map((x) => windowLabel(x, TODAY));
  assert.deepEqual(labels.map((x) => x.day), ['Сегодня', 'Завтра', 'Пт, 7 марта']);
  assert.equal(labels[1].range, '10:00–21:00');
});

test('feed: icons and the age of an entry', () => {
  assert.deepEqual(['cancel', 'pay', 'course', 'msg', 'sync', 'whatever'].map(feedIcon), ['🙅', '💳', '🎓', '•', '•', '•']);
  const now = Date.UTC(2025, 2, 5, 12, 0, 0); // 15:00 in Moscow
  const cases = [
    [0, 'только что'],
    [59 * 1000, 'только что'],
    [60 * 1000, '1 мин назад'],
    [59 * 60000 + 59000, '59 мин назад'],
    [60 * 60000, '1 ч назад'],
    [89 * 60000, '1 ч назад'],
    [90 * 60000, '2 ч назад'],
    [23 * 3600000 + 59 * 60000, '24 ч назад'],
    [24 * 3600000, '4 марта'],
  ];
  for (const [ago, want] of cases) assert.equal(feedAge(now - ago, now, 'Europe/Moscow'), want, `${ago}`);
  assert.equal(feedAge(now - 3 * 86400000, now, 'Europe/Moscow'), '2 марта');
  assert.equal(feedAge(Date.UTC(2025, 2, 1, 21, 30), now, 'Europe/Moscow'), '2 марта', 'the date on the tutor\'s clocks');
});
