// The statistics screen "Статистика" as numbers and texts: the month's four figures, the finance
// panel, twelve months of money and lessons, income by student, load by weekday, and the tax,
// expense, real hourly rate and goal panels. Its own figures take one pass over the lessons and
// one over the payments; the whole is kept per state of the journal. Money is in kopecks
// (exact.js) and written with rubK.

import { stu, active } from '../document/lookups.js';
import { derive } from '../document/derived.js';
import { visible } from '../teaching/lessons.js';
import { addDays, monday, monthEnd, weekday, monthLabel, MON_N, DOW } from '../time/dates.js';
import { charged, units, lessonRub } from './charge.js';
import { owedNow } from './payments.js';
import { priceKop } from './exact.js';
import { roundTo } from './round.js';
import { incomeIn, taxRanges, shiftMonth, npdPanel, usnPanel, taxMode, taxBonusOf } from './tax.js';
import { firstName, lw, rub, rubK, rubShort, word } from '../text/words.js';
import { expensePanel } from './expenses.js';
import { realRates } from './summaries.js';
import { goalProgress } from './goals.js';

const MONTHS_SHOWN = 12;
const AVG_MONTHS = 6;
const LOW_SHARE = 0.8;
const LOW_SHOWN = 5;
const TOP = 3;
const SCHEDULE_DAYS = 90;
const LOAD_WEEKS = 8;
const MISSED_RED = 10;
const PACE_RED = -10;
const BAR_MIN = 2;

const DAY_NAMES = Object.freeze(['понедельник', 'вторник', 'среда', 'четверг', 'пятница', 'суббота', 'воскресенье']);

const monthTitle = (mk) => `${MON_N[Number(mk.slice(5, 7)) - 1]} ${mk.slice(0, 4)}`;

// The upper median: the element at floor(n ÷ 2) of the ascending list; 0 for none.
export function upperMedian(values) {
  const v = values.filter((x) => x > 0).sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : 0;
}

// 0 = Monday … 6 = Sunday.
const dayIndex = (date) => (weekday(date) + 6) % 7;

const percent = (x) => roundTo(x * 100, 0);

function lessonsPass(db, today, tutor) {
  const mk = today.slice(0, 7);
  const months = [];
  for (let i = MONTHS_SHOWN - 1; i >= 0; i--) months.push(shiftMonth(mk, -i));
  const at = new Map(months.map((m, i) => [m, { mk: m, done: 0, earned: 0, paid: 0, paidCount: 0 }]));
  const first3 = `${shiftMonth(mk, -2)}-01`;
  const end = monthEnd(mk);
  const ahead90 = addDays(today, SCHEDULE_DAYS);
  const loadFrom = addDays(monday(today), -7 * LOAD_WEEKS);
  const loadTo = addDays(monday(today), -1);
  const r = {
    months: [...at.values()],
    planned: { count: 0, sum: 0 }, // from today to the month's end
    missed3: { missed: 0, done: 0 },
    price3: { earned: 0, units: 0 },
    lost: 0,
    sched: { count: 0, sum: 0 },
    byStudent: new Map(), // sid → {count, units}
    load: [0, 0, 0, 0, 0, 0, 0],
  };
  for (const l of db.lessons) {
    if (!visible(db, l, tutor)) continue;
    const s = stu(db, l.studentId);
    const m = at.get(l.date.slice(0, 7));
    const done = l.status === 'done';
    if (m && done) {
      m.done++;
      m.earned += lessonRub(db, l);
    }
    if (l.status === 'planned' && l.date >= today) {
      if (l.date <= end) {
        r.planned.count++;
        r.planned.sum += lessonRub(db, l);
      }
      if (l.date <= ahead90 && !s.archived) {
        r.sched.count++;
        r.sched.sum += lessonRub(db, l);
      }
    }
    if (l.date >= first3 && l.date <= end) {
      if (done) {
        r.price3.earned += lessonRub(db, l);
        r.price3.units += units(l);
        const x = r.byStudent.get(s.id) || { count: 0, units: 0 };
        x.count++;
        x.units += units(l);
        r.byStudent.set(s.id, x);
      }
      if (l.date <= today && (done || l.status === 'missed')) {
        if (done) r.missed3.done++;
        else r.missed3.missed++;
        if (l.status === 'missed' && !charged(l)) r.lost += priceKop(units(l), s.rate);
      }
    }
    if (l.date >= loadFrom && l.date <= loadTo && l.status !== 'missed') r.load[dayIndex(l.date)]++;
  }
  return r;
}

function figures(r, thisM, payThis, payLast) {
  const missedAll = r.missed3.missed + r.missed3.done;
  const missedPc = missedAll ? percent(r.missed3.missed / missedAll) : 0;
  return [
    {
      title: 'Получено оплат за месяц',
      value: rubK(payThis.total),
      note: payLast.count ? `в прошлом месяце ${rubK(payLast.total)}` : 'в прошлом месяце оплат не было',
    },
    { title: 'Заработано уроками', value: rubK(thisM.earned), note: `проведено ${thisM.done} ${lw(thisM.done)}` },
    {
      title: 'Прогноз на месяц',
      value: rubK(thisM.earned + r.planned.sum),
      note: `если пройдут ещё ${r.planned.count} ${lw(r.planned.count)}`,
    },
    {
      title: 'Пропуски за 3 месяца',
      value: `${missedPc}%`,
      note: `${r.missed3.missed} из ${missedAll} ${lw(missedAll)}`,
      tone: missedPc > MISSED_RED ? 'red' : '',
    },
  ];
}

// Income by student over the last three months: units × the student's current rate.
function incomeByStudent(db, r) {
  const rows = [];
  for (const [sid, x] of r.byStudent) {
    const s = stu(db, sid);
    rows.push({ student: s, count: x.count, sum: priceKop(x.units, s.rate) });
  }
  rows.sort((a, b) => b.sum - a.sum);
  const total = rows.reduce((t, x) => t + x.sum, 0);
  const top = rows.length ? Math.max(1, rows[0].sum) : 1;
  for (const x of rows) {
    x.share = percent(x.sum / Math.max(1, total));
    x.bar = Math.max(0, percent(x.sum / top));
    x.text = `${x.count} ${lw(x.count)} · ${rubK(x.sum)}`;
  }
  return { rows, total };
}

function finance(db, r, today, thisM, lastM, students, tutor) {
  const mk = today.slice(0, 7);
  const six = r.months.slice(MONTHS_SHOWN - 1 - AVG_MONTHS, MONTHS_SHOWN - 1).filter((m) => m.done > 0);
  const avg = six.length ? roundTo(six.reduce((t, m) => t + m.earned, 0) / six.length, 0) : thisM.earned;
  const day = Number(today.slice(8, 10));
  const days = Number(monthEnd(mk).slice(8, 10));
  let pace = { value: '—', note: 'нет данных за прошлый месяц', tone: '' };
  if (lastM.earned > 0) {
    const pc = roundTo(((thisM.earned / (day / days)) / lastM.earned - 1) * 100, 0);
    pace = {
      value: `${pc > 0 ? '+' : ''}${pc}%`,
      note: `к прошлому месяцу с поправкой на ${day} ${word(day, 'день', 'дня', 'дней')} из ${days}`,
      tone: pc < PACE_RED ? 'red' : '',
    };
  }
  const rates = active(db, tutor).map((s) => s.rate || 0);
  const usual = upperMedian(rates);
  const avgPrice = r.price3.units > 0 ? roundTo(r.price3.earned / r.price3.units, 0) : 0;
  const owed = owedNow(db, tutor);
  const top = students.rows.slice(0, TOP);
  const topSum = top.reduce((t, x) => t + x.sum, 0);
  const cells = [
    {
      title: 'Средний доход в месяц',
      value: rubK(avg),
      note: six.length ? `заработано уроками, по ${six.length} ${word(six.length, 'месяцу', 'месяцам', 'месяцам')} из последних 6` : 'пока только этот месяц',
    },
    { title: 'Темп месяца', ...pace },
    { title: 'Средняя цена урока', value: rubK(avgPrice), note: `за 3 месяца${usual ? ` · обычная ставка ${rub(usual)}` : ''}` },
    {
      title: 'Не заработано из-за пропусков',
      value: rubK(r.lost),
      note: 'за 3 месяца — уважительные пропуски, которые не списывались',
      tone: r.lost ? 'red' : '',
    },
    { title: 'Должны вам сейчас', value: rubK(owed.owed), note: '', tone: owed.owed ? 'red' : '' },
    { title: 'Оплачено вперёд', value: rubK(owed.ahead), note: '' },
    {
      title: 'По расписанию на 3 месяца',
      value: rubK(r.sched.sum),
      note: `${r.sched.count} ${lw(r.sched.count)} уже стоят в расписании`,
    },
    {
      title: 'Зависимость от учеников',
      value: students.rows.length ? `${percent(topSum / Math.max(1, students.total))}%` : '—',
      note: students.rows.length
        ? `дохода дают ${students.rows.length === 1 ? 'один ученик' : `${top.length} самых крупных`}: ${top.map((x) => firstName(x.student.name)).join(', ')}`
        : '',
    },
  ];
  const low = usual ? active(db, tutor).filter((s) => s.rate > 0 && s.rate < LOW_SHARE * usual).slice(0, LOW_SHOWN) : [];
  return {
    cells,
    low: low.length ? { lead: `Ставка заметно ниже обычной (${rub(usual)}): `, students: low.map((s) => ({ student: s, text: `${s.name} — ${rub(s.rate)}` })), tail: '. Возможно, пора пересмотреть цену.' } : null,
  };
}

function load(r) {
  const avgs = r.load.map((n) => n / LOAD_WEEKS);
  const top = Math.max(0.1, ...avgs);
  const days = avgs.map((a, i) => ({ day: DOW[i], avg: a, text: roundTo(a, 1).toFixed(1).replace('.', ','), bar: percent(a / top) }));
  let freest = '';
  if (avgs.some((a) => a > 0)) {
    let k = 0;
    for (let i = 1; i < 6; i++) if (avgs[i] < avgs[k]) k = i; // Sunday is a day off, never proposed
    freest = `Самый свободный день: ${DAY_NAMES[k]}. Туда удобно ставить новых учеников.`;
  }
  return { days, freest };
}

function compute(db, today, tutor) {
  const mk = today.slice(0, 7);
  const r = lessonsPass(db, today, tutor);
  const ranges = { ...taxRanges(today) };
  for (const m of r.months) ranges[m.mk] = [`${m.mk}-01`, monthEnd(m.mk)];
  const inc = incomeIn(db, ranges);
  for (const m of r.months) {
    m.paid = inc[m.mk].total;
    m.paidCount = inc[m.mk].count;
    m.income = inc[m.mk];
  }
  const thisM = r.months[MONTHS_SHOWN - 1];
  const lastM = r.months[MONTHS_SHOWN - 2];
  const students = incomeByStudent(db, r);
  const mode = taxMode(db.teacher);
  let tax = null;
  if (mode === 'npd') tax = { mode, ...npdPanel(inc, taxBonusOf(db.teacher), today) };
  else if (mode === 'usn6') tax = { mode, ...usnPanel(inc, today) };
  return {
    subtitle: `${monthTitle(mk)} · по данным журнала`,
    figures: figures(r, thisM, { total: thisM.paid }, { total: lastM.paid, count: lastM.paidCount }),
    finance: finance(db, r, today, thisM, lastM, students, tutor),
    months: r.months,
    byStudent: students.rows,
    load: load(r),
    tax,
    expenses: expensePanel(db, today),
    hourly: realRates(db, today, tutor),
    goals: goalProgress(db, today, tutor),
  };
}

// Everything the statistics screen shows for a today (the tutor's date), computed once per state.
export function statsModel(db, today, tutor) {
  return derive(db, `stats ${today} ${tutor || ''}`, (d) => compute(d, today, tutor));
}

// The bars of the twelve-month chart, mode "money" or "lessons": [{mk, label, height (%), value
// (written above the bar, or ''), tip, current}]. Heights are relative to the largest value, at
// least 2 % for any value above 0; a month whose refunds exceed its payments has no bar.
export function chartBars(months, mode) {
  const money = mode !== 'lessons';
  const values = months.map((m) => (money ? m.paid : m.done));
  const max = Math.max(1, ...values);
  const last = months.length - 1;
  let top = 0;
  values.forEach((v, i) => {
    if (v > values[top]) top = i;
  });
  return months.map((m, i) => {
    const v = values[i];
    const label = monthLabel(m.mk);
    const shown = money ? rubShort(v) : String(v);
    const tip = `${label}: ${money ? rubK(v) : v}${money ? ` · проведено ${m.done} ${lw(m.done)}` : ` · заработано ${rubK(m.earned)}`}${i === last ? ' · месяц ещё идёт' : ''}`;
    return {
      mk: m.mk,
      label,
      height: v > 0 ? Math.max(BAR_MIN, roundTo((v / max) * 100, 1)) : 0,
      value: v !== 0 && (i === last || i === top) ? shown : '',
      tip,
      current: i === last,
    };
  });
}

// The folded table: newest month first, [month, payments, lessons done, earned].
export function chartTable(months) {
  return months.slice().reverse().map((m) => [monthTitle(m.mk), rubK(m.paid), String(m.done), rubK(m.earned)]);
}
