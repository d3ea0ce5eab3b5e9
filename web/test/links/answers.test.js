import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  answerOf, linkItem, applyHwAnswer, applyTestLink, applyCabinetTest, applyChat, applyDeck, storeAnswer, photoName, answerFileName,
} from '../../src/core/links/answers.js';
import { toB64 } from '../../src/core/sync/b64.js';
import { blank } from '../../src/core/document/schema.js';
import { migrate } from '../../src/core/document/migrate.js';

const env = { today: '2025-03-05', now: Date.UTC(2025, 2, 5, 9), random: (n) => crypto.getRandomValues(new Uint8Array(n)) };
const PNG = toB64(Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0));
const JPEG = toB64(Uint8Array.of(0xff, 0xd8, 0xff, 0xe0, 1, 2));
const TEXT = toB64(new TextEncoder().encode('<script>alert(1)</script>'));

function journal() {
  const db = blank();
  db.students = [{ id: 'ann', name: 'Аня Петрова' }, { id: 'bob', name: 'Боря Котов' }];
  db.homework = [
    { id: 'h1', studentId: 'ann', title: 'Упр. 5\nи ещё', due: '2025-03-07', status: 'assigned', grade: '', comment: '', aiDraft: { grade: '5' } },
    { id: 'h2', studentId: 'bob', title: 'Чужое', due: '2025-03-07', status: 'assigned', grade: '', comment: '' },
    { id: 'h3', studentId: 'ann', title: 'Тест', due: '2025-03-07', status: 'assigned', grade: '', comment: '', test: 't2' },
  ];
  db.tests = [
    { id: 't1', title: 'Слова', questions: [{ q: '2+2', options: ['3', '4'], correct: 1 }, { type: 'match', q: 'Пары', pairs: [['a', 'A'], ['b', 'B']] }], results: [] },
    { id: 't2', title: 'Вариант', questions: Array.from({ length: 10 }, (_, i) => ({ type: 'text', q: `№${i}`, answers: [String(i)] })), results: [], cab: { ann: 1 } },
  ];
  db.shares = [
    { id: 'LinkHw000001', kind: 'hw', ref: 'h1', studentId: 'ann', key: 'k', created: '2025-03-01', order: [] },
    { id: 'LinkTest0001', kind: 'test', ref: 't1', studentId: 'ann', key: 'k', created: '2025-03-01', order: [[], [1, 0]] },
    { id: 'CabAnn000001', kind: 'cab', ref: '', studentId: 'ann', key: 'k', created: '2025-03-01', order: [] },
    { id: 'CabAnnPar001', kind: 'cab', ref: '', studentId: 'ann', key: 'k', created: '2025-03-01', order: [], role: 'parent' },
    { id: 'CabGone00001', kind: 'cab', ref: '', studentId: 'zed', key: 'k', created: '2025-03-01', order: [] },
    { id: 'Book00000001', kind: 'book', ref: '', studentId: '', key: 'k', created: '2025-03-01', order: [] },
  ];
  return migrate(db, env);
}

test('an answer from a student: at most ten pictures that really are PNG or JPEG, ten files with clean names, capped text', () => {
  const photos = [...Array(11)].map((_, i) => ({ data: i % 2 ? JPEG : PNG, mime: 'image/png' }));
  const a = answerOf({ text: 'x'.repeat(25000), photos, files: [{ name: '../../.bashrc', data: TEXT }, { name: 'C:\\temp\\a<b>.doc', data: TEXT }] });
  assert.equal(a.text.length, 20000);
  assert.equal(a.photos.length, 10, 'the 11th photo is not taken');
  assert.deepEqual(a.photos.slice(0, 2).map((p) => p.png), [true, false], 'the type is read from the bytes');
  assert.deepEqual(a.files.map((f) => f.name), ['bashrc', 'a_b_.doc']);
  const bad = answerOf({ text: 5, photos: [{ data: TEXT, mime: 'image/jpeg' }, { data: 'not base64!' }, 'x', null], files: 'x' });
  assert.deepEqual(bad, { text: '', photos: [], files: [] }, 'garbage counts as empty');
  assert.deepEqual(answerOf(null), { text: '', photos: [], files: [] });
  const eleven = answerOf({ files: [...Array(11)].map((_, i) => ({ name: `f${i}.txt`, data: TEXT })) });
  assert.equal(eleven.files.length, 10);
  assert.deepEqual([photoName('2025-03-05', 2, false), photoName('2025-03-05', 1, true), answerFileName('2025-03-05', 'я'.repeat(100))],
    ['Ответ 2025-03-05 2.jpg', 'Ответ 2025-03-05 1.png', `Ответ 2025-03-05 ${'я'.repeat(80)}`]);
});

test('what an inbox item applies to', () => {
  const db = journal();
  const table = [
    ['Nope00000001', {}, 'skip'],
    ['Book00000001', {}, 'skip'],
    ['CabGone00001', { kind: 'chat', text: 'hi' }, 'skip'],
    ['LinkHw000001', { text: 'ok' }, 'hw'],
    ['LinkTest0001', { answers: [] }, 'test'],
    ['CabAnn000001', { hw: 'h1' }, 'hw'],
    ['CabAnn000001', { hw: 'h2' }, 'skip'], // another student's task
    ['CabAnn000001', { hw: 'h9' }, 'skip'],
    ['CabAnn000001', { kind: 'chat', text: 'x' }, 'chat'],
    ['CabAnn000001', { kind: 'deck', deck: 'd' }, 'deck'],
    ['CabAnn000001', { kind: 'test', test: 't2' }, 'cabtest'],
    ['CabAnn000001', { kind: 'test', test: 't1' }, 'skip'], // not opened in the cabinet
    ['CabAnn000001', { kind: 'poll' }, 'other'],
  ];
  for (const [link, msg, want] of table) {
    const got = linkItem(db, link, msg);
    assert.equal(got.skip ? 'skip' : got.what, want, `${link} ${JSON.stringify(msg)}`);
  }
  db.homework = db.homework.filter((h) => h.id !== 'h1');
  assert.ok(linkItem(db, 'LinkHw000001', { text: 'ok' }).skip, 'the task is gone');
});

test('a homework answer: stored files told apart from those that failed, the task handed in', async () => {
  const db = journal();
  const a = answerOf({ text: 'Ответ 1) 12', photos: [{ data: PNG }, { data: JPEG }], files: [{ name: 'Работа.docx', data: TEXT }] });
  const names = [];
  const store = async (name) => {
    names.push(name);
    if (name.endsWith('2.jpg')) throw new Error('нет места на диске');
    return 'Материалы/Аня Петрова/' + name;
  };
  const stored = await storeAnswer(a, env.today, store);
  assert.deepEqual(names, ['Ответ 2025-03-05 1.png', 'Ответ 2025-03-05 2.jpg', 'Ответ 2025-03-05 Работа.docx']);
  assert.deepEqual(stored.problems, ['Фото ответа: нет места на диске']);
  const item = linkItem(db, 'LinkHw000001', {});
  const note = applyHwAnswer(db, item, stored, env);
  const h = db.homework.find((x) => x.id === 'h1');
  assert.deepEqual(h.answer, {
    text: 'Ответ 1) 12', photos: ['Материалы/Аня Петрова/Ответ 2025-03-05 1.png'],
    files: [{ name: 'Работа.docx', rel: 'Материалы/Аня Петрова/Ответ 2025-03-05 Работа.docx' }], at: '2025-03-05', via: 'link',
  });
  assert.equal(h.status, 'submitted');
  assert.equal(h.aiDraft, undefined, 'a draft check of an older answer is dropped');
  assert.deepEqual(note, { title: 'Аня Петрова сдал(а) задание', text: 'Упр. 5' });
  assert.equal(db.feed[0].kind, 'hw');
  const cab = applyHwAnswer(db, linkItem(db, 'CabAnn000001', { hw: 'h1' }), { text: '', photos: [], files: [] }, env);
  assert.equal(cab.text, 'Из кабинета: Упр. 5');
  assert.equal(h.answer.via, 'cab');
  assert.deepEqual(migrate(db, env).homework.find((x) => x.id === 'h1').answer, h.answer, 'kept as written by migration');
});

test('a test link: answers through the stored order, every try a result', () => {
  const db = journal();
  const item = linkItem(db, 'LinkTest0001', {});
  // the link showed B, A: the student picks position 1 (A) for a and 0 (B) for b
  const note = applyTestLink(db, item, { answers: [1, [1, 0]] }, env);
  assert.deepEqual(note, { title: 'Аня Петрова прошёл(ла) тест', text: '«Слова»: 2 из 2' });
  applyTestLink(db, item, { answers: [0, [0, 1]] }, env);
  assert.deepEqual(db.tests[0].results.map((r) => [r.score, r.total, r.wrong.length]), [[2, 2, 0], [0, 2, 2]]);
  assert.equal(db.feed[0].kind, 'test');
});

test('a cabinet test: the result carries its moment, its homework is checked by the automatic scale', () => {
  for (const [right, grade] of [[8, '4'], [7, '4'], [9, '5'], [5, '3'], [4, '2']]) {
    const db = journal();
    const answers = Array.from({ length: 10 }, (_, i) => (i < right ? String(i) : 'нет'));
    applyCabinetTest(db, linkItem(db, 'CabAnn000001', { kind: 'test', test: 't2' }), { answers }, env);
    const r = db.tests[1].results[0];
    assert.deepEqual([r.score, r.total, r.at, r.via], [right, 10, env.now, 'cab']);
    const h = db.homework.find((x) => x.id === 'h3');
    assert.deepEqual([h.status, h.grade, h.auto, h.answer.via], ['checked', grade, true, 'cab'], `${right} of 10`);
  }
});

test('a chat message from a cabinet: trimmed, capped, the parent marked; an empty one ignored', () => {
  const db = journal();
  assert.equal(applyChat(db, linkItem(db, 'CabAnn000001', { kind: 'chat' }), { kind: 'chat', text: '   ' }, env), null);
  assert.equal(applyChat(db, linkItem(db, 'CabAnn000001', { kind: 'chat' }), { kind: 'chat', text: { x: 1 } }, env), null);
  const note = applyChat(db, linkItem(db, 'CabAnnPar001', { kind: 'chat' }), { kind: 'chat', text: `  <b>${'Я'.repeat(5000)}` }, env);
  const m = db.msgs[db.msgs.length - 1];
  assert.equal(m.text.length, 4000);
  assert.deepEqual([m.dir, m.via, m.who, m.sid], ['in', 'cab', 'parent', 'ann']);
  assert.equal(note.title, 'Аня Петрова пишет');
  assert.equal(note.text.length, 120);
  assert.match(db.feed[0].text, /^Аня Петрова написал\(а\) в кабинете: <b>Я+$/);
  assert.equal(db.feed[0].text.length, 'Аня Петрова написал(а) в кабинете: '.length + 80);
  assert.deepEqual(migrate(db, env).msgs, db.msgs);
});

test('a card report goes to the decks', () => {
  const db = journal();
  db.decks = [{ id: 'd1', title: 'Слова', cards: [{ id: 'c1', q: 'a', a: 'b' }], all: false, students: ['ann'], created: '2025-03-01', progress: {} }];
  assert.equal(applyDeck(db, linkItem(db, 'CabAnn000001', { kind: 'deck' }), { kind: 'deck', deck: 'd1', known: 1 }, env), null);
  assert.equal(db.decks[0].progress.ann.known, 1);
});
