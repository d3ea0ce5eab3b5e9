// Summaries built on balances and charges: a student's month, the real earnings per hour, and the
// tutor's weekly message.

import { stu, active } from '../document/lookups.js';
import { charged, lessonRub } from './charge.js';
import { balance, activeU } from './balance.js';
import { collapseSlots } from '../teaching/slots.js';
import { lessonsDated } from '../teaching/lessons.js';
import { addDays, weekday, fmtDate, monthKey } from '../time/dates.js';
import { iso, wallToUtc } from '../time/zones.js';
import { roundTo } from './round.js';
import { lw, rubK } from '../text/words.js';
import { kop, priceKop } from './exact.js';
import { packSoon } from './packs.js';

// Counts for a monthly summary of one student; mk = YYYY-MM, today = the tutor's date.
export function monthStats(db, sid, mk, today) {
  const ls = db.lessons.filter((l) => l.studentId === sid && monthKey(l.date) === mk);
  const hw = db.homework.filter((h) => h.studentId === sid && monthKey(h.due) === mk);
  const grades = hw.filter((h) => /^\d$/.test(h.grade || '')).map((h) => +h.grade);
  const tests = [];
  for (const t of db.tests) {
    for (const r of t.results || []) {
      if (r.studentId === sid && typeof r.date === 'string' && monthKey(r.date) === mk) tests.push(`${t.title}: ${r.score} из ${r.total}`);
    }
  }
  return {
    done: ls.filter((l) => l.status === 'done').length,
    missed: ls.filter((l) => l.status === 'missed').length,
    planned: ls.filter((l) => l.status === 'planned' && l.date >= today).length,
    hwAll: hw.length,
    hwDone: hw.filter((h) => h.status !== 'assigned').length,
    avg: grades.length ? grades.reduce((a, b) => a + b, 0) / grades.length : null,
    tests,
  };
}

const minutesOf = (l) => l.dur || 60;

// Kopecks for so many minutes → kopecks an hour, to whole roubles.
const perHour = (k, minutes) => roundTo((k / minutes) * 60, -2);

// Real earnings per hour over the last three months, with preparation and travel counted:
// {rows: [{student, lessons, nominal, hour, low}], middle, lead, note}; money per hour in kopecks,
// rounded to whole roubles.
export function realRates(db, today, tutor) {
  const from = addDays(today, -91);
  // the period's charged lessons by student, in one pass
  const by = new Map();
  for (const l of lessonsDated(db, from, today)) {
    if (!charged(l)) continue;
    const list = by.get(l.studentId);
    if (list) list.push(l);
    else by.set(l.studentId, [l]);
  }
  const rows = [];
  for (const s of active(db, tutor)) {
    const L = by.get(s.id);
    if (!L) continue;
    let money = 0;
    let minutes = 0;
    let booked = 0;
    for (const l of L) {
      money += lessonRub(db, l);
      booked += minutesOf(l);
      if (l.status === 'done') minutes += minutesOf(l) + (s.prep || 0) + (s.place === 'home' ? 2 * (s.travel || 0) : 0);
    }
    if (!minutes) continue;
    rows.push({ student: s, lessons: L.length, nominal: perHour(money, booked), hour: perHour(money, minutes), low: false });
  }
  rows.sort((a, b) => b.hour - a.hour);
  const middle = rows.length ? rows[Math.floor(rows.length / 2)].hour : 0;
  let note = '';
  if (rows.length >= 3) {
    for (const r of rows) r.low = r.hour < 0.8 * middle;
    const low = rows.filter((r) => r.low);
    if (low.length) {
      note = `Заметно ниже остальных (середина — ${rubK(middle)}/ч): ${low.map((r) => r.student.name).join(', ')}. Возможно, пора поднять цену или сократить дорогу — «Ученики» → «Цены».`;
    }
  }
  const counted = active(db, tutor).some((s) => s.prep || s.travel);
  const lead = `Деньги за проведённые уроки ÷ время: урок${counted ? ', подготовка и дорога' : ''}.`
    + (counted ? '' : ' Укажите в карточке ученика «Подготовка к уроку, мин» — и ставка станет честной.');
  return { rows, middle, lead, note };
}

// The tutor's weekly message for the week that ends on the Sunday of `now` (or the next one), in
// the tutor's zone tz: {id, due, text}. packNames: students whose pack ends within a week (by
// default those of the journal's packs).
export function weeklyText(db, now, tz, packNames) {
  const day = iso(now, tz);
  const ending = packNames || packSoon(db, day).map((x) => x.s.name);
  const sunday = addDays(day, (7 - weekday(day)) % 7);
  const mon = addDays(sunday, -6);
  const known = (l) => Boolean(stu(db, l.studentId));
  const week = db.lessons.filter((l) => l.date >= mon && l.date <= sunday && known(l));
  const done = week.filter((l) => l.status === 'done');
  const missed = week.filter((l) => l.status === 'missed').length;
  let earned = 0;
  for (const l of done) earned += lessonRub(db, l);
  let received = 0;
  for (const p of db.payments) if (p.date >= mon && p.date <= sunday && p.amount > 0) received += kop(p.amount);

  const parts = [`📊 Итоги недели ${fmtDate(mon)} — ${fmtDate(sunday)}`];
  parts.push(`Проведено уроков: ${collapseSlots(done).length}${missed ? `, пропусков: ${missed}` : ''}. Заработано ${rubK(earned)}, получено ${rubK(received)}.`);
  const debtors = activeU(db).filter((s) => balance(db, s) < 0);
  if (debtors.length) {
    parts.push(`Должны: ${debtors.slice(0, 8).map((s) => `${s.name} — ${rubK(priceKop(-balance(db, s), s.rate))}`).join('; ')}.`);
  }
  if (ending.length) parts.push(`Абонемент заканчивается: ${ending.join(', ')}.`);
  const next = collapseSlots(db.lessons.filter((l) => l.status === 'planned' && l.date > sunday && l.date <= addDays(sunday, 7) && known(l)));
  if (next.length) {
    let minutes = 0;
    for (const l of next) minutes += minutesOf(l);
    const hours = String(roundTo(minutes / 6, 0) / 10).replace('.', ',');
    parts.push(`На следующей неделе: ${next.length} ${lw(next.length)}, ${hours} ч.`);
  } else {
    parts.push('На следующей неделе уроков пока нет.');
  }
  return { id: `tw:${sunday}`, due: wallToUtc(sunday, '19:00', tz), text: parts.join('\n\n') };
}
