#!/usr/bin/env node
// The teaching rules whose cost grows with the journal, each against one plain pass over the same
// data in the same run:
// - the diagnosis of a student with 300 results of 30-question tests (bank variants, half the
//   answers wrong) against one pass that looks at every question of every result once;
// - the recurring homework with 200 rules on the large synthetic journal, both the hourly run with
//   nothing due and a run that gives all 200 tasks, against one pass over its homework;
// - the bank panel's filters and rows with 5,000 own tasks against one pass over them.
//   node bench/teaching_bench.js [--seed 1] [--rounds 7]
import { parseArgs } from 'node:util';
import { synthJournal, TODAY } from './synth/journal.js';
import { makeRng } from './synth/rng.js';
import { migrate } from '../web/src/core/document/migrate.js';
import { blank } from '../web/src/core/document/schema.js';
import { addDays, weekday } from '../web/src/core/time/dates.js';
import { diagOf } from '../web/src/core/teaching/diagnosis.js';
import { dueRules, hwRuleTick } from '../web/src/core/teaching/hw-rules.js';
import { bankPanel } from '../web/src/core/teaching/bank.js';
import { perCallMs } from './timing.js';

const { values } = parseArgs({ options: { seed: { type: 'string', default: '1' }, rounds: { type: 'string', default: '7' } } });
const rounds = Math.max(1, Number(values.rounds) || 7);
const seed = Number(values.seed) || 1;
const rng = makeRng(seed);
const env = { today: TODAY, now: Date.parse(`${TODAY}T12:00:00Z`), random: (n) => Uint8Array.from({ length: n }, () => rng.int(0, 255)) };
let sink = 0;

const measure = (f) => perCallMs(f, rounds);

const f = (ms) => ms.toFixed(3).padStart(9);
const line = (what, ms, plain) => console.log(`${what.padEnd(52)} ${f(ms)} ms${plain ? `   ratio ${(ms / plain).toFixed(1)}` : ''}`);

// ---- the diagnosis ----
const RESULTS = 300;
const QUESTIONS = 30;
const diagDb = blank();
const ann = { id: 'ann', name: 'Аня Петрова' };
diagDb.students = [ann];
for (let t = 0; t < RESULTS; t++) {
  const questions = Array.from({ length: QUESTIONS }, (_, i) => ({
    type: 'text', q: `№ ${i + 1}. Задача ${t}.${i}: найдите значение выражения`, answers: ['1'], num: i + 1, topic: `Тема ${i % 12}`,
  }));
  const wrong = questions.filter(() => rng.float() < 0.5).map((q) => q.q);
  diagDb.tests.push({
    id: `t${t}`, title: `Вариант ${t}`, topic: 'Математика', bank: { exam: 'ЕГЭ', subject: 'Математика (профиль)' }, questions,
    results: [{ studentId: 'ann', score: QUESTIONS - wrong.length, total: QUESTIONS, date: addDays(TODAY, -(t % 100)), wrong }],
  });
}
// every question of every result read once: its text, number and topic
const diagPlain = measure(() => {
  let n = 0;
  for (const t of diagDb.tests) {
    for (const r of t.results) {
      if (r.studentId !== ann.id) continue;
      for (const q of t.questions) n += q.q.length + q.num + q.topic.length;
    }
  }
  sink += n;
});
const diag = measure(() => {
  sink += diagOf(diagDb, ann, TODAY).nums.length;
});

// ---- the recurring homework ----
const RULES = 200;
const large = migrate(JSON.parse(JSON.stringify(synthJournal('large', seed))), env);
large.demo = false;
const students = large.students.filter((s) => !s.archived && !s.pause);
large.hwrules = Array.from({ length: RULES }, (_, i) => ({
  id: `r${i}`, sid: students[i % students.length].id, wd: weekday(TODAY), title: `Задание ${i}`, key: '', due: 3, since: addDays(TODAY, -30), off: false,
}));
const hwPlain = measure(() => {
  let n = 0;
  for (const h of large.homework) if (h.id.length) n++;
  sink += n;
});
// a run that gives every task, then the journal put back as it was
const homeworkBefore = large.homework.length;
const feedBefore = large.feed.slice();
const giveAll = measure(() => {
  sink += hwRuleTick(large, env).given;
  large.homework.length = homeworkBefore;
  large.feed = feedBefore.slice();
  for (const r of large.hwrules) r.last = '';
});
hwRuleTick(large, env);
const idle = measure(() => {
  sink += dueRules(large, TODAY).length;
});

// ---- the bank panel ----
const OWN = 5000;
const bankDb = blank();
const subjects = ['Математика', 'Физика', 'Химия', 'Информатика', 'Биология'];
const exams = ['ОГЭ', 'ЕГЭ', 'ВПР'];
bankDb.bank = Array.from({ length: OWN }, (_, i) => ({
  id: `b${i}`, exam: exams[i % 3], subject: subjects[i % 5], num: 1 + (i % 25), topic: `Тема ${i % 40}`, q: `Задание ${i}`, a: ['1'], sol: '',
}));
const bankPlain = measure(() => {
  let n = 0;
  for (const t of bankDb.bank) if (t.exam === 'ЕГЭ' && t.subject === 'Физика') n++;
  sink += n;
});
// the tasks interleaved: every task starts a new run of exam and subject
const panel = measure(() => {
  sink += bankPanel(bankDb, 'ЕГЭ', 'Физика').rows.length;
});
// as a colleague's file lists them: in runs of one exam and subject
const runsDb = blank();
runsDb.bank = bankDb.bank.slice().sort((a, b) => (a.exam + a.subject).localeCompare(b.exam + b.subject));
const panelRuns = measure(() => {
  sink += bankPanel(runsDb, 'ЕГЭ', 'Физика').rows.length;
});

console.log(`teaching rules, median of ${rounds} rounds, node ${process.version}`);
console.log(`diagnosis: ${RESULTS} results of ${QUESTIONS}-question tests`);
line('  one pass over the results and their questions', diagPlain);
line('  diagOf', diag, diagPlain);
console.log(`recurring homework: ${RULES} rules, large journal with ${homeworkBefore} homework`);
line('  one pass over the homework', hwPlain);
line('  hwRuleTick giving all 200 tasks', giveAll, hwPlain);
line('  the hourly run with nothing due (dueRules)', idle, hwPlain);
console.log(`bank panel: ${OWN} own tasks and the starting set`);
line('  one pass over the own tasks', bankPlain);
line('  filters and rows (bankPanel), tasks interleaved', panel, bankPlain);
line('  filters and rows (bankPanel), tasks in runs', panelRuns, bankPlain);
if (Number.isNaN(sink)) console.log('(sink)');
