// A table per collection: damaged records and what migrate makes of them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { migrate } from '../../src/core/document/migrate.js';

const ENV = { today: '2025-03-05', now: Date.UTC(2025, 2, 5, 9) };
// Identifiers made by uid() carry their moment; repaired dates come from it.
const made = (y, m, d) => Date.UTC(y, m - 1, d, 12).toString(36);
const S = made(2024, 1, 10) + 'stud0001'; // the one student, created 2024-01-10
const ID = made(2024, 6, 1) + 'rec00001'; // a record created 2024-06-01
const GONE = Symbol('absent');
const long = (n, ch = 'я') => ch.repeat(n);

// Migrates one record of a collection beside one student and checks the fields named in want
// (GONE: the field is left out); want null: the record is dropped.
function table(coll, cases, extra = {}) {
  for (const [label, input, want] of cases) {
    const out = migrate({ v: 2, students: [{ id: S, name: 'Маша' }], ...extra, [coll]: [input] }, ENV)[coll];
    if (want === null) {
      assert.equal(out.length, 0, `${coll}: ${label}: dropped`);
      continue;
    }
    assert.equal(out.length, 1, `${coll}: ${label}: kept`);
    for (const [k, v] of Object.entries(want)) {
      if (v === GONE) assert.equal(k in out[0], false, `${coll}: ${label}: ${k} left out`);
      else assert.deepEqual(out[0][k], v, `${coll}: ${label}: ${k}`);
    }
  }
}

function studentCase(input) {
  return migrate({ v: 2, students: [{ id: S, ...input }] }, ENV).students[0];
}

test('students', () => {
  const cases = [
    ['name trimmed', { name: '  Маша  ' }, { name: 'Маша' }],
    ['empty name', { name: '' }, { name: 'Без имени' }],
    ['missing name', {}, { name: 'Без имени', subject: '', level: '', phone: '', parent: '', notes: '', materials: [] }],
    ['number name', { name: 7 }, { name: '7' }],
    ['negative rate', { rate: -100 }, { rate: 0 }],
    ['rate as text', { rate: '1500' }, { rate: 1500 }],
    ['rate not a number', { rate: 'дорого' }, { rate: 0 }],
    ['debt carried over', { start: -2.5 }, { start: -2.5 }],
    ['null start', { start: null }, { start: 0 }],
    ['colour by name', { color: 'red' }, { color: '#2341A8' }],
    ['colour kept', { color: '#abcdef' }, { color: '#abcdef' }],
    ['script link', { link: 'javascript:alert(1)', board: 'https://b.example/x y' }, { link: '', board: '' }],
    ['link with a quote', { link: 'https://zoom.us/j/1"onclick=x' }, { link: '' }],
    ['archived as text', { archived: 'yes' }, { archived: false }],
    ['billing', { billing: 'HOUR' }, { billing: 'lesson' }],
    ['billing by hour', { billing: 'hour' }, { billing: 'hour' }],
    ['zone known everywhere', { tz: 'Europe/Moscow' }, { tz: 'Europe/Moscow' }],
    ['zone well formed, unknown here', { tz: 'Mars/Olympus_Mons' }, { tz: 'Mars/Olympus_Mons' }],
    ['zone malformed', { tz: 'Москва' }, { tz: '' }],
    ['payer', { payer: 'ООО' }, { payer: 'person' }],
    ['payer org', { payer: 'org' }, { payer: 'org' }],
    ['board of its own', { wb: { id: 'abcdefABCDEF12', key: long(43, 'k'), extra: 1 } }, { wb: { id: 'abcdefABCDEF12', key: long(43, 'k') } }],
    ['board with a short key', { wb: { id: 'abcdefABCDEF12', key: 'short' } }, { wb: GONE }],
    ['board with a numeric id', { wb: { id: 123456789012345, key: long(43, 'k') } }, { wb: GONE }],
    ['bot binding', { tg: { ref: 'abc_123', chat: 5 } }, { tg: { ref: 'abc_123' } }],
    ['bot binding malformed', { tg: { ref: 'a b c d e' } }, { tg: null }],
    ['bot binding a text', { tg: 'abc_123' }, { tg: null }],
    ['unknown fields kept', { fam: 'f1', place: 'home', travel: 30, tid: 't1', goal: 80 }, { fam: 'f1', place: 'home', travel: 30, tid: 't1', goal: 80 }],
  ];
  for (const [label, input, want] of cases) {
    const s = studentCase(input);
    for (const [k, v] of Object.entries(want)) {
      if (v === GONE) assert.equal(k in s, false, `${label}: ${k} left out`);
      else assert.deepEqual(s[k], v, `${label}: ${k}`);
    }
  }
});

test('students: nested lists', () => {
  const s = studentCase({
    weak: { date: '2025-1-1', items: [{ topic: 'Дроби', evidence: long(500), advice: 5 }, { evidence: 'без темы' }] },
    rates: [{ from: '2025-01-01', rate: -5, prev: '1000', ok: true, x: 1 }, { rate: 1 }, ...Array.from({ length: 22 }, (_, i) => ({ from: '2025-02-01', rate: i }))],
    pause: { from: '2025-01-01', to: '2025-02-01', note: long(300), slots: [{ wd: 2, time: '9:00' }, { wd: 9, time: '10:00', dur: 0 }, 'x'], remind: 100 },
    mocks: [{ date: '2025-01-10', name: long(100), score: -1, max: 0 }, { name: 'без даты' }, { date: '2025-01-11' }],
    xplan: [{ t: '' }, { t: 'Неделя 1', done: 'вчера' }, ...Array.from({ length: 45 }, (_, i) => ({ t: `Неделя ${i + 2}` }))],
    plan: [{ t: 'Тема', done: '', extra: 1 }, 'x'],
    ctrls: [{ date: '2025-01-10', what: long(130), by: 'teacher', hid: 'yes' }, { what: 'без даты' }],
    survey: { by: 'кто-то', answers: Array.from({ length: 20 }, (_, i) => ({ q: `В${i}`, a: long(1200) })) },
    materials: [
      { kind: 'file', rel: 'Материалы/Маша/a.pdf', size: 10 },
      { kind: 'file' },
      { url: ' https://a.example/b ', title: '' },
      { kind: 'link', url: 'javascript:x' },
      'text',
    ],
    tariffs: Array.from({ length: 13 }, (_, i) => ({ id: `t${i}`, name: long(50), price: 1000 })),
    subjects: Array.from({ length: 9 }, (_, i) => ({ id: `s${i}`, name: 'Физика', price: 900, dur: 45, junk: 1 })),
  });
  assert.deepEqual(s.weak, { date: '2024-01-10', items: [{ topic: 'Дроби', evidence: long(400), advice: '5' }] });
  assert.equal(s.rates.length, 20);
  assert.equal(s.rates[19].rate, 21, 'the last 20 are kept');
  assert.deepEqual(migrate({ v: 2, students: [{ id: S, rates: [{ from: '2025-01-01', rate: -5, prev: '1000', ok: true, x: 1 }] }] }, ENV).students[0].rates,
    [{ from: '2025-01-01', rate: 0, prev: 1000, ok: 1 }]);
  assert.deepEqual(s.pause, { from: '2025-01-01', to: '2025-02-01', note: long(200), slots: [{ wd: 6, time: '10:00', dur: 60 }], remind: 60 });
  assert.equal(studentCase({ pause: { from: '2025-01-01' } }).pause, undefined);
  assert.equal(s.mocks.length, 2);
  assert.deepEqual({ ...s.mocks[0], id: 'x' }, { id: 'x', date: '2025-01-10', name: long(80), score: 0, max: 1, lost: '' });
  assert.equal(s.mocks[1].max, 100);
  assert.equal(s.xplan.length, 40);
  assert.equal(s.xplan[0].done, '');
  assert.deepEqual({ ...s.plan[0], id: 'x' }, { id: 'x', t: 'Тема', done: '', extra: 1 });
  assert.equal(s.plan.length, 1);
  assert.equal(s.ctrls.length, 1);
  assert.deepEqual({ ...s.ctrls[0], id: 'x' }, { id: 'x', date: '2025-01-10', what: long(120), by: 'me', hid: 1 });
  assert.equal(s.survey.by, 'parent');
  assert.equal(s.survey.answers.length, 15);
  assert.equal(s.survey.answers[0].a.length, 1000);
  assert.equal(s.materials.length, 2);
  assert.deepEqual({ ...s.materials[0], id: 'x' }, { id: 'x', kind: 'file', rel: 'Материалы/Маша/a.pdf', size: 10, title: 'Материал' });
  assert.deepEqual({ ...s.materials[1], id: 'x' }, { id: 'x', kind: 'link', url: 'https://a.example/b', title: 'Материал' });
  for (const m of s.materials) assert.equal(typeof m.id, 'string');
  assert.equal(s.tariffs.length, 12);
  assert.equal(s.tariffs[0].name.length, 40);
  assert.equal(s.subjects.length, 8);
  assert.deepEqual(s.subjects[0], { id: 's0', name: 'Физика', price: 900, dur: 45 });
  for (const k of ['rates', 'mocks', 'xplan', 'plan', 'ctrls', 'tariffs', 'subjects', 'pause', 'survey', 'wb']) {
    assert.equal(k in studentCase({ [k]: 'damaged' }), false, `${k} not a list: left out`);
  }
});

test('groups', () => {
  table('groups', [
    ['blank name', { name: '  ' }, { name: 'Группа', subject: '', rate: 0, archived: false }],
    ['members', { members: [S, S, 'deleted', 5, null] }, { members: [S] }],
    ['members not a list', { members: { a: S } }, { members: [] }],
    ['colour', { color: 'blue' }, { color: '#5B6CC2' }],
    ['negative rate', { rate: -1 }, { rate: 0 }],
    ['links', { link: 'vbscript:x', board: 'https://ok.example' }, { link: '', board: 'https://ok.example' }],
    ['board', { wb: { id: 'short', key: 'x' } }, { wb: GONE }],
    ['leaderboard flag kept', { board2: true }, { board2: true }],
  ]);
});

test('lessons', () => {
  const l = (x) => ({ studentId: S, date: '2025-03-05', time: '10:00', ...x });
  table('lessons', [
    ['one-digit month', l({ date: '2025-3-05' }), null],
    ['one-digit day', l({ date: '2025-03-5' }), null],
    ['one-digit hour', l({ time: '9:00' }), null],
    ['no time', l({ time: undefined }), null],
    ['date a number', l({ date: 20250305 }), null],
    ['status', l({ status: 'cancelled' }), { status: 'planned' }],
    ['status kept', l({ status: 'missed', noshow: true }), { status: 'missed', noshow: true }],
    ['dur 0', l({ dur: 0 }), { dur: 60 }],
    ['dur as text', l({ dur: '45' }), { dur: 45 }],
    ['dur negative', l({ dur: -30 }), { dur: 60 }],
    ['defaults', l({}), { dur: 60, status: 'planned', noshow: false, note: '', charge: GONE }],
    ['charge not a number', l({ charge: 'много' }), { charge: 1 }],
    ['charge null', l({ charge: null }), { charge: 1 }],
    ['charge negative', l({ charge: -1 }), { charge: 0 }],
    ['charge half', l({ charge: 0.5 }), { charge: 0.5 }],
    ['noshow text', l({ noshow: 'yes' }), { noshow: false }],
    ['note null', l({ note: null }), { note: '' }],
    ['empty gid', l({ gid: '' }), { gid: GONE }],
    ['gid a number', l({ gid: 5 }), { gid: GONE }],
    ['gid', l({ gid: 'g1' }), { gid: 'g1' }],
    // a group slot's key: made when the slot is, filled for older slots from their date and time
    ['slot key filled', l({ gid: 'g1', date: '2025-03-05', time: '18:30' }), { slot: '2025-03-05T1830' }],
    ['slot key kept', l({ gid: 'g1', slot: 'lz8k2m0a4x9q1w' }), { slot: 'lz8k2m0a4x9q1w' }],
    ['slot key empty', l({ gid: 'g1', slot: '' }), { slot: '2025-03-05T1000' }],
    ['slot key a number', l({ gid: 'g1', slot: 7 }), { slot: '2025-03-05T1000' }],
    ['slot key too long', l({ gid: 'g1', slot: long(100, 'k') }), { slot: long(60, 'k') }],
    ['slot key without a group', l({ slot: 'lz8k2m0a4x9q1w' }), { slot: GONE }],
    ['long plan', l({ plan: long(7000) }), { plan: long(6000) }],
    ['plan an object', l({ plan: { a: 1 } }), { plan: GONE }],
    ['empty grade', l({ grade: '' }), { grade: GONE }],
    ['grade a number', l({ grade: 5 }), { grade: '5' }],
    ['long grade', l({ grade: '5+ отлично!!!' }), { grade: '5+ отлично' }],
    ['empty remark', l({ remark: '' }), { remark: GONE }],
    ['long remark', l({ remark: long(1001) }), { remark: long(1000) }],
    ['other fields kept', l({ holOk: true, moved: { from: '2025-03-04 10:00', at: 1, via: 'tg' }, lvp: [1, 2] }),
      { holOk: true, moved: { from: '2025-03-04 10:00', at: 1, via: 'tg' }, lvp: [1, 2] }],
    ['student id a number', l({ studentId: 7 }), { studentId: '7' }],
  ], { students: [{ id: S }, { id: '7' }] });
});

test('payments', () => {
  const p = (x) => ({ id: ID, studentId: S, date: '2025-03-01', lessons: 8, amount: 12000, method: 'СБП', ...x });
  table('payments', [
    ['damaged date: the day the payment was made', p({ date: 'вчера' }), { date: '2024-06-01' }],
    ['damaged date, no moment in the id', p({ id: 'p1', date: null }), { date: ENV.today }],
    ['lessons not a number', p({ lessons: 'четыре' }), { lessons: 0 }],
    ['amount as text', p({ amount: '1500' }), { amount: 1500 }],
    ['burnt pack', p({ lessons: -3, amount: 0, method: 'Абонемент', burn: 'x1' }), { lessons: -3, amount: 0, burn: 'x1' }],
    ['no method', p({ method: undefined }), { method: 'Перевод' }],
    ['method a number', p({ method: 5 }), { method: 'Перевод' }],
    ['note', p({ note: null }), { note: '' }],
    ['expiry not a date', p({ exp: 'никогда', ext: '2025-05-01' }), { exp: GONE, ext: '2025-05-01' }],
    ['pack marks kept', p({ expDone: 1, extOk: 1, bonus: 1 }), { expDone: 1, extOk: 1, bonus: 1 }],
  ]);
});

test('homework', () => {
  const h = (x) => ({ id: ID, studentId: S, title: 'Задание', due: '2025-03-06', status: 'assigned', ...x });
  table('homework', [
    ['damaged due', h({ due: '6 марта' }), { due: '2024-06-01' }],
    ['status', h({ status: 'done' }), { status: 'assigned' }],
    ['defaults', h({}), { checkedAt: 0, grade: '', comment: '', mistakes: [], files: [], answer: null, key: GONE }],
    ['checkedAt text', h({ checkedAt: 'вчера' }), { checkedAt: 0 }],
    ['mistakes', h({ mistakes: [{ where: long(90), fix: 'так' }, { where: 'без исправления' }, ...Array.from({ length: 40 }, () => ({ fix: 'x' }))] }),
      { mistakes: [{ where: long(80), fix: 'так' }, ...Array.from({ length: 29 }, () => ({ where: '', fix: 'x' }))] }],
    ['answer not an object', h({ answer: 'сделал' }), { answer: null }],
    ['answer', h({ answer: { text: long(20001), photos: [1, 'a.jpg', null, ...Array.from({ length: 12 }, () => 'p.jpg')], files: [{ name: long(130), rel: 'r' }, 'x'], at: 'x', via: 'sms' } }),
      { answer: { text: long(20000), photos: ['1', 'a.jpg', ...Array.from({ length: 8 }, () => 'p.jpg')], files: [{ name: long(120), rel: 'r' }], at: '2024-06-01', via: 'link' } }],
    // a card check done in the cabinet says so
    ['answer from the cabinet', h({ answer: { text: 'Пройдено', at: '2025-03-05', via: 'cab' } }),
      { answer: { text: 'Пройдено', photos: [], files: [], at: '2025-03-05', via: 'cab' } }],
    ['long key', h({ key: long(5000) }), { key: long(4000) }],
    ['origin kept', h({ lesson: 'l1', test: 't1', rule: 'r1', aiDraft: { grade: '5' } }), { lesson: 'l1', test: 't1', rule: 'r1', aiDraft: { grade: '5' } }],
  ]);
  const [hw] = migrate({ v: 2, homework: [h({
    files: [{ name: '' }, { id: '', name: 'a.pdf', blob: 'bad blob!', mime: long(90), key: long(70) }, { id: 'f2', name: 'b.pdf', blob: 'Ab_-1' }, ...Array.from({ length: 9 }, () => ({ id: 'f', name: 'c' }))],
  })] }, ENV).homework;
  assert.equal(hw.files.length, 8);
  assert.equal(hw.files[0].blob, undefined);
  assert.equal(hw.files[0].mime, long(80));
  assert.equal(hw.files[0].key, long(60));
  assert.match(hw.files[0].id, /^[0-9a-z]{8,}$/, 'an empty file id is made anew');
  assert.deepEqual(hw.files[1], { id: 'f2', name: 'b.pdf', mime: '', key: '', blob: 'Ab_-1' });
  assert.equal(hw.files[2].id, 'f', 'file ids stay out of the document-wide rule');
});

test('feed', () => {
  table('feed', [
    ['no moment', { kind: 'pay', text: 'x' }, null],
    ['moment as text', { id: ID, at: '1700000000000', kind: 'pay' }, { at: 1700000000000 }],
    ['long kind', { at: 1, kind: long(30, 'k') }, { kind: long(20, 'k') }],
    ['text cut, whole emoji kept', { at: 1, text: long(239, 'a') + '😀😀' }, { text: long(239, 'a') }],
    ['no student', { at: 1, sid: null }, { sid: '' }],
    ['unknown fields', { at: 1, extra: 1 }, { extra: GONE }],
  ]);
  const feed = migrate({ v: 2, feed: Array.from({ length: 150 }, (_, i) => ({ at: i, text: `e${i}` })) }, ENV).feed;
  assert.equal(feed.length, 100);
  assert.deepEqual([feed[0].at, feed[99].at], [149, 50], 'newest first, the newest 100');
});

test('msgs', () => {
  const m = (x) => ({ sid: S, at: 5, text: 'Привет', ...x });
  table('msgs', [
    ['no moment', m({ at: undefined }), null],
    ['nothing said', m({ text: '  ' }), null],
    ['homework only', m({ text: '', hw: 'h1' }), { hw: 'h1', text: '' }],
    ['to nobody', m({ sid: '' }), null],
    ['to a group', m({ sid: undefined, gid: 'g1' }), { sid: '', gid: 'g1' }],
    ['defaults', m({}), { dir: 'in', via: 'tg', gid: GONE, who: GONE, n: GONE }],
    ['channel', m({ via: 'sms', dir: 'out' }), { via: 'tg', dir: 'out' }],
    ['max', m({ via: 'max' }), { via: 'max' }],
    ['n', m({ n: 50 }), { n: 20 }],
    ['who', m({ who: 'student' }), { who: GONE }],
    ['parent', m({ who: 'parent' }), { who: 'parent' }],
    ['long text', m({ text: long(4001) }), { text: long(4000) }],
    ['voice alone', m({ text: '', voice: { blob: 'b1', dur: 1000, mime: long(70), url: 'http://x.example/a.ogg' } }),
      { voice: { blob: 'b1', dur: 600, mime: long(60), key: '', url: '' } }],
    ['voice https', m({ voice: { url: 'https://x.example/a.ogg' } }), { voice: { url: 'https://x.example/a.ogg', dur: 0, mime: '', key: '' } }],
    ['voice with nothing to play', m({ text: '', voice: { url: 'javascript:x' } }), null],
  ]);
  const msgs = migrate({ v: 2, msgs: [m({ at: 3 }), m({ at: 1 }), m({ at: 2 })] }, ENV).msgs;
  assert.deepEqual(msgs.map((x) => x.at), [1, 2, 3]);
});

test('notes', () => {
  table('notes', [
    ['no student', { text: 'x' }, null],
    ['blank text', { studentId: S, text: '   ' }, null],
    ['at from the id', { id: ID, studentId: S, text: 'x' }, { at: Date.UTC(2024, 5, 1, 12) }],
    ['at, no moment anywhere', { id: 'n1', studentId: S, text: 'x' }, { at: ENV.now }],
    ['long text', { studentId: S, text: long(2001) }, { text: long(2000) }],
  ]);
});

test('shares', () => {
  const s = (x) => ({ id: 'Abc123', kind: 'cab', studentId: S, ...x });
  table('shares', [
    ['short id', s({ id: 'abc' }), null],
    ['id with a dash', s({ id: 'abc-123' }), null],
    ['no id', s({ id: undefined }), null],
    ['kind', s({ kind: 'x' }), null],
    ['created', s({ created: 'x' }), { created: ENV.today }],
    ['role', s({ role: 'student' }), { role: GONE }],
    ['parent', s({ role: 'parent', order: [2, 0, 1] }), { role: 'parent', order: [2, 0, 1] }],
    ['order not a list', s({ order: 'x' }), { order: GONE }],
  ]);
  const out = migrate({ v: 2, shares: [s({ ref: 1 }), s({ ref: 2 })] }, ENV).shares;
  assert.deepEqual(out.map((x) => x.ref), [1], 'a repeated link identifier is dropped, never renamed');
});

test('leads', () => {
  table('leads', [
    ['defaults', { name: 'Оля' }, { status: 'new', outcome: '', contact: '', kind: GONE, why: GONE }],
    ['status', { status: 'x', outcome: 'maybe', kind: 'x', why: 'x' }, { status: 'new', outcome: '', kind: GONE, why: GONE }],
    ['values kept', { status: 'done', outcome: 'stayed', kind: 'stu', why: 'price' }, { status: 'done', outcome: 'stayed', kind: 'stu', why: 'price' }],
    ['cuts', { name: long(90), src: long(40), trial: long(50) }, { name: long(80), src: long(30), trial: long(40) }],
  ]);
});

test('tests', () => {
  const q = { q: 'Q?', options: ['a', 'b'], correct: 1 };
  table('tests', [
    ['defaults', {}, { title: 'Тест', questions: [], results: [], topic: GONE }],
    ['topic', { topic: long(90) }, { topic: long(80) }],
    ['questions', { questions: [q, { q: 'x' }, null, { type: 'text', q: 'Q', answers: 'да' }] },
      { questions: [q, { type: 'text', q: 'Q', answers: ['да'] }] }],
    ['results', { id: ID, results: [{ studentId: S, score: 'x', total: 0, date: 'x', wrong: [long(400), 5], via: 'tg' }, 'x'] },
      { results: [{ studentId: S, score: 0, total: 1, date: '2024-06-01', wrong: [long(300), '5'] }] }],
    ['result date from its moment', { results: [{ at: Date.UTC(2024, 8, 1, 10), date: null }] }, { results: [{ score: 0, total: 1, date: '2024-09-01', wrong: [], at: Date.UTC(2024, 8, 1, 10) }] }],
    ['cabinet result', { results: [{ date: '2025-01-01', via: 'cab', wrong: Array.from({ length: 60 }, () => 'w') }] },
      { results: [{ score: 0, total: 1, date: '2025-01-01', via: 'cab', wrong: Array.from({ length: 50 }, () => 'w') }] }],
    ['other fields kept', { cab: { [S]: 1 }, timer: 20, mock: true }, { cab: { [S]: 1 }, timer: 20, mock: true }],
  ]);
});

test('courses', () => {
  table('courses', [
    ['defaults', {}, { title: 'Курс', desc: '', seq: true, students: [], progress: {}, modules: [] }],
    ['sequence off', { seq: false }, { seq: false }],
    ['students', { students: ['a', 'a', '', 5, null] }, { students: ['a', '5'] }],
    ['progress', { progress: { a: { l1: { at: 1, score: 2, total: 3, x: 1 }, l2: { score: 1 } }, b: 'x' } }, { progress: { a: { l1: { at: 1, score: 2, total: 3 } } } }],
    ['title', { title: long(170) }, { title: long(160) }],
  ]);
  // a key that JSON can carry but an assignment would take as the prototype
  const [odd] = migrate({ v: 2, courses: [JSON.parse('{"progress": {"__proto__": {"l1": {"at": 1}}, "a": {}}}')] }, ENV).courses;
  assert.equal(Object.getPrototypeOf(odd.progress), Object.prototype);
  assert.deepEqual(Object.keys(odd.progress), ['a']);
  const [c] = migrate({ v: 2, courses: [{ modules: [
    { title: 'М', lessons: [{ title: 'У', text: long(20001), video: 'javascript:x', files: [1, ...Array.from({ length: 9 }, () => ({ rel: 'r' }))], task: long(3001), test: 't1' }] },
    ...Array.from({ length: 55 }, () => ({})),
  ] }] }, ENV).courses;
  assert.equal(c.modules.length, 50);
  const l = c.modules[0].lessons[0];
  assert.deepEqual({ ...l, id: 'x' }, { id: 'x', title: 'У', text: long(20000), video: '', files: Array.from({ length: 8 }, () => ({ rel: 'r' })), test: 't1', task: long(3000) });
});

test('library', () => {
  table('library', [
    ['nothing to open', { title: 'x' }, null],
    ['bad address, nothing else', { url: 'file:///c:/x' }, null],
    ['a file', { files: [{ rel: 'r' }] }, { url: '', all: true, title: 'Материал', topic: '', students: [] }],
    ['a link', { url: 'https://x.example', all: 0 }, { url: 'https://x.example', all: true }],
    ['hidden from all', { url: 'https://x.example', all: false }, { all: false }],
  ]);
});

test('expenses', () => {
  table('expenses', [
    ['no date', { amount: 100 }, null],
    ['rounded', { date: '2025-01-01', amount: 99.6 }, { amount: 100, cat: 'other', note: '' }],
    ['negative', { date: '2025-01-01', amount: -5 }, { amount: 0 }],
    ['category', { date: '2025-01-01', cat: 'food', note: long(210) }, { cat: 'other', note: long(200) }],
    ['category kept', { date: '2025-01-01', cat: 'rent' }, { cat: 'rent' }],
  ]);
});

test('bank', () => {
  const b = (x) => ({ q: 'Найдите x', a: ['7'], ...x });
  table('bank', [
    ['blank task', b({ q: '  ' }), null],
    ['no answers', b({ a: [] }), null],
    ['blank answers', b({ a: ['', '  '] }), null],
    ['one answer', b({ a: ' 7 ' }), { a: ['7'] }],
    ['answer a number', b({ a: 7 }), { a: ['7'] }],
    ['at most six', b({ a: ['1', '2', '3', '4', '5', '6', '7'] }), { a: ['1', '2', '3', '4', '5', '6'] }],
    ['defaults', b({}), { exam: 'Другое', subject: 'Предмет', num: 0, topic: '', sol: '' }],
    ['exam', b({ exam: 'ЕГЭ 2025' }), { exam: 'Другое' }],
    ['exam kept', b({ exam: 'ОГЭ' }), { exam: 'ОГЭ' }],
    ['number', b({ num: 150 }), { num: 99 }],
    ['number rounded', b({ num: 3.6 }), { num: 4 }],
    ['cuts', b({ subject: long(70), q: long(3100), sol: long(3100) }), { subject: long(60), q: long(3000), sol: long(3000) }],
  ]);
});

test('templates, homework templates and rules, polls, extra-lesson requests, reviews', () => {
  table('templates', [
    ['defaults', {}, { name: 'Шаблон', topic: '', remark: '', hw: '' }],
    ['cuts', { name: long(90), remark: long(700), hw: long(4100) }, { name: long(80), remark: long(600), hw: long(4000) }],
  ]);
  table('hwtpls', [
    ['blank', { title: ' ' }, null],
    ['cuts', { name: long(70), title: 'x', key: long(4100) }, { name: long(60), key: long(4000) }],
  ]);
  table('hwrules', [
    ['blank', { title: '' }, null],
    ['ranges', { id: ID, title: 'x', due: 30, wd: 8, since: 'x' }, { due: 14, wd: 6, since: '2024-06-01', key: '' }],
    ['due too small', { title: 'x', due: 0, wd: -1 }, { due: 1, wd: 0 }],
    ['defaults', { title: 'x' }, { due: 3, wd: 0 }],
  ]);
  table('polls', [
    ['no group', { slots: [] }, null],
    ['slots and votes', { gid: 'g', slots: [{ wd: 1, time: '9:00' }, { wd: 2, time: '10:00' }], votes: { a: [1, 2, 'x'], b: 'no' }, status: 'x', dur: 0 },
      { slots: [{ wd: 2, time: '10:00' }], votes: { a: [1, 2] }, status: 'open', dur: 60 }],
  ]);
  table('lreqs', [
    ['no start', { text: 'x' }, null],
    ['ranges', { start: 1, dur: 5, status: 'x', text: long(90) }, { dur: 15, status: 'new', text: long(80) }],
    ['long', { start: 1, dur: 500 }, { dur: 240 }],
  ]);
  table('reviews', [
    ['no date', { stars: 5 }, null],
    ['stars', { date: '2025-01-01', stars: 9, who: 'x' }, { stars: 5, who: 'student' }],
    ['low stars', { date: '2025-01-01', stars: 0, who: 'parent' }, { stars: 1, who: 'parent' }],
  ]);
});

test('decks and staff', () => {
  table('decks', [
    ['defaults', {}, { title: 'Карточки', cards: [], all: false, students: [], src: '', progress: {} }],
    ['all only if true', { all: 'yes' }, { all: false }],
    ['progress', { progress: { a: { known: 3, total: 9, test: { score: 1, wrong: Array.from({ length: 25 }, () => 'w') } }, b: null } },
      { progress: { a: { known: 3, total: 9, test: { score: 1, wrong: Array.from({ length: 20 }, () => 'w') } } } }],
  ]);
  const [d] = migrate({ v: 2, decks: [{ cards: [{ q: 'a', a: '' }, { q: long(700), a: 'b' }, ...Array.from({ length: 600 }, () => ({ q: 'q', a: 'a' }))] }] }, ENV).decks;
  assert.equal(d.cards.length, 500);
  assert.equal(d.cards[0].q, long(600));
  table('staff', [
    ['defaults', {}, { name: 'Преподаватель', color: '#2F7D4F', share: 50, pin: '' }],
    ['ranges', { share: 150, pin: '12', color: 'x' }, { share: 100, pin: '', color: '#2F7D4F' }],
    ['pin', { pin: '1234' }, { pin: '1234' }],
    ['pin a number', { pin: 1234 }, { pin: '' }],
  ]);
});

test('caps keep the first or the last records', () => {
  const cases = [
    ['notes', 3000, true, (i) => ({ studentId: S, text: `n${i}` })],
    ['msgs', 5000, true, (i) => ({ sid: S, at: i, text: `m${i}` })],
    ['shares', 2000, true, (i) => ({ id: `share${i}`, kind: 'cab', text: `s${i}` })],
    ['leads', 500, true, (i) => ({ name: `l${i}` })],
    ['expenses', 3000, true, (i) => ({ date: '2025-01-01', note: `e${i}` })],
    ['bank', 5000, true, (i) => ({ q: `q${i}`, a: ['1'] })],
    ['polls', 100, true, (i) => ({ gid: 'g', pick: i })],
    ['templates', 200, false, (i) => ({ name: `t${i}` })],
    ['hwrules', 200, false, (i) => ({ title: `r${i}` })],
    ['hwtpls', 300, false, (i) => ({ title: `t${i}` })],
    ['lreqs', 200, false, (i) => ({ start: i })],
    ['reviews', 500, false, (i) => ({ date: '2025-01-01', lessonId: `r${i}` })],
    ['decks', 300, false, (i) => ({ title: `d${i}` })],
    ['staff', 50, false, (i) => ({ name: `s${i}` })],
  ];
  for (const [coll, max, last, make] of cases) {
    const input = Array.from({ length: max + 3 }, (_, i) => make(i));
    const out = migrate({ v: 2, [coll]: input }, ENV)[coll];
    assert.equal(out.length, max, coll);
    const firstKept = last ? 3 : 0;
    const strip = ({ id, ...rest }) => rest;
    assert.deepEqual(strip(out[0]), strip(migrate({ v: 2, [coll]: [input[firstKept]] }, ENV)[coll][0]), `${coll}: ${last ? 'last' : 'first'} ${max}`);
  }
});

test('records that are not objects are dropped, lists that are not lists become empty', () => {
  const out = migrate({ v: 2, students: [{ id: S }], lessons: [null, [], 'урок', 5, true], payments: { a: 1 }, homework: null }, ENV);
  assert.deepEqual([out.lessons, out.payments, out.homework], [[], [], []]);
});
