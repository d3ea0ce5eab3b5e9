// Recurring homework: a rule gives its student a task on a chosen weekday. The task's identifier
// follows from the rule and the date, so two devices give it once between them; the rule keeps
// `last`, the date it last gave for, so a task the tutor deleted is not given again.

import { addDays, weekday } from '../time/dates.js';
import { isDate } from '../document/formats.js';
import { stu } from '../document/lookups.js';
import { uid } from '../document/ids.js';
import { logEvent } from '../views/feed.js';
import { onPause } from '../money/pause.js';
import { cut } from '../text/text.js';

export const RULES_MAX = 200;
const TEXT_MAX = 4000;

// The form's weekdays, Monday first (0 = Sunday as stored).
export const FORM_WEEKDAYS = Object.freeze([1, 2, 3, 4, 5, 6, 0]);
export const WD_NAMES = Object.freeze(['воскресенье', 'понедельник', 'вторник', 'среда', 'четверг', 'пятница', 'суббота']);
const EVERY = ['каждое', 'каждый', 'каждый', 'каждую', 'каждый', 'каждую', 'каждую'];

// "каждый понедельник", "каждую среду", "каждое воскресенье".
export function everyText(wd) {
  const name = WD_NAMES[wd];
  return `${EVERY[wd]} ${EVERY[wd] === 'каждую' ? name.replace(/а$/, 'у') : name}`;
}

export const DUE_CHOICES = Object.freeze([[2, '2 дня'], [3, '3 дня'], [5, '5 дней'], [7, 'неделя']]);

// The latest day, today or up to six days back, on the rule's weekday.
export const ruleDate = (wd, today) => addDays(today, -((weekday(today) - wd + 7) % 7));

export const ruleHwId = (rule, date) => `hr-${rule.id}-${date}`;

// The rules with something to do today: not off, the student there, not in the archive and not
// on a pause (today or on the rule's date), the date not before the rule was made and after the
// last one given. Not in the example journal. [{rule, s, date}].
export function dueRules(db, today) {
  if (db.demo) return [];
  const out = [];
  const dates = new Map(); // weekday → the rule's date, the same for every rule of that day
  for (const rule of db.hwrules) {
    if (rule.off) continue;
    const s = stu(db, rule.sid);
    if (!s || s.archived) continue;
    let date = dates.get(rule.wd);
    if (date === undefined) dates.set(rule.wd, (date = ruleDate(rule.wd, today)));
    if (date < rule.since || (isDate(rule.last) && date <= rule.last)) continue;
    if (onPause(s, today) || onPause(s, date)) continue;
    out.push({ rule, s, date });
  }
  return out;
}

// Gives the task of every due rule unless it exists already (another device gave it) and marks the
// date as given. {given, changed}. env = {today, now, random}.
export function hwRuleTick(db, env) {
  const due = dueRules(db, env.today);
  if (!due.length) return { given: 0, changed: false };
  const have = new Set();
  for (const h of db.homework) if (typeof h.id === 'string' && h.id.startsWith('hr-')) have.add(h.id);
  let given = 0;
  for (const { rule: r, s, date } of due) {
    const id = ruleHwId(r, date);
    if (!have.has(id)) {
      const h = { id, studentId: s.id, title: r.title, due: addDays(date, r.due || 3), status: 'assigned', grade: '', comment: '', rule: r.id };
      if (r.key) h.key = r.key;
      db.homework.push(h);
      have.add(id);
      given++;
    }
    r.last = date;
  }
  if (given) logEvent(db, 'hw', `Повторяющиеся задания выданы: ${given}`, '', env);
  return { given, changed: true };
}

// The form's rule, made today: {rule} or {error}.
export function addHwRule(db, { sid, wd, title, key, due }, env) {
  const text = cut(String(title ?? '').trim(), TEXT_MAX);
  if (!text) return { error: 'Напишите задание' };
  if (db.hwrules.length >= RULES_MAX) return { error: `Правил уже ${RULES_MAX} — удалите ненужные` };
  const rule = {
    id: uid(env.now, env.random), sid, wd: Number(wd), title: text, key: cut(String(key ?? '').trim(), TEXT_MAX),
    due: Number(due) || 3, since: env.today, off: false,
  };
  db.hwrules.push(rule);
  return { rule };
}
