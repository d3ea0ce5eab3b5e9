// A student's pause in lessons (summer, illness): the planned lessons in the period go, the usual
// weekly slots are remembered, and towards the end the journal suggests calling the student back
// and putting the slots back into the schedule. A pause never ends by itself.

import { active } from '../document/lookups.js';
import { touch } from '../document/derived.js';
import { isDate, isTime } from '../document/formats.js';
import { addDays, fmtDate, weekday } from '../time/dates.js';
import { uid } from '../document/ids.js';
import { subjOf } from './prices.js';
import { tariffCharge } from './charge.js';
import { firstName } from '../text/words.js';
import { logEvent } from '../views/feed.js';

export const SLOTS_KEPT = 6;
export const SLOTS_FROM_PAST = 8;
export const RESTORE_WEEKS = 8;
export const NOTE_MAX = 200;
export const REMIND_DEFAULT = 7;
export const REMIND_CHOICES = Object.freeze([
  { days: 7, label: 'за неделю' },
  { days: 14, label: 'за 2 недели' },
  { days: 3, label: 'за 3 дня' },
  { days: 0, label: 'в последний день' },
]);
const WD = Object.freeze(['вс', 'пн', 'вт', 'ср', 'чт', 'пт', 'сб']);

// Whether the student is on a pause on that date: from its first to its last day. Lists, the
// card and the recurring homework all ask this one question.
export function onPause(s, date) {
  const p = s && s.pause;
  return Boolean(p) && isDate(p.from) && isDate(p.to) && p.from <= date && date <= p.to;
}

// A real calendar date: "2025-02-30" has the shape of one but is not.
const realDate = (d) => isDate(d) && addDays(d, 0) === d;

// The dialog's dates to start with: from today; to 1 September when today is in May to August,
// else 30 days on.
export function pauseDefaults(today) {
  const m = Number(today.slice(5, 7));
  return { from: today, to: m >= 5 && m <= 8 ? `${today.slice(0, 4)}-09-01` : addDays(today, 30) };
}

const byStart = (a, b) => (a.date + a.time < b.date + b.time ? -1 : a.date + a.time > b.date + b.time ? 1 : 0);
const own = (db, s) => db.lessons.filter((l) => l.studentId === s.id && !l.gid);

// The planned individual lessons the pause removes.
export function pauseLessons(db, s, from, to) {
  return own(db, s).filter((l) => l.status === 'planned' && l.date >= from && l.date <= to);
}

// The weekly slots to remember: the planned individual lessons from the start on, then the last
// 8 individual lessons before it, both by date and time; each weekday and time once, the first 6.
export function pauseSlots(db, s, from) {
  const mine = own(db, s).sort(byStart);
  const ahead = mine.filter((l) => l.status === 'planned' && l.date >= from);
  const before = mine.filter((l) => l.date < from).slice(-SLOTS_FROM_PAST);
  const out = [];
  const seen = new Set();
  for (const l of ahead.concat(before)) {
    const wd = weekday(l.date);
    const key = `${wd} ${l.time}`;
    if (seen.has(key)) continue;
    seen.add(key);
    out.push({ wd, time: l.time, dur: l.dur || 60, subj: l.subj || '' });
  }
  return out.slice(0, SLOTS_KEPT);
}

// "вт 16:00, чт 17:30"
export const slotsText = (slots) => (slots || []).map((x) => `${WD[x.wd]} ${x.time}`).join(', ');

// "Уберутся запланированные уроки: 3. …" or "В эти даты уроков нет."
export function pauseLine(db, s, from, to) {
  const n = realDate(from) && realDate(to) && from <= to ? pauseLessons(db, s, from, to).length : 0;
  return n ? `Уберутся запланированные уроки: ${n}. Групповые занятия не меняются.` : 'В эти даты уроков нет.';
}

// Why the dates cannot start a pause, or ''.
export const pauseProblem = (f) => (!realDate(f.from) || !realDate(f.to) || f.to < f.from ? 'Проверьте даты' : '');

// "Поставить на паузу": f = {from, to, remind, note}; env: {now, random}. → {error} or {text}.
export function pauseStart(db, s, f, env) {
  const problem = pauseProblem(f);
  if (problem) return { error: problem };
  const gone = new Set(pauseLessons(db, s, f.from, f.to).map((l) => l.id));
  const slots = pauseSlots(db, s, f.from);
  db.lessons = db.lessons.filter((l) => !gone.has(l.id));
  const remind = REMIND_CHOICES.some((c) => c.days === Number(f.remind)) ? Number(f.remind) : REMIND_DEFAULT;
  s.pause = { from: f.from, to: f.to, note: String(f.note || '').trim().slice(0, NOTE_MAX), slots, remind };
  const n = gone.size;
  logEvent(db, 'lesson', `${s.name}: пауза до ${fmtDate(f.to)}${n ? `, убрано уроков: ${n}` : ''}`, s.id, env);
  touch(db);
  return { text: `${s.name} на паузе до ${fmtDate(f.to)}${n ? `. Уроков убрано: ${n}` : ''}` };
}

// Puts the remembered weekly lessons back: for each slot the first date on or after `from` with
// its weekday, then one a week, `weeks` dates in all; a date on which the student already has a
// lesson at that time is skipped. Returns how many lessons were added.
export function pauseRestore(db, s, from, weeks = RESTORE_WEEKS, env) {
  const slots = (s.pause && Array.isArray(s.pause.slots) ? s.pause.slots : []).filter((x) => x && isTime(x.time));
  const taken = new Set(db.lessons.filter((l) => l.studentId === s.id).map((l) => `${l.date} ${l.time}`));
  let n = 0;
  for (const slot of slots) {
    let date = addDays(from, (((Number(slot.wd) - weekday(from)) % 7) + 7) % 7);
    const dur = Number(slot.dur) > 0 ? Number(slot.dur) : 60;
    const subject = subjOf(s, slot.subj);
    for (let w = 0; w < weeks; w++, date = addDays(date, 7)) {
      if (taken.has(`${date} ${slot.time}`)) continue;
      taken.add(`${date} ${slot.time}`);
      const l = { id: uid(env.now, env.random), studentId: s.id, date, time: slot.time, dur, status: 'planned', noshow: false, note: '', charge: tariffCharge(s, subject, dur) };
      if (subject) l.subj = subject.id;
      db.lessons.push(l);
      n++;
    }
  }
  touch(db);
  return n;
}

// The day the schedule comes back from: the pause's end when it is after today, else today.
export const pauseBackFrom = (p, today) => (p.to > today ? p.to : today);

// "Вернуть расписание (вт 16:00) с 1 сентября на 8 недель", or the note that there was none.
export function pauseEndLine(s, today) {
  const p = s.pause;
  if (!p || !p.slots || !p.slots.length) return { tick: false, text: 'Обычного расписания не было — поставьте уроки сами.' };
  return { tick: true, text: `Вернуть расписание (${slotsText(p.slots)}) с ${fmtDate(pauseBackFrom(p, today))} на ${RESTORE_WEEKS} недель` };
}

// "Снять паузу": restores the schedule when asked, removes the pause. env: {now, random, today}.
export function pauseEnd(db, s, restore, env) {
  const p = s.pause;
  if (!p) return { text: `${s.name}: пауза снята` };
  const n = restore ? pauseRestore(db, s, pauseBackFrom(p, env.today), RESTORE_WEEKS, env) : 0;
  delete s.pause;
  touch(db);
  return { text: `${s.name}: пауза снята${n ? `, уроков в расписании: ${n}` : ''}`, added: n };
}

// Active students whose pause is near its end: the end minus `remind` days is today or earlier.
export function pauseDue(db, today, tutor) {
  return active(db, tutor).filter((s) => {
    const p = s.pause;
    if (!p || !isDate(p.to)) return false;
    const remind = Number.isFinite(Number(p.remind)) ? Number(p.remind) : REMIND_DEFAULT;
    return addDays(p.to, -remind) <= today;
  });
}

// The row of "Пора позвать обратно": "пауза до 1 сентября · лето на даче · было: вт 16:00".
export function pauseDueText(s) {
  const p = s.pause;
  return `пауза до ${fmtDate(p.to)}${p.note ? ` · ${p.note}` : ''}${p.slots && p.slots.length ? ` · было: ${slotsText(p.slots)}` : ''}`;
}

// "Написать": the message that calls the student back.
export function pauseMessage(s, today) {
  const p = s.pause;
  const hello = String(s.parent || '').trim() ? 'Здравствуйте!' : `${firstName(s.name)}, здравствуйте!`;
  const when = p.to > today ? `С ${fmtDate(p.to)} продолжаем занятия.` : 'Пора продолжить занятия.';
  const slots = p.slots && p.slots.length ? ` Удобно ли прежнее время: ${slotsText(p.slots)}?` : ' Напишите, когда вам удобно.';
  return `${hello} ${when}${slots}`;
}
