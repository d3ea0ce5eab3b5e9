// A worksheet of tasks: from homework templates and from the exam task bank, its key, and the
// homework it becomes when given to a student.

import { pickTasks } from '../teaching/bank.js';
import { newHomework, KEY_MAX } from '../teaching/homework.js';
import { addDays } from '../time/dates.js';
import { cut } from '../text/text.js';

export const SHEET_TITLE = 'Самостоятельная работа';
export const SHEET_TITLE_MAX = 80;
export const SHEET_NUMS_MAX = 60;
export const PER_NUMBER = Object.freeze([1, 2, 3, 5]);
const HW_TEXT_MAX = 4000;
const HW_DAYS = 3;

// "1-5, 9, 12" → {nums: [1, 2, 3, 4, 5, 9, 12]} in the order given, each once; a range may run
// either way ("5-1"). {error} with a phrase for the tutor otherwise.
export function sheetNumbers(text) {
  const seen = new Set();
  for (const part of String(text).split(/[,;\s]+/).filter(Boolean)) {
    const m = /^(\d{1,2})(?:[-–—](\d{1,2}))?$/.exec(part);
    if (!m) return { error: `Номера — числа из одной или двух цифр и диапазоны, например «1-5, 9, 12»: «${part}» не подходит` };
    const a = Number(m[1]);
    const b = m[2] === undefined ? a : Number(m[2]);
    if (a === 0 || b === 0) return { error: 'Номера заданий начинаются с 1' };
    const step = a <= b ? 1 : -1;
    for (let n = a; ; n += step) {
      seen.add(n);
      if (seen.size > SHEET_NUMS_MAX) return { error: `Не больше ${SHEET_NUMS_MAX} номеров на одном листе` };
      if (n === b) break;
    }
  }
  return { nums: [...seen] };
}

// Items {task, answer, solution}: the ticked templates, then per number up to `per` bank tasks
// of the exam and subject drawn at random. random(k) gives k random bytes.
export function sheetItems({ templates = [], bank = [], exam, subject, nums = [], per = 1 }, random) {
  const items = templates.map((t) => ({ task: t.title, answer: t.key || '', solution: '' }));
  const picks = nums.map((n) => ({ n: per, tasks: bank.filter((t) => t.exam === exam && t.subject === subject && t.num === n) }));
  for (const t of pickTasks(picks, random)) {
    items.push({ task: `№ ${t.num}. ${t.q}`, answer: t.a.join(' | '), solution: t.sol || '' });
  }
  return items;
}

// The print title: "{title}" with " — {student}".
export const sheetDocTitle = (title, student) => (student ? `${title} — ${student.name}` : title);

// The homework a sheet becomes: its tasks numbered under the title, the key as "{k}) {answer}",
// due in three days. {hw} or {error}. env = {now, random}.
export function sheetHomework(student, title, items, today, env) {
  const tasks = items.map((it, i) => `${i + 1}. ${it.task}`).join('\n\n');
  const key = items.map((it, i) => `${i + 1}) ${it.answer || '—'}`).join('\n');
  return newHomework({
    studentId: student.id,
    text: cut(`${title}\n\n${tasks}`, HW_TEXT_MAX),
    due: addDays(today, HW_DAYS),
    key: cut(key, KEY_MAX),
  }, env);
}
