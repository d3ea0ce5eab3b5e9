import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  hwState, hwBadge, inFilter, hwCounts, hwList, hwPupils, hwFirstLine, newHomework, markSubmitted, checkHomework, returnHomework,
  addAttachments, audioType, fileExt, answerVia, ATTACH_BYTES,
} from '../../src/core/teaching/homework.js';
import { blank } from '../../src/core/document/schema.js';

const today = '2025-03-05';
const env = { now: 1741176000000, random: (n) => new Uint8Array(n).fill(7) };
const hw = (id, status, due, extra) => ({ id, studentId: 'a', title: id, due, status, grade: '', comment: '', ...extra });

test('states and badges', () => {
  const cases = [
    [hw('x', 'assigned', today), 'assigned', { text: 'выдано', tone: 'blue' }],
    [hw('x', 'assigned', '2025-03-04'), 'overdue', { text: 'просрочено', tone: 'red' }],
    [hw('x', 'submitted', '2025-03-01'), 'submitted', { text: 'сдано', tone: 'amber' }],
    [hw('x', 'checked', '2025-03-01', { grade: '5' }), 'checked', { text: 'оценка 5', tone: 'green' }],
    [hw('x', 'checked', '2025-03-01'), 'checked', { text: 'проверено', tone: 'green' }],
  ];
  for (const [h, state, badge] of cases) {
    assert.equal(hwState(h, today), state);
    assert.deepEqual(hwBadge(h, today), badge);
  }
});

test('filters, counts and order', () => {
  const db = blank();
  db.students = [{ id: 'a', name: 'Аня' }, { id: 'b', name: 'Борис', tid: 't2' }];
  db.homework = [
    hw('late', 'assigned', '2025-03-04'),
    hw('handed-late', 'submitted', '2025-03-04'), // due yesterday, already handed in: not overdue
    hw('soon', 'assigned', '2025-03-07'),
    hw('done-old', 'checked', '2025-02-01'),
    hw('done-new', 'checked', '2025-03-01'),
    hw('other-tutor', 'assigned', '2025-03-06', { studentId: 'b' }),
    hw('ghost', 'assigned', '2025-03-06', { studentId: 'nobody' }),
  ];
  const ids = (filter, tutor) => hwList(db, filter, today, tutor).map((h) => h.id);
  assert.deepEqual(ids('open'), ['late', 'handed-late', 'other-tutor', 'soon']);
  assert.deepEqual(ids('submitted'), ['handed-late']);
  assert.deepEqual(ids('overdue'), ['late']);
  assert.deepEqual(ids('checked'), ['done-new', 'done-old']);
  assert.deepEqual(ids('all'), ['soon', 'other-tutor', 'late', 'handed-late', 'done-new', 'done-old']);
  assert.deepEqual(ids('open', 't2'), ['other-tutor']);
  assert.deepEqual(hwCounts(db, today), { open: 4, submitted: 1, overdue: 1, checked: 2, all: 6 });
  assert.equal(inFilter(hw('x', 'submitted', today), 'open', today), true);
});

test('the pupil filter: each tab and its count narrowed to one student; the choice offers those with homework', () => {
  const db = blank();
  db.students = [{ id: 'a', name: 'Яна' }, { id: 'b', name: 'Борис', tid: 't2' }, { id: 'c', name: 'Вера' }, { id: 'd', name: 'Аня без заданий' }];
  db.homework = [
    hw('a-open', 'assigned', '2025-03-07'),
    hw('a-late', 'assigned', '2025-03-04'),
    hw('a-checked', 'checked', '2025-03-01'),
    hw('b-open', 'assigned', '2025-03-06', { studentId: 'b' }),
    hw('c-handed', 'submitted', '2025-03-02', { studentId: 'c' }),
    hw('ghost', 'assigned', '2025-03-06', { studentId: 'nobody' }),
  ];
  const cases = [
    // [tutor, pupil, open list, counts]
    [undefined, 'a', ['a-late', 'a-open'], { open: 2, submitted: 0, overdue: 1, checked: 1, all: 3 }],
    [undefined, 'c', ['c-handed'], { open: 1, submitted: 1, overdue: 0, checked: 0, all: 1 }],
    [undefined, 'd', [], { open: 0, submitted: 0, overdue: 0, checked: 0, all: 0 }],
    [undefined, '', ['c-handed', 'a-late', 'b-open', 'a-open'], { open: 4, submitted: 1, overdue: 1, checked: 1, all: 5 }],
    ['t2', 'a', [], { open: 0, submitted: 0, overdue: 0, checked: 0, all: 0 }], // another tutor's pupil
    ['t2', 'b', ['b-open'], { open: 1, submitted: 0, overdue: 0, checked: 0, all: 1 }],
  ];
  for (const [tutor, pupil, open, counts] of cases) {
    assert.deepEqual(hwList(db, 'open', today, tutor, pupil).map((h) => h.id), open, `${tutor} ${pupil}`);
    assert.deepEqual(hwCounts(db, today, tutor, pupil), counts, `${tutor} ${pupil}`);
  }
  assert.deepEqual(hwPupils(db).map((s) => s.id), ['b', 'c', 'a'], 'by name, only those with homework');
  assert.deepEqual(hwPupils(db, 't2').map((s) => s.id), ['b']);
});

test('giving homework', () => {
  assert.deepEqual(newHomework({ studentId: 'a', text: '  ', due: today }, env), { error: 'Опишите задание или прикрепите файл' });
  const files = [{ id: 'f', name: 'лист.pdf', rel: 'Материалы/Аня/лист.pdf' }, { id: 'g', name: 'фото.jpg', rel: 'Материалы/Аня/фото.jpg' }];
  const onlyFiles = newHomework({ studentId: 'a', text: '', due: today, files }, env).hw;
  assert.equal(onlyFiles.title, 'лист.pdf, фото.jpg');
  assert.equal(onlyFiles.files, files);
  assert.equal('key' in onlyFiles, false);
  const withKey = newHomework({ studentId: 'a', text: ' №1–5\nстр. 10 ', due: today, key: ` ${'к'.repeat(5000)} ` }, env).hw;
  assert.deepEqual(
    { ...withKey, id: undefined, key: withKey.key.length },
    { id: undefined, studentId: 'a', title: '№1–5\nстр. 10', due: today, status: 'assigned', grade: '', comment: '', key: 4000 },
  );
  assert.equal(hwFirstLine(withKey), '№1–5');
});

test('handing in, checking and returning', () => {
  const h = hw('x', 'assigned', '2025-03-01');
  markSubmitted(h);
  assert.equal(h.status, 'submitted');
  checkHomework(h, { grade: '5', comment: '  молодец ' }, 100);
  assert.deepEqual([h.status, h.grade, h.comment, h.checkedAt], ['checked', '5', 'молодец', 100]);
  checkHomework(h, { grade: '', comment: '' }, 200);
  assert.deepEqual([h.grade, h.checkedAt], ['', 100], 'changed later, the first check keeps its moment');
  returnHomework(h, today);
  assert.deepEqual([h.status, h.due, h.comment], ['assigned', '2025-03-07', '']);
  const unchecked = hw('y', 'checked', today, { checkedAt: 0 });
  checkHomework(unchecked, { grade: 'зачёт' }, 300);
  assert.equal(unchecked.checkedAt, 300);
});

test('attachments and answer files', () => {
  const f = (name, size = 10) => ({ name, size });
  assert.deepEqual(addAttachments([f('a')], [f('b')]).files.map((x) => x.name), ['a', 'b']);
  assert.deepEqual(addAttachments([], [f('big.pdf', ATTACH_BYTES + 1)]), { error: '«big.pdf» больше 10 МБ' });
  assert.deepEqual(addAttachments([f('1'), f('2'), f('3')], [f('4'), f('5'), f('6')]), { error: 'Не больше 5 файлов' });
  assert.equal(addAttachments([], [f('ok', ATTACH_BYTES)]).files.length, 1);
  const types = [['voice.ogg', 'audio/ogg'], ['v.OGA', 'audio/ogg'], ['v.webm', 'audio/webm'], ['v.m4a', 'audio/mp4'], ['v.mp3', 'audio/mpeg'], ['v.wav', 'audio/wav'], ['v.pdf', ''], ['noext', '']];
  for (const [name, want] of types) assert.equal(audioType(name), want, name);
  assert.equal(fileExt('архив.tar.GZ'), 'gz');
  assert.equal(answerVia({ via: 'tg' }), 'Telegram');
  assert.equal(answerVia({ via: 'link' }), 'по ссылке');
  assert.equal(answerVia({ via: 'cab' }), 'в кабинете');
});
