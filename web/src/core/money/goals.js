// The month's goals for income and lessons, with the forecast from the planned lessons: what is
// in, what the schedule still brings, and whether that reaches the goal.

import { touch } from '../document/derived.js';
import { isPlainObject } from '../document/formats.js';
import { visible, lessonsDated } from '../teaching/lessons.js';
import { monthEnd, MON_N } from '../time/dates.js';
import { lessonRub } from './charge.js';
import { kop } from './exact.js';
import { roundTo } from './round.js';
import { incomeBy } from './tax.js';
import { readNumber } from '../text/numbers.js';
import { rubK } from '../text/words.js';

// The goals as whole numbers of 0 or more (0: no goal), whatever an old file or device wrote.
export function goalsOf(teacher) {
  const g = teacher && isPlainObject(teacher.goals) ? teacher.goals : {};
  const whole = (v) => {
    const n = readNumber(v);
    return Number.isFinite(n) && n > 0 ? roundTo(n, 0) : 0;
  };
  return { income: whole(g.income), lessons: whole(g.lessons) };
}

function bar(label, value, forecast, goal, text) {
  let line;
  if (value >= goal) line = '🎉 Цель достигнута';
  else if (forecast >= goal) line = `По расписанию успеваете: к концу месяца ≈ ${text(forecast)}`;
  else line = `Не хватает ≈ ${text(goal - forecast)} — даже если пройдут все уроки по плану`;
  const pc = (x) => Math.max(0, Math.min(100, roundTo((x / goal) * 100, 1)));
  return { label, text: `${text(value)} из ${text(goal)}`, done: pc(value), forecast: pc(forecast), line };
}

// The goal figures of today's month, or nothing without goals: {title, bars: [{label, text,
// done, forecast, line}]}. Remaining lessons are valued at the rate on their date, as in the
// statistics.
export function goalProgress(db, today, tutor) {
  const goals = goalsOf(db.teacher);
  if (!goals.income && !goals.lessons) return null;
  const mk = today.slice(0, 7);
  const inc = incomeBy(db, `${mk}-01`, today).total;
  let ahead = 0;
  let remaining = 0;
  let done = 0;
  for (const l of lessonsDated(db, `${mk}-01`, monthEnd(mk))) {
    if (!visible(db, l, tutor)) continue;
    if (l.status === 'done') done++;
    else if (l.status === 'planned' && l.date >= today) {
      remaining++;
      ahead += lessonRub(db, l);
    }
  }
  const bars = [];
  if (goals.income) bars.push(bar('Доход', inc, inc + ahead, kop(goals.income), rubK));
  if (goals.lessons) bars.push(bar('Уроков', done, done + remaining, goals.lessons, String));
  return { title: `Цели на ${MON_N[Number(mk.slice(5, 7)) - 1].toLowerCase()}`, bars };
}

// "Сохранить" of "Цели на месяц": both rounded, not below 0, an empty field no goal. → {error,
// field} or the goals.
export function readGoals(typed) {
  const out = {};
  for (const [key, error] of [['income', 'Укажите доход числом, например 100 000'], ['lessons', 'Укажите число уроков, например 40']]) {
    const t = String(typed[key] ?? '').trim();
    const n = t === '' ? 0 : readNumber(t);
    if (!Number.isFinite(n)) return { error, field: key };
    out[key] = Math.max(0, roundTo(n, 0));
  }
  return out;
}

export function saveGoals(db, goals) {
  db.teacher.goals = { income: goals.income, lessons: goals.lessons };
  touch(db);
}
