import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  bankAll, bankPanel, bankParse, bankNorm, bankAdd, bankFile, pickTasks, variantTest, taskQuestion, SAMPLE_NOTE,
  TOO_BIG, NOT_JSON, NO_LIST,
} from '../../src/core/teaching/bank.js';
import { BANK_SAMPLE } from '../../src/core/teaching/bank-sample.js';
import { blank } from '../../src/core/document/schema.js';

const env = { today: '2025-03-05', now: Date.UTC(2025, 2, 5, 9), random: (n) => crypto.getRandomValues(new Uint8Array(n)) };

// A random source that replays the given 32-bit values, four bytes a draw.
function replay(values) {
  let i = 0;
  return (n) => {
    assert.equal(n, 4);
    const v = values[i++ % values.length];
    return Uint8Array.of(v >>> 24, (v >>> 16) & 255, (v >>> 8) & 255, v & 255);
  };
}

const task = (num, extra = {}) => ({ exam: 'ЕГЭ', subject: 'Химия', num, topic: `Тема ${num}`, q: `Задание ${num}`, a: ['1'], sol: '', ...extra });

test('bankParse reads JSON objects, lists and lines', () => {
  const cases = [
    ['', { tasks: [] }],
    ['  \n ', { tasks: [] }],
    ['{"format":"tetrik-bank","items":[{"exam":"ОГЭ","subject":"Физика","num":3,"topic":"Импульс","q":"Q","a":["1"],"sol":"S","id":"x","extra":1}]}',
      { tasks: [{ exam: 'ОГЭ', subject: 'Физика', num: 3, topic: 'Импульс', q: 'Q', a: ['1'], sol: 'S' }] }],
    ['[{"q":"Q","a":"7"}, 5, null, ["q"]]', { tasks: [{ q: 'Q', a: '7' }] }],
    // a key of the file never becomes one of ours
    ['[{"__proto__":{"q":"x"},"constructor":1,"q":"Q","a":["2"]}]', { tasks: [{ q: 'Q', a: ['2'] }] }],
    ['ЕГЭ; Математика (профиль); 6; Логарифмы; Найдите корень уравнения log₂(x+1)=3; 7',
      { tasks: [{ exam: 'ЕГЭ', subject: 'Математика (профиль)', num: 6, topic: 'Логарифмы', q: 'Найдите корень уравнения log₂(x+1)=3', a: ['7'] }] }],
    // tabs, several answers, \r\n; five cells skipped; eight cells: 5 to 7 are the text
    ['ОГЭ\tМатематика\t9\tУравнения\tРешите x²=4\t2 | -2\r\nОГЭ; Математика; 9; Уравнения; 5\nВПР; Русский; 4; Орфография; Вставьте букву; в слове; к_рова; о',
      { tasks: [
        { exam: 'ОГЭ', subject: 'Математика', num: 9, topic: 'Уравнения', q: 'Решите x²=4', a: ['2', '-2'] },
        { exam: 'ВПР', subject: 'Русский', num: 4, topic: 'Орфография', q: 'Вставьте букву; в слове; к_рова', a: ['о'] },
      ] }],
    // a number of 0, or not a number, is no task
    ['ОГЭ; М; 0; T; Q; 1\nОГЭ; М; №5; T; Q; 1\nОГЭ; М; 2,0; T; Q; 1', { tasks: [{ exam: 'ОГЭ', subject: 'М', num: 2, topic: 'T', q: 'Q', a: ['1'] }] }],
    ['{"items":', { error: NOT_JSON }],
    ['[1, 2', { error: NOT_JSON }],
    ['{"format":"tetrik-bank"}', { error: NO_LIST }],
    ['{"items":{"q":"Q"}}', { error: NO_LIST }],
    ['x'.repeat(5 * 1024 * 1024 + 1), { error: TOO_BIG }],
  ];
  for (const [text, want] of cases) assert.deepEqual(bankParse(text), want, text.slice(0, 60));
});

test('added tasks are normalised like the journal, get new identifiers and count what the list kept', () => {
  const db = blank();
  const parsed = bankParse(JSON.stringify([
    { exam: 'Олимпиада', subject: '', num: 120.4, q: 'Без ответа', a: [] },
    { exam: 'ОГЭ', subject: 'Физика', num: '3', q: '  <b>Q</b>  ', a: [' 1 ', '', '2', '3', '4', '5', '6', '7'], id: 'evil' },
    { exam: 'ЕГЭ', q: ' ', a: ['1'] },
  ])).tasks;
  assert.equal(bankNorm(parsed, env).length, 1);
  const r = bankAdd(db, parsed, env);
  assert.equal(r.added, 1);
  assert.deepEqual({ ...db.bank[0], id: 'new' }, { id: 'new', exam: 'ОГЭ', subject: 'Физика', num: 3, topic: '', q: '  <b>Q</b>  ', a: ['1', '2', '3', '4', '5', '6'], sol: '' });
  assert.notEqual(db.bank[0].id, 'evil');
  assert.equal(r.last, db.bank[0]);
  // a full bank keeps the last 5000: the new tasks stay and are counted, the oldest go
  db.bank = Array.from({ length: 5000 }, (_, i) => ({ ...task(1), id: `t${i}` }));
  const full = bankAdd(db, [task(2), task(3)], env);
  assert.equal(full.added, 2);
  assert.equal(db.bank.length, 5000);
  assert.equal(db.bank[0].id, 't2');
  assert.equal(full.last.num, 3);
  assert.deepEqual(bankAdd(db, [{ q: '' }], env), { added: 0, last: null });
});

test('the panel: exams by first appearance, subjects alphabetical, rows by number, the starting set hidden', () => {
  const db = blank();
  assert.equal(bankAll(db).length, 156);
  const rowsOf = (p) => p.rows.map((r) => [r.num, r.topics, r.tasks.length]);
  let p = bankPanel(db, '', '');
  assert.deepEqual({ ...p, rows: p.rows.length }, { exams: ['ОГЭ', 'ЕГЭ'], exam: 'ОГЭ', subjects: ['Математика'], subject: 'Математика', rows: 9 });
  p = bankPanel(db, 'ЕГЭ', 'нет такого');
  assert.deepEqual(p.subjects, ['Математика (профиль)', 'Физика']);
  assert.equal(p.subject, 'Математика (профиль)');
  assert.deepEqual(rowsOf(p).map((r) => r[0]), [1, 4, 6, 7, 10]);
  p = bankPanel(db, 'ЕГЭ', 'Физика');
  assert.deepEqual(rowsOf(p), [[1, 'Кинематика', 8], [2, 'Законы Ньютона, Сила трения', 8], [3, 'Импульс, Энергия', 8], [11, 'Закон Ома', 6]]);
  // an exam no longer there: "ОГЭ" and its first subject, whatever subject was asked for
  assert.equal(bankPanel(db, 'ВПР', 'Физика').subject, 'Математика');

  db.teacher.bankNoSample = true;
  assert.deepEqual(bankAll(db), []);
  assert.deepEqual(bankPanel(db, 'ЕГЭ', 'Физика'), { exams: ['ОГЭ'], exam: 'ОГЭ', subjects: [], subject: '', rows: [] });
  db.bank = [task(12), task(3, { subject: 'Биология' }), task(3, { topic: '' }), task(3, { topic: 'Тема 3b' }), task(7, { exam: 'ОГЭ' })];
  p = bankPanel(db, 'ОГЭ', '');
  assert.deepEqual({ ...p, rows: rowsOf(p) }, { exams: ['ЕГЭ', 'ОГЭ'], exam: 'ОГЭ', subjects: ['Химия'], subject: 'Химия', rows: [[7, 'Тема 7', 1]] });
  p = bankPanel(db, 'ЕГЭ', 'Химия');
  assert.deepEqual(p.subjects, ['Биология', 'Химия']);
  assert.deepEqual(rowsOf(p), [[3, 'Тема 3b', 2], [12, 'Тема 12', 1]]);
  assert.match(SAMPLE_NOTE, /\(156 собственных задач по образцу ОГЭ и ЕГЭ: математика, профильная математика, физика\)$/);
});

test('a variant: n tasks of each ticked number drawn by the injected source, as checked questions', () => {
  const { rows } = bankPanel(blank(), 'ОГЭ', 'Математика');
  const six = rows.find((r) => r.num === 6).tasks; // 14 tasks
  const nine = rows.find((r) => r.num === 9).tasks; // 16 tasks
  // Fisher–Yates from the end: the first draw picks which of 14 goes last, and so on
  const picked = pickTasks([{ tasks: six, n: 2 }, { tasks: nine, n: 1 }, { tasks: six.slice(0, 1), n: 3 }], replay([0]));
  assert.equal(picked.length, 4);
  assert.deepEqual(picked.slice(0, 2).map((t) => t.id), pickTasks([{ tasks: six, n: 2 }], replay([0])).map((t) => t.id));
  assert.equal(picked[3], six[0], 'a number with fewer tasks gives what it has');
  assert.equal(new Set(picked.slice(0, 2)).size, 2, 'no task twice');

  const test1 = variantTest({ exam: 'ОГЭ', subject: 'Математика', tasks: picked }, env);
  assert.equal(test1.title, 'ОГЭ, математика: вариант от 5 марта');
  assert.equal(test1.topic, 'Математика');
  assert.deepEqual(test1.bank, { exam: 'ОГЭ', subject: 'Математика' });
  assert.equal(test1.mock, undefined);
  assert.deepEqual(test1.results, []);
  assert.deepEqual(test1.questions[0], { type: 'text', q: `№ 6. ${picked[0].q}`, answers: [...picked[0].a], num: 6, topic: picked[0].topic });
  const mock = variantTest({ exam: 'ЕГЭ', subject: 'Физика', tasks: [], mock: true }, env);
  assert.equal(mock.title, 'ЕГЭ, физика: пробник от 5 марта');
  assert.deepEqual(mock.mock, { exam: 'ЕГЭ', subject: 'Физика' });
  // the answers of a variant are copies: a changed test does not change the starting set
  test1.questions[0].answers.push('x');
  assert.ok(!picked[0].a.includes('x'));
  assert.equal(taskQuestion({ num: 0, q: 'Q', a: ['1'], topic: '' }).num, undefined);
});

test('each task of a number is drawn equally often', () => {
  let state = 12345;
  // a seeded generator: the counts are the same on every run
  const seeded = (n) => Uint8Array.from({ length: n }, () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state >>> 24;
  });
  const tasks = [task(1, { q: 'a' }), task(1, { q: 'b' }), task(1, { q: 'c' })];
  const counts = { a: 0, b: 0, c: 0 };
  for (let i = 0; i < 30000; i++) counts[pickTasks([{ tasks, n: 1 }], seeded)[0].q]++;
  for (const k of Object.keys(counts)) assert.ok(Math.abs(counts[k] - 10000) < 400, `${k}: ${counts[k]}`);
});

test('the bank file holds the own tasks without identifiers', () => {
  const db = blank();
  db.bank = [{ id: 'x1', ...task(5) }];
  const f = bankFile(db, '2025-03-05');
  assert.equal(f.name, 'банк-заданий-2025-03-05.json');
  assert.deepEqual(JSON.parse(f.text), { format: 'tetrik-bank', items: [task(5)] });
  assert.match(f.text, /^\{\n "format"/, 'one-space indentation');
  // read back by a colleague: the same tasks
  assert.deepEqual(bankParse(f.text), { tasks: [task(5)] });
});
