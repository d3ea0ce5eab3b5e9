// The quick-entry line: a student's name plus a payment («Оля заплатила 6000»), a lesson or a
// weekly series («Петя каждый вторник в 18 90 мин»), a cancellation («Маша отмена в пятницу») or
// a mark («Петя был»): what was understood, whether it can be done, and doing it.

import { stu } from '../document/lookups.js';
import { addDays, dayWord, fmtDate, toMin } from '../time/dates.js';
import { nb, lw, rub, balText, word } from '../text/words.js';
import { foldCase, hasAny } from '../text/whole-words.js';
import { round2, roundTo } from '../money/round.js';
import { balance } from '../money/balance.js';
import { recordPayment } from '../money/payments.js';
import { setState } from '../teaching/lessons.js';
import { usualSlot, newLesson } from '../teaching/series.js';
import { phraseStudent } from './who.js';
import { parseMark } from './mark.js';
import { quickDate, quickTime } from './when.js';

const SERIES_WEEKS = 8;

// Money: digits grouped by threes, or 3 to 6 digits, maybe with its sign; "6 тыс" is thousands
// even with one or two digits. Lessons, minutes and hours by their words.
const MONEY = /(?<![\d.,])(\d{1,3}(?:[ \u00a0]\d{3})+|\d{3,6}|\d{1,3}(?=\s*тыс))(?![\d.,]\d)\s*(₽|руб|р\.?|тыс)?/u;
const LESSONS = /(?<![\d.,])(\d+(?:[.,]\d+)?)\s*урок/u;
const MINUTES = /(?<!\d)(\d{2,3})\s*мин/u;
const HOURS = /(?<![\d.,])(\d(?:[.,]\d+)?)\s*час/u;

const num = (text) => Number(String(text).replace(',', '.'));

function payment(low, s) {
  const money = MONEY.exec(low);
  const lessonsAt = LESSONS.exec(low);
  if (!money && !lessonsAt) return null;
  let lessons = lessonsAt ? num(lessonsAt[1]) : 0;
  let amount = 0;
  if (money && !(lessonsAt && money.index === lessonsAt.index)) {
    amount = Number(money[1].replace(/\D/gu, '')) * (money[2] === 'тыс' ? 1000 : 1);
  }
  const rate = s ? Number(s.rate) || 0 : 0;
  if (!lessons && amount && rate) lessons = round2(amount / rate);
  if (!amount && lessons && rate) amount = roundTo(lessons * rate, 0);
  return { kind: 'pay', lessons, amount };
}

function cancellation(db, s, date, today) {
  const open = s ? db.lessons.filter((l) => l.studentId === s.id && l.status === 'planned' && l.date >= today && (!date || l.date === date)) : [];
  open.sort((a, b) => (a.date + a.time < b.date + b.time ? -1 : 1));
  return { kind: 'cancel', date, lesson: open[0] || null };
}

function lessonPlan(db, s, low, date, time, clock) {
  const t = db.teacher;
  const usual = s ? usualSlot(db, s.id, undefined, clock) : null;
  const at = time || (usual && usual.time) || t.lessonTime || '16:00';
  const day = date || (toMin(at) > toMin(clock.time) ? clock.date : addDays(clock.date, 1));
  const minutes = MINUTES.exec(low);
  const hours = HOURS.exec(low);
  const next = s && db.lessons.filter((l) => l.studentId === s.id && !l.gid && l.status === 'planned' && l.date + l.time >= clock.date + clock.time)
    .sort((a, b) => (a.date + a.time < b.date + b.time ? -1 : 1))[0];
  const dur = minutes ? Number(minutes[1]) : hours ? Math.round(num(hours[1]) * 60) : (next && next.dur) || t.dur || 60;
  return { kind: 'lesson', date: day, time: at, dur, weeks: low.includes('кажд') ? SERIES_WEEKS : 1 };
}

// → {kind: "pay" | "lesson" | "cancel" | "mark" | "", student, …the kind's values}
export function parseQuick(db, phrase, clock, tutor) {
  const p = ` ${String(phrase).replace(/\s+/gu, ' ').trim()} `;
  const low = foldCase(p);
  const student = phraseStudent(db, p, tutor);
  const date = quickDate(low, clock.date);
  const time = quickTime(low);
  let found = null;
  if (hasAny(low, ['заплат', 'оплат', 'перевел', 'скинул', 'прислал', 'внес'])) found = payment(low, student);
  if (!found && hasAny(low, ['отмен', 'не будет', 'перенос']) && !time) found = cancellation(db, student, date, clock.date);
  if (!found && (date || time)) found = lessonPlan(db, student, low, date, time, clock);
  if (!found) {
    const mark = parseMark(db, phrase, clock, tutor, student);
    if (mark.status && mark.lesson) found = { kind: 'mark', status: mark.status, lesson: mark.lesson };
  }
  return { kind: '', ...found, student };
}

const lessonsWord = (n) => `${nb(n)} ${lw(n)}`;

// The preview line under the field.
export function quickText(r, today) {
  if (!r.student) return 'Не понял, кто — начните с имени ученика';
  const name = r.student.name;
  if (r.kind === 'pay') return r.lessons > 0 ? `Оплата: ${name} — ${rub(r.amount)}, ${lessonsWord(r.lessons)}` : 'Не понял сумму';
  if (r.kind === 'lesson') {
    const series = r.weeks > 1 ? `, каждую неделю (${r.weeks} ${word(r.weeks, 'неделя', 'недели', 'недель')})` : '';
    return `Урок: ${name} — ${dayWord(r.date, today)}, ${r.time}, ${r.dur} мин${series}`;
  }
  if (r.kind === 'cancel') {
    if (r.lesson) return `Отменить урок: ${name} — ${dayWord(r.lesson.date, today)}, ${r.lesson.time} (без списания)`;
    return `У ${name} нет урока` + (r.date ? ` на ${fmtDate(r.date)}` : ' впереди');
  }
  if (r.kind === 'mark') return `Отметить урок: ${name} — ${dayWord(r.lesson.date, today)}, ${r.lesson.time}`;
  return 'Не понял, что сделать. Например: «Маша завтра 17:00» или «Петя заплатил 6000»';
}

export function quickOk(r) {
  if (!r.student) return false;
  return (r.kind === 'pay' && r.lessons > 0) || r.kind === 'lesson' || (r.kind === 'cancel' && Boolean(r.lesson)) || r.kind === 'mark';
}

// The payment understood, as the payment dialog would take it: with the method of the student's
// latest payment, else "Перевод".
export function quickPayment(db, r, today) {
  const last = db.payments.filter((p) => p.studentId === r.student.id).sort((a, b) => (a.date < b.date ? -1 : 1)).at(-1);
  return { studentId: r.student.id, lessons: r.lessons, amount: r.amount, method: last ? last.method : 'Перевод', date: today, note: '' };
}

// Does a payment (checked before with paymentProblem), a cancellation or a lesson; a mark opens
// the conduct chain instead, outside. env: {now, random, today}. → the message to show.
export function quickApply(db, r, env) {
  const s = stu(db, r.student.id);
  if (r.kind === 'pay') {
    const p = recordPayment(db, quickPayment(db, r, env.today), env);
    const bal = balText(balance(db, s));
    // the balance starts a sentence here
    return `Оплата записана: ${s.name} — ${rub(p.amount)}. ${bal[0].toUpperCase()}${bal.slice(1)}`;
  }
  if (r.kind === 'cancel') {
    const l = db.lessons.find((x) => x.id === r.lesson.id);
    setState(l, 'missed');
    return `Урок ${fmtDate(l.date)} в ${l.time} отменён без списания`;
  }
  let n = 0;
  for (let w = 0; w < r.weeks; w++) {
    const date = addDays(r.date, 7 * w);
    if (db.lessons.some((l) => l.studentId === s.id && l.date === date && l.time === r.time)) continue;
    db.lessons.push(newLesson(s, { date, time: r.time, dur: r.dur }, env));
    n++;
  }
  if (!n) return `У ${s.name} уже есть урок ${dayWord(r.date, env.today)} в ${r.time}`;
  return n > 1 ? `${s.name}: уроков в расписании — ${n}, с ${fmtDate(r.date)} в ${r.time}` : `Урок: ${s.name}, ${dayWord(r.date, env.today)} в ${r.time}`;
}
