import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hwRuleTick, addHwRule, ruleDate, everyText, FORM_WEEKDAYS, RULES_MAX } from '../../src/core/teaching/hw-rules.js';
import { saveHwTpl, renameHwTpl, deleteHwTpl, hwTplLabel, HWTPL_MAX } from '../../src/core/teaching/hw-templates.js';
import { onPause } from '../../src/core/money/pause.js';
import { blank } from '../../src/core/document/schema.js';
import { migrate } from '../../src/core/document/migrate.js';
import { merge3 } from '../../src/core/sync/merge.js';

// 2025-03-03 is a Monday, 2025-03-05 a Wednesday.
const at = (today) => ({ today, now: Date.parse(today + 'T10:00:00Z'), random: (n) => crypto.getRandomValues(new Uint8Array(n)) });
const MON = 1;

function journal(rule = {}) {
  const db = blank();
  db.students = [{ id: 'ann', name: 'Аня' }];
  db.hwrules = [{ id: 'r1', sid: 'ann', wd: MON, title: 'Упражнения 1–5', key: '', due: 3, since: '2025-02-20', off: false, ...rule }];
  return db;
}
const ruleHw = (db) => db.homework.filter((h) => h.rule === 'r1');

test('the rule\'s date: the latest day on its weekday, today included', () => {
  assert.equal(ruleDate(MON, '2025-03-03'), '2025-03-03');
  assert.equal(ruleDate(MON, '2025-03-06'), '2025-03-03');
  assert.equal(ruleDate(MON, '2025-03-09'), '2025-03-03');
  assert.equal(ruleDate(0, '2025-03-08'), '2025-03-02');
  assert.equal(ruleDate(6, '2025-03-08'), '2025-03-08');
  assert.deepEqual(FORM_WEEKDAYS.map(everyText), ['каждый понедельник', 'каждый вторник', 'каждую среду', 'каждый четверг', 'каждую пятницу', 'каждую субботу', 'каждое воскресенье']);
});

test('made on a Wednesday for Mondays: the first task comes on the coming Monday', () => {
  const db = journal();
  db.hwrules = [];
  const { rule } = addHwRule(db, { sid: 'ann', wd: '1', title: '  Читать §5  ', key: ' 1) а ', due: '5' }, at('2025-03-05'));
  rule.id = 'r1';
  assert.deepEqual(rule, { id: 'r1', sid: 'ann', wd: 1, title: 'Читать §5', key: '1) а', due: 5, since: '2025-03-05', off: false });
  assert.deepEqual(hwRuleTick(db, at('2025-03-05')), { given: 0, changed: false });
  assert.deepEqual(hwRuleTick(db, at('2025-03-09')), { given: 0, changed: false });
  assert.deepEqual(hwRuleTick(db, at('2025-03-10')), { given: 1, changed: true });
  assert.deepEqual(ruleHw(db), [{ id: 'hr-r1-2025-03-10', studentId: 'ann', title: 'Читать §5', due: '2025-03-15', status: 'assigned', grade: '', comment: '', rule: 'r1', key: '1) а' }]);
  assert.equal(db.feed[0].text, 'Повторяющиеся задания выданы: 1');
  assert.deepEqual(addHwRule(db, { sid: 'ann', wd: 1, title: ' \n ' }, at('2025-03-05')), { error: 'Напишите задание' });
  db.hwrules = Array.from({ length: RULES_MAX }, (_, i) => ({ id: `x${i}` }));
  assert.match(addHwRule(db, { sid: 'ann', wd: 1, title: 'Ещё' }, at('2025-03-05')).error, /^Правил уже 200/);
});

test('checked on Thursday, the rule still gives this week\'s Monday task, due Monday + 3', () => {
  const db = journal();
  assert.deepEqual(hwRuleTick(db, at('2025-03-06')), { given: 1, changed: true });
  assert.deepEqual(ruleHw(db).map((h) => [h.id, h.due, h.key]), [['hr-r1-2025-03-03', '2025-03-06', undefined]]);
  assert.equal(db.hwrules[0].last, '2025-03-03');
  // the hour after: nothing more
  assert.deepEqual(hwRuleTick(db, at('2025-03-06')), { given: 0, changed: false });
});

test('no task: off, paused, archived, gone, in the example journal', () => {
  const cases = [
    ['off', (db) => { db.hwrules[0].off = true; }],
    ['paused today', (db) => { db.students[0].pause = { from: '2025-03-01', to: '2025-03-31' }; }],
    ['paused on the rule\'s date', (db) => { db.students[0].pause = { from: '2025-02-25', to: '2025-03-04' }; }],
    ['archived', (db) => { db.students[0].archived = true; }],
    ['student gone', (db) => { db.hwrules[0].sid = 'gone'; }],
    ['example journal', (db) => { db.demo = true; }],
  ];
  for (const [name, spoil] of cases) {
    const db = journal();
    spoil(db);
    assert.deepEqual(hwRuleTick(db, at('2025-03-06')), { given: 0, changed: false }, name);
    assert.equal(db.homework.length, 0, name);
  }
  // a pause that ended before the week's date does not hold the task back
  const db = journal();
  db.students[0].pause = { from: '2025-02-01', to: '2025-03-02' };
  assert.equal(hwRuleTick(db, at('2025-03-06')).given, 1);
  assert.equal(onPause({ pause: { from: '2025-03-01', to: '2025-03-01' } }, '2025-03-01'), true);
  assert.equal(onPause({ pause: { from: 'x', to: '2025-03-09' } }, '2025-03-01'), false);
  assert.equal(onPause({}, '2025-03-01'), false);
});

test('a deleted task does not come back, neither from the hourly run nor from an older copy', () => {
  const db = journal();
  hwRuleTick(db, at('2025-03-04'));
  db.homework = [];
  for (const day of ['2025-03-04', '2025-03-05', '2025-03-09']) assert.deepEqual(hwRuleTick(db, at(day)), { given: 0, changed: false }, day);
  // next week's task comes as usual
  assert.equal(hwRuleTick(db, at('2025-03-10')).given, 1);
  // `last` survives a migration, a damaged one is dropped
  const m = migrate(db, at('2025-03-10'));
  assert.equal(m.hwrules[0].last, '2025-03-10');
  assert.equal(migrate(journal({ last: '10.03.2025' }), at('2025-03-10')).hwrules[0].last, undefined);

  // a journal whose task was given before rules kept `last`: the rule learns of it without giving
  const old = journal();
  old.homework = [{ id: 'hr-r1-2025-03-03', studentId: 'ann', title: 'x', due: '2025-03-06', status: 'checked', grade: '5', comment: '' }];
  assert.deepEqual(hwRuleTick(old, at('2025-03-05')), { given: 0, changed: true });
  assert.equal(old.hwrules[0].last, '2025-03-03');
  assert.equal(old.homework.length, 1);
});

test('two journals running the rules on the same day hold one task after the merge, and a deletion sticks', () => {
  const env = at('2025-03-04');
  const base = migrate(journal(), env);
  const a = structuredClone(base);
  const b = structuredClone(base);
  hwRuleTick(a, env);
  hwRuleTick(b, { ...env, now: env.now + 3600000 });
  let merged = migrate(merge3(base, a, b), env);
  assert.deepEqual(ruleHw(merged).map((h) => h.id), ['hr-r1-2025-03-03']);
  assert.equal(merged.hwrules[0].last, '2025-03-03');
  // device A deletes the task; device B, not yet synced, runs its hourly rules
  const base2 = merged;
  const a2 = structuredClone(base2);
  a2.homework = [];
  const b2 = structuredClone(base2);
  assert.deepEqual(hwRuleTick(b2, env), { given: 0, changed: false });
  merged = migrate(merge3(base2, a2, b2), env);
  assert.deepEqual(ruleHw(merged), []);
});

test('homework templates: saved first, updated by the same task, renamed, cut to 300', () => {
  const db = blank();
  const env = at('2025-03-05');
  assert.deepEqual(saveHwTpl(db, { title: '   ', key: 'x' }, env), { error: 'Сначала напишите задание' });
  assert.deepEqual(saveHwTpl(db, { title: ' Упражнения 1–5\nстр. 40 ', key: '' }, env), { message: 'Шаблон сохранён — выберите его в следующий раз в «Из шаблона…»' });
  const t = db.hwtpls[0];
  assert.deepEqual({ ...t, id: 'x' }, { id: 'x', name: 'Упражнения 1–5', title: 'Упражнения 1–5\nстр. 40', key: '', at: env.now });
  assert.equal(hwTplLabel(t), 'Упражнения 1–5');
  assert.deepEqual(saveHwTpl(db, { title: 'Упражнения 1–5\nстр. 40', key: ' 1) 12 ' }, { ...env, now: env.now + 1 }), { message: 'Шаблон обновлён' });
  assert.equal(db.hwtpls.length, 1);
  assert.deepEqual([t.key, t.at], ['1) 12', env.now + 1]);
  assert.equal(hwTplLabel(t), 'Упражнения 1–5 · с ключом');
  renameHwTpl(db, t.id, 'Я'.repeat(70));
  assert.equal(t.name.length, 60);
  renameHwTpl(db, t.id, '  ');
  assert.equal(t.name, 'Упражнения 1–5');
  saveHwTpl(db, { title: 'Ж'.repeat(5000) }, env);
  assert.equal(db.hwtpls[0].title.length, 4000);
  assert.equal(db.hwtpls[0].name.length, 60);
  for (let i = 0; i < HWTPL_MAX + 5; i++) saveHwTpl(db, { title: `Задание ${i}` }, env);
  assert.equal(db.hwtpls.length, HWTPL_MAX);
  assert.equal(db.hwtpls[0].title, `Задание ${HWTPL_MAX + 4}`);
  deleteHwTpl(db, db.hwtpls[0].id);
  assert.equal(db.hwtpls[0].title, `Задание ${HWTPL_MAX + 3}`);
  assert.deepEqual(migrate(db, env).hwtpls, db.hwtpls, 'kept as made by migration');
});
