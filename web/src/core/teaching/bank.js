// The exam task bank: the starting set and the tutor's own tasks, the panel's filters and rows,
// variants built from it, tasks read from a colleague's file or pasted lines, and the bank file.

import { BANK_SAMPLE } from './bank-sample.js';
import { normQ } from './question.js';
import { shuffled } from './shuffle.js';
import { migrate } from '../document/migrate.js';
import { SCHEMA } from '../document/schema.js';
import { isPlainObject } from '../document/formats.js';
import { uid } from '../document/ids.js';
import { fmtDate } from '../time/dates.js';
import { cut } from '../text/text.js';

export const SAMPLE_NOTE = `Показывать стартовый набор программы (${BANK_SAMPLE.length} собственных задач по образцу ОГЭ и ЕГЭ: математика, профильная математика, физика)`;

// The starting set unless the tutor hid it, then the tutor's own tasks.
export function bankAll(db) {
  return db.teacher.bankNoSample ? db.bank : BANK_SAMPLE.concat(db.bank);
}

const DEFAULT_EXAM = 'ОГЭ';
const bySubject = (a, b) => a.localeCompare(b, 'ru');

// The panel as it stands: {exams, exam, subjects, subject, rows}. Exams in order of first
// appearance (with no task at all, "ОГЭ" alone); a chosen exam no longer there falls back to
// "ОГЭ" or the first exam, and a subject to the first in alphabetical order. Rows: the tasks of
// the exam and subject by number, numbers ascending: [{num, topics: "a, b", tasks}]. One pass
// over the tasks when the chosen exam and subject are there.
export function bankPanel(db, exam, subject) {
  const exams = [];
  const subjects = new Map(); // exam → Set of subjects
  const byNum = new Map();
  // tasks come in runs of one exam and subject: a run is noted once
  let lastExam = null;
  let lastSubject = null;
  const visit = (t) => {
    if (t.exam !== lastExam || t.subject !== lastSubject) {
      let set = subjects.get(t.exam);
      if (!set) {
        exams.push(t.exam);
        subjects.set(t.exam, (set = new Set()));
      }
      set.add(t.subject);
      lastExam = t.exam;
      lastSubject = t.subject;
    }
    if (t.exam === exam && t.subject === subject) addToRow(byNum, t);
  };
  if (!db.teacher.bankNoSample) for (const t of BANK_SAMPLE) visit(t);
  for (const t of db.bank) visit(t);
  if (!exams.length) exams.push(DEFAULT_EXAM);
  const ex = exams.includes(exam) ? exam : exams.includes(DEFAULT_EXAM) ? DEFAULT_EXAM : exams[0];
  const subs = [...(subjects.get(ex) || [])].sort(bySubject);
  const sub = subs.includes(subject) && ex === exam ? subject : subs[0] || '';
  if (ex !== exam || sub !== subject) {
    byNum.clear();
    for (const t of bankAll(db)) if (t.exam === ex && t.subject === sub) addToRow(byNum, t);
  }
  return { exams, exam: ex, subjects: subs, subject: sub, rows: rowsOf(byNum) };
}

function addToRow(byNum, t) {
  let row = byNum.get(t.num);
  if (!row) byNum.set(t.num, (row = { num: t.num, topicList: [], tasks: [] }));
  row.tasks.push(t);
  if (t.topic && !row.topicList.includes(t.topic)) row.topicList.push(t.topic);
}

const rowsOf = (byNum) => [...byNum.values()].sort((a, b) => a.num - b.num)
  .map((r) => ({ num: r.num, topics: r.topicList.join(', '), tasks: r.tasks }));

// A task as a question of a test: "№ {n}. {task}" with its answers, number and topic.
export const taskQuestion = (t) => normQ({ type: 'text', q: `№ ${t.num}. ${t.q}`, answers: t.a.slice(), num: t.num, topic: t.topic });

// Up to n tasks of each pick, drawn without repeats, every task equally likely. picks: [{tasks, n}].
// random(k) gives k random bytes.
export function pickTasks(picks, random) {
  const out = [];
  for (const p of picks) out.push(...shuffled(p.tasks, random).slice(0, p.n));
  return out;
}

// A test made from bank tasks: {title, topic, questions, results: [], bank, and mock when asked}.
export function variantTest({ exam, subject, tasks, mock, title }, env) {
  const t = {
    id: uid(env.now, env.random),
    title: title || `${exam}, ${subject.toLowerCase()}: ${mock ? 'пробник' : 'вариант'} от ${fmtDate(env.today)}`,
    topic: cut(subject, 80),
    questions: tasks.map(taskQuestion).filter(Boolean),
    results: [],
    bank: { exam, subject },
  };
  if (mock) t.mock = { exam, subject };
  return t;
}

// ---- a colleague's tasks ----

export const BANK_TEXT_MAX = 5 * 1024 * 1024;
export const TOO_BIG = 'файл слишком большой';
export const NOT_JSON = 'файл не читается: это не JSON';
export const NO_LIST = 'в файле нет списка заданий';
export const NONE_FOUND = 'Заданий не найдено — проверьте формат';

const FIELDS = ['exam', 'subject', 'num', 'topic', 'q', 'a', 'sol'];

// Only the fields a task has are read, so nothing in the file names a key of ours.
function pick(v) {
  if (!isPlainObject(v)) return null;
  const out = {};
  for (const k of FIELDS) if (Object.prototype.hasOwnProperty.call(v, k)) out[k] = v[k];
  return out;
}

// "ЕГЭ; Математика (профиль); 6; Логарифмы; Найдите корень уравнения log₂(x+1)=3; 7": cells at
// tabs and ";", at least six and a number above 0; the text is cells 5 to the last but one.
function lineTask(line) {
  const cells = line.split(/[\t;]/).map((c) => c.trim());
  if (cells.length < 6) return null;
  const num = Number(cells[2].replace(',', '.'));
  if (!(num > 0)) return null;
  return {
    exam: cells[0],
    subject: cells[1],
    num,
    topic: cells[3],
    q: cells.slice(4, -1).join('; '),
    a: cells[cells.length - 1].split('|').map((x) => x.trim()),
  };
}

// {tasks} read from JSON (a list, or an object with `items`) or from lines; or {error}.
// The tasks are not yet normalised (bankNorm does that).
export function bankParse(text) {
  const s = String(text ?? '');
  if (s.length > BANK_TEXT_MAX) return { error: TOO_BIG };
  const body = s.trim();
  if (!body) return { tasks: [] };
  if (body[0] === '{' || body[0] === '[') {
    let v;
    try {
      v = JSON.parse(body);
    } catch {
      return { error: NOT_JSON };
    }
    const list = Array.isArray(v) ? v : isPlainObject(v) && Array.isArray(v.items) ? v.items : null;
    if (!list) return { error: NO_LIST };
    return { tasks: list.map(pick).filter(Boolean) };
  }
  return { tasks: body.split(/\r\n|\r|\n/).map(lineTask).filter(Boolean) };
}

// The tasks as the journal keeps them: migration drops those without a text or an answer and
// keeps the last 5000. env = {today, now}.
export function bankNorm(tasks, env) {
  return migrate({ v: SCHEMA, bank: tasks }, env).bank;
}

// Appends the tasks with new identifiers; {added: how many of them the list kept, last: the last
// of those, for the filters}. env = {today, now, random}.
export function bankAdd(db, tasks, env) {
  const fresh = tasks.map((t) => ({ ...t, id: uid(env.now, env.random) }));
  const ids = new Set(fresh.map((t) => t.id));
  db.bank = bankNorm(db.bank.concat(fresh), env);
  const kept = db.bank.filter((t) => ids.has(t.id));
  return { added: kept.length, last: kept[kept.length - 1] || null };
}

// The tutor's own tasks for colleagues: {name, text}.
export function bankFile(db, today) {
  const items = db.bank.map(({ id, ...rest }) => rest);
  return { name: `банк-заданий-${today}.json`, text: JSON.stringify({ format: 'tetrik-bank', items }, null, 1) };
}
