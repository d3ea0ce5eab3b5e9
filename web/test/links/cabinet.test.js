import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cabinetContent, cabinetStamp, balanceText } from '../../src/core/links/cabinet.js';
import { cabinetsToPush } from '../../src/core/links/cabinet-push.js';
import { blank } from '../../src/core/document/schema.js';
import { migrate } from '../../src/core/document/migrate.js';
import { touch } from '../../src/core/document/derived.js';

const now = Date.UTC(2025, 2, 5, 9, 30); // 12:30 in Moscow
const ctx = { now, today: '2025-03-05', tz: 'Europe/Moscow', server: 'https://j.example', qrPng: (t) => `png:${t.length}` };
const env = { today: '2025-03-05', now, random: (n) => crypto.getRandomValues(new Uint8Array(n)) };
const PAY = { name: 'Иванова Ирина Павловна', acc: '40817810199910004312', bank: 'Т-Банк', bic: '044525974', corr: '30101810145250000974' };

function journal() {
  const db = blank();
  db.teacher.name = 'Ирина Павловна';
  db.students = [
    { id: 'ann', name: 'Аня Петрова', subject: 'Английский', level: 'B1', rate: 1500, tz: 'Asia/Yekaterinburg', parent: '' },
    { id: 'bob', name: 'Боря Котов', rate: 1000 },
  ];
  const lesson = (id, date, time, status, extra = {}) => ({ id, studentId: 'ann', date, time, dur: 60, status, ...extra });
  db.lessons = [
    lesson('past', '2025-03-05', '10:00', 'planned'), // ended at 11:00
    lesson('now', '2025-03-05', '12:00', 'planned', { note: 'Present Perfect' }), // still on
    ...Array.from({ length: 9 }, (_, i) => lesson(`p${i}`, `2025-03-${10 + i}`, '16:00', 'planned')),
    ...Array.from({ length: 13 }, (_, i) => lesson(`d${i}`, `2025-02-${10 + i}`, '16:00', i === 0 ? 'missed' : 'done', { note: `Тема ${i}`, grade: '5' })),
    lesson('ns', '2025-03-03', '16:00', 'missed', { noshow: true, remark: 'не пришла' }),
  ];
  db.payments = [
    { id: 'pay1', studentId: 'ann', date: '2025-02-01', lessons: 20, amount: 30000 },
    { id: 'burn', studentId: 'ann', date: '2025-02-20', lessons: -1, amount: 0, burn: 'pay1' },
  ];
  db.homework = [
    { id: 'h1', studentId: 'ann', title: 'Первая строка\nвсё остальное', due: '2025-03-01', status: 'assigned', grade: '', comment: '',
      files: [{ id: 'f1', name: 'лист.pdf', mime: 'application/pdf', size: 10, rel: 'Материалы/Аня/лист.pdf', blob: 'B1', key: 'K1' }, { id: 'f2', name: 'ещё.pdf', rel: 'x' }] },
    { id: 'h2', studentId: 'ann', title: 'Сдано', due: '2025-03-09', status: 'submitted', grade: '', comment: '' },
    { id: 'h3', studentId: 'ann', title: 'Проверено', due: '2025-02-09', status: 'checked', grade: '5', comment: 'Молодец', checkedAt: 5 },
  ];
  db.msgs = [
    { id: 'm1', sid: 'ann', at: 1, dir: 'out', text: '', via: 'cab', hw: 'h1' },
    { id: 'm2', sid: 'ann', at: 2, dir: 'out', text: 'скопировано', via: 'copy' },
    { id: 'm3', sid: 'ann', at: 3, dir: 'in', text: 'Здравствуйте', via: 'cab', who: 'parent' },
    { id: 'm4', sid: 'ann', at: 4, dir: 'in', text: '', via: 'tg', voice: { mime: 'audio/ogg', rel: 'x.ogg' } },
  ];
  db.notes = [{ id: 'n1', studentId: 'ann', text: 'Повторить времена', at: now - 86400000 }];
  db.tests = [{ id: 't1', title: 'Вариант', questions: [{ type: 'text', q: '1+1', answers: ['2'] }], results: [{ studentId: 'ann', score: 1, total: 1, date: '2025-03-01' }], cab: { ann: 1 } }];
  db.teacher.pay = PAY;
  db.shares = [{ id: 'CabAnn000001', kind: 'cab', ref: '', studentId: 'ann', key: 'k', created: '2025-03-01', order: [] }];
  return migrate(db, env);
}

test('a student\'s cabinet: lessons not yet over, the latest history, open tasks, money and the chat', () => {
  const db = journal();
  const c = cabinetContent(db, db.students[0], db.shares[0], ctx);
  assert.deepEqual([c.student, c.first, c.subject, c.teacher, c.balanceText, c.rate], ['Аня Петрова', 'Аня', 'Английский, B1', 'Ирина Павловна', '6 уроков', '1\u00a0500\u00a0₽']);
  assert.deepEqual(c.lessons.map((l) => l.id), ['now', 'p0', 'p1', 'p2', 'p3', 'p4', 'p5', 'p6']);
  assert.equal(c.lessons[0].when, 'ср, 5 марта, 14:00 (по вашему времени)', 'the student lives two hours east');
  assert.equal(c.lessons[0].topic, 'Present Perfect');
  assert.equal(c.lessons[0].start, Date.UTC(2025, 2, 5, 9));
  assert.equal(c.history.length, 12);
  assert.deepEqual(c.history[0], { date: '2025-03-03', status: 'noshow', topic: '', grade: '', remark: 'не пришла' });
  assert.deepEqual(c.hw.map((h) => [h.id, h.late, h.sent, h.files.length]), [['h1', true, false, 1], ['h2', false, true, 0]]);
  assert.deepEqual(c.hw[0].files[0], { name: 'лист.pdf', mime: 'application/pdf', size: 10, blob: 'B1', key: 'K1' });
  assert.deepEqual(c.graded, [{ title: 'Проверено', grade: '5', comment: 'Молодец' }]);
  assert.deepEqual(c.tests, [{ title: 'Вариант', score: 1, total: 1, date: '2025-03-01' }]);
  assert.deepEqual(c.payments, [{ date: '2025-02-01', amount: 30000, lessons: 20 }], 'the burnt lesson is no payment');
  assert.deepEqual(c.chat.map((m) => [m.d, m.t, m.w]), [['out', '📎 Домашнее задание', undefined], ['in', 'Здравствуйте', 'p'], ['in', '🎤 Голосовое сообщение', undefined]]);
  assert.deepEqual(c.notes, [{ text: 'Повторить времена', date: '4 марта' }]);
  assert.deepEqual(c.quiz.map((q) => [q.id, q.questions, q.last]), [['t1', [{ type: 'text', q: '1+1' }], { score: 1, total: 1, date: '2025-03-01' }]]);
  assert.equal(c.updated, '5 марта, 12:30');
  assert.deepEqual(c.pay, { sum: '6\u00a0000\u00a0₽', what: '4 урока', to: 'Иванова Ирина Павловна, Т-Банк', purpose: 'Оплата занятий (Английский): Аня Петрова, март 2025', qr: c.pay.qr, acc: PAY.acc, bic: PAY.bic });
  assert.match(c.pay.qr, /^png:\d+$/);
  assert.equal(c.hideMoney, undefined);
  assert.equal(c.pack, '');
  db.payments.push({ id: 'pack', studentId: 'ann', date: '2025-03-01', lessons: 8, amount: 12000, exp: '2025-03-31' });
  touch(db);
  assert.equal(cabinetContent(db, db.students[0], db.shares[0], ctx).pack, 'Абонемент до 31 марта: осталось 8 уроков');
});

test('a parent\'s cabinet hides the study sections from the parent and the money from the student', () => {
  const db = journal();
  db.decks = [{ id: 'd1', title: 'Слова', cards: [{ id: 'c1', q: 'a', a: 'b' }], all: true, students: [], created: '2025-03-01', progress: {} }];
  db.students[0].materials = [{ id: 'm1', kind: 'link', title: 'Словарь', url: 'https://dict.example' }, { id: 'm2', kind: 'link', title: 'Скрыт', url: 'https://x.example', hide: true }];
  const parent = { id: 'CabAnnPar001', kind: 'cab', ref: '', studentId: 'ann', key: 'k', created: '2025-03-01', order: [], role: 'parent' };
  const before = cabinetContent(db, db.students[0], db.shares[0], ctx);
  assert.deepEqual(before.library, [{ title: 'Словарь', url: 'https://dict.example' }]);
  assert.equal(before.decks.length, 1);
  db.shares.push(parent);
  const p = cabinetContent(db, db.students[0], parent, ctx);
  assert.equal(p.role, 'parent');
  for (const k of ['courses', 'quiz', 'library', 'decks', 'slots', 'gchat']) assert.deepEqual(p[k], [], k);
  assert.ok(p.pay && p.balanceText, 'the parent sees the money');
  const s = cabinetContent(db, db.students[0], db.shares[0], ctx);
  assert.equal(s.hideMoney, true);
  for (const k of ['pay', 'payments', 'balanceText', 'rate', 'pack']) assert.equal(s[k], undefined, k);
  assert.equal(s.quiz.length, 1);
  db.shares.pop();
  assert.ok(cabinetContent(db, db.students[0], db.shares[0], ctx).pay, 'removing the parent\'s cabinet brings the money back');
});

test('balance texts and payment details', () => {
  assert.deepEqual([balanceText(-2), balanceText(-1.5), balanceText(0), balanceText(5)], ['долг 2 урока', 'долг 1,5 урока', '0 уроков', '5 уроков']);
  const db = journal();
  db.payments = [];
  db.lessons.push({ id: 'x', studentId: 'ann', date: '2025-02-01', time: '10:00', dur: 60, status: 'done', charge: 1 });
  const c = cabinetContent(db, db.students[0], db.shares[0], ctx);
  assert.deepEqual([c.balanceText, c.pay.what, c.pay.sum], ['долг 14 уроков', 'долг 14 уроков', '21\u00a0000\u00a0₽']);
  db.teacher.pay = { ...PAY, acc: '123' };
  assert.equal(cabinetContent(db, db.students[0], db.shares[0], ctx).pay, undefined, 'invalid details give no payment block');
});

test('a cabinet is sent when its content changed since it was last sent, not for its time of building', () => {
  const db = journal();
  db.shares.push({ id: 'CabGone00001', kind: 'cab', ref: '', studentId: 'zed', key: 'k', created: '2025-03-01', order: [] });
  const sent = new Map();
  const first = cabinetsToPush(db, sent, ctx);
  assert.deepEqual(first.map((x) => x.share.id), ['CabAnn000001'], 'a cabinet of a student who is gone is not built');
  for (const x of first) sent.set(x.share.id, x.stamp);
  assert.deepEqual(cabinetsToPush(db, sent, { ...ctx, now: now + 60000 }), [], 'unchanged');
  assert.equal(cabinetStamp({ a: 1, updated: 'x' }), cabinetStamp({ updated: 'y', a: 1 }));
  db.homework[0].title = 'Другое задание';
  assert.equal(cabinetsToPush(db, sent, ctx).length, 1);
  assert.equal(cabinetsToPush(db, new Map(), ctx).length, 1, 'after a start every cabinet goes once');
});
