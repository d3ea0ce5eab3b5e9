import { test } from 'node:test';
import assert from 'node:assert/strict';
import { BANK_SAMPLE } from '../../src/core/teaching/bank-sample.js';
import { sampleTasks, withRows } from '../../../tools/bank-sample/tables.mjs';
import { migrate } from '../../src/core/document/migrate.js';
import { checkAnswer } from '../../src/core/teaching/question.js';
import { taskQuestion } from '../../src/core/teaching/bank.js';

// exam, subject, number, topic, tasks
const CONTENTS = [
  ['ОГЭ', 'Математика', 6, 'Действия с дробями', 8], ['ОГЭ', 'Математика', 6, 'Десятичные дроби', 6],
  ['ОГЭ', 'Математика', 8, 'Степени', 8], ['ОГЭ', 'Математика', 8, 'Корни', 6],
  ['ОГЭ', 'Математика', 9, 'Линейные уравнения', 8], ['ОГЭ', 'Математика', 9, 'Квадратные уравнения', 8],
  ['ОГЭ', 'Математика', 12, 'Расчёты по формулам', 8], ['ОГЭ', 'Математика', 13, 'Линейные неравенства', 6],
  ['ОГЭ', 'Математика', 14, 'Арифметическая прогрессия', 8], ['ОГЭ', 'Математика', 15, 'Теорема Пифагора', 8],
  ['ОГЭ', 'Математика', 16, 'Вписанные углы', 6], ['ОГЭ', 'Математика', 17, 'Площади фигур', 6],
  ['ЕГЭ', 'Математика (профиль)', 1, 'Планиметрия: углы', 8], ['ЕГЭ', 'Математика (профиль)', 4, 'Теория вероятностей', 8],
  ['ЕГЭ', 'Математика (профиль)', 6, 'Показательные уравнения', 5], ['ЕГЭ', 'Математика (профиль)', 6, 'Логарифмические уравнения', 3],
  ['ЕГЭ', 'Математика (профиль)', 7, 'Логарифмы', 8], ['ЕГЭ', 'Математика (профиль)', 10, 'Задачи на движение', 8],
  ['ЕГЭ', 'Физика', 1, 'Кинематика', 8], ['ЕГЭ', 'Физика', 2, 'Законы Ньютона', 3], ['ЕГЭ', 'Физика', 2, 'Сила трения', 5],
  ['ЕГЭ', 'Физика', 3, 'Импульс', 7], ['ЕГЭ', 'Физика', 3, 'Энергия', 1], ['ЕГЭ', 'Физика', 11, 'Закон Ома', 6],
];

test('the starting set: 156 tasks, their identifiers and the counts of every exam, subject, number and topic', () => {
  assert.equal(BANK_SAMPLE.length, 156);
  assert.deepEqual(BANK_SAMPLE.map((t) => t.id), Array.from({ length: 156 }, (_, i) => `s${String(i).padStart(3, '0')}`));
  const counts = new Map();
  for (const t of BANK_SAMPLE) {
    const k = [t.exam, t.subject, t.num, t.topic].join(' | ');
    counts.set(k, (counts.get(k) || 0) + 1);
  }
  assert.deepEqual([...counts], CONTENTS.map(([e, s, n, topic, c]) => [[e, s, n, topic].join(' | '), c]));
  assert.equal(BANK_SAMPLE.filter((t) => t.sol).length, 62);
  assert.equal(new Set(BANK_SAMPLE.map((t) => t.q)).size, 156, 'no task twice');
});

test('every answer: both forms of a decimal, and the value the generator checks by another route', () => {
  for (const { task, topic, row } of withRows(BANK_SAMPLE)) {
    const point = task.a[task.a.length - 1];
    assert.match(point, /^-?\d+(\.\d+)?$/, task.id);
    if (point.includes('.')) assert.deepEqual(task.a, [point.replace('.', ','), point], task.id);
    else assert.deepEqual(task.a, [point], task.id);
    assert.ok(topic.check(row, Number(point)), `${task.id}: ${task.q} → ${point}`);
    // the check can fail: a neighbouring value does not pass it
    assert.ok(!topic.check(row, Number(point) + 1), `${task.id}: the check refuses a wrong answer`);
  }
});

test('the set is the generator\'s output, passes migration unchanged and checks as a test question', () => {
  assert.deepEqual(BANK_SAMPLE.map((t) => ({ ...t, a: [...t.a] })), sampleTasks());
  const kept = migrate({ v: 2, bank: BANK_SAMPLE.map((t) => ({ ...t, a: [...t.a] })) }, { today: '2025-03-05', now: Date.UTC(2025, 2, 5) }).bank;
  assert.deepEqual(kept, sampleTasks());
  for (const t of BANK_SAMPLE) {
    const q = taskQuestion(t);
    for (const a of t.a) assert.ok(checkAnswer(q, a), `${t.id} accepts ${a}`);
    assert.ok(checkAnswer(q, t.a[0].replace('-', '−')), `${t.id}: a typed minus sign counts`);
  }
});
