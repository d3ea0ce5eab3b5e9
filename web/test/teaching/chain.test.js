import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chainOpen, chainRows, chainApply, shownReport, attOf } from '../../src/core/teaching/chain.js';
import { balance } from '../../src/core/money/balance.js';
import { blank } from '../../src/core/document/schema.js';
import { touch } from '../../src/core/document/derived.js';

const today = '2025-03-05';
const env = { now: Date.UTC(2025, 2, 5, 12), random: (n) => crypto.getRandomValues(new Uint8Array(n)), today };
const noBot = { teacherName: 'Ирина', qr: false, bot: () => false };

const student = (id, name, extra) => ({ id, name, rate: 1000, start: 0, billing: 'lesson', archived: false, phone: '', parent: '', ...extra });
const lesson = (id, studentId, date, extra) => ({ id, studentId, date, time: '16:00', dur: 60, status: 'planned', noshow: false, note: '', ...extra });

function journal({ students, lessons = [], payments = [], groups = [] }) {
  const db = blank();
  Object.assign(db, { students, lessons, payments, groups });
  db.teacher.name = 'Ирина';
  return db;
}

// Opens the chain for a lesson, changes the choices, and applies them as the final button does.
function conduct(db, id, edit = () => {}, files = [], ctx = noBot) {
  const model = chainOpen(db, db.lessons.find((l) => l.id === id), today, ctx.bot);
  edit(model.choices, model);
  const out = chainApply(db, model, model.choices, files, ctx, env);
  touch(db);
  return { model, out };
}

test('defaults when the chain opens', () => {
  const db = journal({
    students: [student('a', 'Аня Петрова', { parent: 'Ольга' })],
    lessons: [
      lesson('old', 'a', '2025-02-20', { status: 'done', note: 'Дроби' }),
      lesson('older', 'a', '2025-02-13', { status: 'done', note: 'Целые' }),
      lesson('now', 'a', '2025-03-05', { plan: '1. Проценты\n2. Задачи' }),
      lesson('later', 'a', '2025-03-10', { gid: 'g' }), // a group lesson: the deadline, but not "a later lesson"
    ],
  });
  const m = chainOpen(db, db.lessons[2], today);
  assert.equal(m.prevTopic, 'Дроби');
  assert.equal(m.choices.topic, 'Проценты');
  assert.equal(m.choices.due, '2025-03-10');
  assert.equal(m.showNext, true);
  assert.equal(m.choices.nextDate, '2025-03-12');
  assert.equal(m.choices.nextTime, '16:00');
  assert.deepEqual(m.choices.att, { now: 'done' });
  assert.equal(m.choices.repOn, true, 'a student with a parent can be reached');
  assert.equal(m.choices.hwOn, true);

  db.teacher.after = { hw: false, rep: false, next: false };
  db.lessons.push(lesson('next', 'a', '2025-03-12'));
  const again = chainOpen(db, db.lessons[2], today);
  assert.equal(again.showNext, false);
  assert.equal(again.choices.hwOn, false);
  assert.equal(again.choices.repOn, false);
  assert.equal(again.choices.due, '2025-03-10');

  // an old lesson opened late: the next one is a week on, never in the past; deadline 3 days on
  const past = journal({ students: [student('b', 'Борис')], lessons: [lesson('p', 'b', '2025-02-01', { status: 'missed', noshow: true })] });
  const mp = chainOpen(past, past.lessons[0], today);
  assert.equal(mp.choices.nextDate, '2025-03-08');
  assert.equal(mp.choices.due, '2025-02-04');
  assert.deepEqual(mp.choices.att, { p: 'noshow' });
  assert.equal(mp.choices.repOn, false, 'no parent, no phone, no bot');
  assert.equal(attOf({ status: 'missed', noshow: false }), 'missed');
});

test('balance 1, present: payment step and the line in the report', () => {
  const db = journal({
    students: [student('a', 'Аня Петрова', { parent: 'Ольга', rate: 1500 })],
    lessons: [lesson('l', 'a', today)],
    payments: [{ id: 'p', studentId: 'a', date: '2025-03-01', lessons: 1, amount: 1500 }],
  });
  const m = chainOpen(db, db.lessons[0], today);
  const { rows, payShown } = chainRows(db, m, m.choices);
  assert.equal(payShown, true);
  assert.equal(rows[0].after, 0);
  assert.match(shownReport(m, m.choices, rows, noBot), /\nОплаченные уроки закончились\. Пакет из 4 уроков — 6\u00a0000\u00a0₽, 8 уроков — 12\u00a0000\u00a0₽\.\n\nИрина$/);

  // the same student excused: no payment step, no report, no homework although typed
  m.choices.att.l = 'missed';
  m.choices.hwText = 'Задачи';
  assert.equal(chainRows(db, m, m.choices).payShown, false);
  const out = chainApply(db, m, m.choices, [], noBot, env);
  assert.deepEqual(out.manual, []);
  assert.equal(db.homework.length, 0);
  assert.equal(db.lessons[0].status, 'missed');
  assert.equal(db.lessons[0].noshow, false);
  assert.equal(out.message, 'Урок отмечен: пропуск, следующий — Ср, 12 марта в 16:00');
});

test('a done lesson opened again is not charged twice', () => {
  const db = journal({
    students: [student('a', 'Аня')],
    lessons: [lesson('l', 'a', today, { status: 'done', charge: 0.5 })],
    payments: [{ id: 'p', studentId: 'a', date: today, lessons: 2, amount: 0 }],
  });
  const m = chainOpen(db, db.lessons[0], today);
  assert.deepEqual(m.choices.att, { l: 'done' });
  const { rows } = chainRows(db, m, m.choices);
  assert.equal(rows[0].now, 1.5);
  assert.equal(rows[0].after, 1.5);
  m.choices.att.l = 'missed';
  assert.equal(chainRows(db, m, m.choices).rows[0].after, 2);
});

function groupJournal() {
  return journal({
    students: [student('c', 'Вера'), student('a', 'Аня', { phone: '+79001112233' }), student('b', 'Борис')],
    groups: [{ id: 'g', name: 'Английский', members: ['a', 'b', 'c'], rate: 500, archived: false }],
    lessons: ['a', 'b', 'c'].map((sid) => lesson('g' + sid, sid, today, { gid: 'g', charge: 0.5 })),
    payments: [{ id: 'p', studentId: 'c', date: today, lessons: 0.5, amount: 0 }],
  });
}

test('a group of three: one present, one no-show, one excused', () => {
  const db = groupJournal();
  const { model, out } = conduct(db, 'gb', (ch) => {
    ch.att = { ga: 'done', gb: 'noshow', gc: 'missed' };
    ch.topic = 'Past Simple';
    ch.hwText = 'Упражнение 3';
    ch.repOn = true;
  });
  assert.deepEqual(model.records.map((r) => r.studentId), ['a', 'b', 'c'], 'sorted by name');
  assert.equal(out.message, 'Урок отмечен: были 1 из 3, ДЗ задано, следующий — Ср, 12 марта в 16:00');
  // each recipient gets a text of his own, with his own balance
  assert.deepEqual(out.manual.map((m) => m.s.id), ['a', 'b']);
  assert.match(out.manual[0].text, /^Здравствуйте, Аня! Урок 5 марта проведён\.\nТема: Past Simple\n\nДомашнее задание \(до 8 марта\):\nУпражнение 3\n\nДолг за занятия: 0,5 урока/);
  assert.match(out.manual[1].text, /^Здравствуйте, Борис! Урок 5 марта не состоялся: ученик не пришёл\.\n\nДолг за занятия: 0,5 урока/);
  assert.ok(!out.manual[1].text.includes('Аня'));
  assert.deepEqual(db.homework.map((h) => [h.studentId, h.title, h.due, h.lesson]), [['a', 'Упражнение 3', '2025-03-08', 'ga']]);
  assert.deepEqual(db.lessons.slice(0, 3).map((l) => [l.status, l.noshow, l.note]),
    [['done', false, 'Past Simple'], ['missed', true, 'Past Simple'], ['missed', false, 'Past Simple']]);
  // the next slot for every active member, at the group's share
  const next = db.lessons.slice(3);
  assert.deepEqual(next.map((l) => [l.studentId, l.date, l.time, l.gid, l.charge, l.status]),
    [['a', '2025-03-12', '16:00', 'g', 0.5, 'planned'], ['b', '2025-03-12', '16:00', 'g', 0.5, 'planned'], ['c', '2025-03-12', '16:00', 'g', 0.5, 'planned']]);
  assert.equal(db.feed[0].text, 'Урок проведён: группа «Английский» (1 из 3) — Past Simple');
  assert.equal(db.feed[0].sid, '');
});

test('a group report edited by hand still goes out generated, one per participant', () => {
  const db = groupJournal();
  const { out } = conduct(db, 'ga', (ch) => {
    ch.report = 'Общий текст всем';
    ch.repOn = true;
  });
  assert.equal(out.manual.length, 3);
  assert.ok(out.manual.every((m) => m.text.startsWith(`Здравствуйте, ${m.s.name}!`)));
});

test('siblings sharing an account in one slot: the balance after both marks', () => {
  const db = journal({
    students: [student('a', 'Аня', { fam: 'f1' }), student('b', 'Борис', { fam: 'f1' })],
    groups: [{ id: 'g', name: 'Пара', members: ['a', 'b'], rate: 0, archived: false }],
    lessons: ['a', 'b'].map((sid) => lesson('g' + sid, sid, today, { gid: 'g' })),
    payments: [{ id: 'p', studentId: 'a', date: today, lessons: 2, amount: 2000 }],
  });
  const m = chainOpen(db, db.lessons[0], today);
  const { rows, payShown } = chainRows(db, m, m.choices);
  // each member sees the whole account; one record at a time would have said 1 left
  assert.deepEqual(rows.map((r) => [r.now, r.after, r.low]), [[2, 0, true], [2, 0, true]]);
  assert.equal(payShown, true);
  const { out } = conduct(db, 'ga', (ch) => { ch.repOn = true; });
  assert.deepEqual(db.students.map((s) => balance(db, s)), [0, 0], 'what the dialog said is what the journal says');
  assert.equal(out.manual.length, 2);
});

test('an individual report edited by hand is sent as typed', () => {
  const db = journal({ students: [student('a', 'Аня', { parent: 'Ольга', phone: '89001112233' })], lessons: [lesson('l', 'a', today)], payments: [{ id: 'p', studentId: 'a', date: today, lessons: 5, amount: 0 }] });
  const { out } = conduct(db, 'l', (ch) => { ch.report = 'Свой текст'; });
  assert.deepEqual(out.manual.map((m) => m.text), ['Свой текст']);
});

test('homework of two files and no text', () => {
  const db = journal({ students: [student('a', 'Аня', { parent: 'Ольга' })], lessons: [lesson('l', 'a', today)], payments: [{ id: 'p', studentId: 'a', date: today, lessons: 5, amount: 0 }] });
  const files = [
    { id: 'f1', name: 'лист.pdf', mime: 'application/pdf', size: 10, rel: 'Материалы/Аня/лист.pdf' },
    { id: 'f2', name: 'аудио.mp3', mime: 'audio/mpeg', size: 20, rel: 'Материалы/Аня/аудио.mp3' },
  ];
  const { out } = conduct(db, 'l', () => {}, files, { ...noBot, bot: () => true });
  const h = db.homework[0];
  assert.equal(h.title, 'лист.pdf, аудио.mp3');
  assert.deepEqual(h.files.map((f) => f.rel), files.map((f) => f.rel));
  assert.ok(h.files.every((f, i) => f.id !== files[i].id), 'each assignment has its own file records');
  assert.match(out.bot[0].text, /Домашнее задание \(до 8 марта\):\nв файлах ниже/);
  assert.equal(out.bot[0].files, files);
  assert.match(out.message, /отчёт отправлен в Telegram$/);

  const db2 = journal({ students: [student('a', 'Аня', { parent: 'Ольга' })], lessons: [lesson('l', 'a', today)] });
  const manual = conduct(db2, 'l', () => {}, files.slice(0, 1)).out;
  assert.match(manual.manual[0].text, /\(до 8 марта\):\nв кабинете ученика/);
});

test('the final button writes what the chain says, and nothing else', () => {
  const db = journal({
    students: [student('a', 'Аня Петрова', { billing: 'hour' })],
    lessons: [lesson('l', 'a', today, { dur: 90, vocab: 'cat — кот', grade: '3', remark: 'старое' })],
    payments: [{ id: 'p', studentId: 'a', date: today, lessons: 5, amount: 0 }],
  });
  const { out } = conduct(db, 'l', (ch) => {
    ch.topic = '  Animals ';
    ch.grade = '';
    ch.remark = ' ';
    ch.words = 'cat — кот\ndog - собака\nCat = кошка\nбез пары';
    ch.nextTime = '17:00';
  });
  const l = db.lessons[0];
  assert.equal(l.note, 'Animals');
  assert.equal('grade' in l, false);
  assert.equal('remark' in l, false);
  assert.equal('vocab' in l, false);
  assert.deepEqual(db.decks[0].cards.map((c) => [c.q, c.a]), [['cat', 'кот'], ['dog', 'собака']]);
  assert.equal(db.decks[0].title, 'Словарик: Аня');
  assert.deepEqual(db.feed.map((f) => f.text), ['Урок проведён: Аня Петрова — Animals', 'Аня Петрова: в словарик добавлено слов — 2']);
  const next = db.lessons[1];
  assert.deepEqual([next.date, next.time, next.dur, next.charge, next.status, 'gid' in next], ['2025-03-12', '17:00', 90, 1.5, 'planned', false]);
  assert.deepEqual(db.teacher.after, { hw: true, rep: true, next: true }, 'no parent, no phone: "rep" stays');
  assert.equal(out.message, 'Урок проведён, следующий — Ср, 12 марта в 17:00');
  assert.deepEqual(out.manual, [], 'the report step was off');
});

test('teacher.after keeps "rep" when nobody could be reached', () => {
  const db = groupJournal();
  conduct(db, 'ga');
  assert.deepEqual(db.teacher.after, { hw: true, rep: true, next: true }, 'a group without the bot leaves "rep" as it was');
  const single = journal({ students: [student('a', 'Аня', { phone: '+79001112233' })], lessons: [lesson('l', 'a', today)] });
  conduct(single, 'l', (ch) => { ch.repOn = false; });
  assert.equal(single.teacher.after.rep, false, 'a reachable student: the tick is remembered');
});

test('teacher.after keeps "next" when that step was not shown', () => {
  const db = journal({ students: [student('a', 'Аня', { parent: 'Ольга' })], lessons: [lesson('l', 'a', today), lesson('n', 'a', '2025-03-12')] });
  db.teacher.after = { hw: true, rep: true, next: false };
  conduct(db, 'l', (ch) => { ch.hwOn = false; ch.nextOn = true; });
  assert.deepEqual(db.teacher.after, { hw: false, rep: true, next: false });
  assert.equal(db.lessons.length, 2);
});
