// Changing many planned lessons at once: which lessons a choice selects, and what each action does
// to them, worked out as one plan that the dialog both previews and carries out.

import { addDays, weekday, monday, fmtDate, DOW } from './dates.js';
import { isTime } from '../document/formats.js';
import { stu, grp } from '../document/lookups.js';
import { lessonsDated, visible, sortByStart, DURS } from '../teaching/lessons.js';
import { word } from '../text/words.js';

export const SHIFTS = Object.freeze([-14, -7, -3, -2, -1, 1, 2, 3, 7, 14]);
export const BULK_ACTIONS = Object.freeze([
  ['time', 'Поставить на другое время'],
  ['weekday', 'Перенести на другой день недели'],
  ['shift', 'Сдвинуть на несколько дней'],
  ['dur', 'Поменять длительность'],
  ['delete', 'Удалить'],
]);

// The choice's defaults: every student and group, today to eight weeks on, any weekday and time.
export const bulkQuery = (today) => ({ who: '', from: today, to: addDays(today, 56), wd: '', time: '' });

// The selected records: planned, visible, of existing students, in the date range with the weekday
// (0 = Sunday) and the start time asked for; 's:id' takes the student's individual lessons only,
// 'g:id' the group's records only. By date and time.
export function bulkSelect(db, q, tutor) {
  const [kind, id] = q.who ? [q.who.slice(0, 1), q.who.slice(2)] : ['', ''];
  const wd = q.wd === '' || q.wd == null ? null : Number(q.wd);
  return sortByStart(lessonsDated(db, q.from, q.to).filter((l) => l.status === 'planned'
    && (wd === null || weekday(l.date) === wd)
    && (!q.time || l.time === q.time)
    && (kind !== 's' || (!l.gid && l.studentId === id))
    && (kind !== 'g' || l.gid === id)
    && visible(db, l, tutor)));
}

// Records of one group lesson make one slot; an individual lesson is a slot of one.
function slots(db, records) {
  const out = [];
  const byKey = new Map();
  for (const l of records) {
    const key = l.gid ? `${l.gid}\n${l.date}\n${l.time}` : l.id;
    let slot = byKey.get(key);
    if (!slot) {
      const g = l.gid ? grp(db, l.gid) : undefined;
      slot = { gid: l.gid || '', date: l.date, time: l.time, dur: l.dur || 60, name: l.gid ? (g && g.name) || 'Группа' : stu(db, l.studentId).name, records: [] };
      byKey.set(key, slot);
      out.push(slot);
    }
    slot.records.push(l.id);
  }
  return out;
}

// Where a slot goes under the action: {date, time, dur}.
function target(slot, act) {
  const to = { date: slot.date, time: slot.time, dur: slot.dur };
  if (act.kind === 'time') to.time = act.time;
  if (act.kind === 'weekday') {
    to.date = addDays(monday(slot.date), (Number(act.wd) + 6) % 7);
    if (act.time) to.time = act.time;
  }
  if (act.kind === 'shift') to.date = addDays(slot.date, Number(act.days));
  if (act.kind === 'dur') to.dur = Number(act.dur);
  return to;
}

// A weekday as 0 (Sunday) … 6, or NaN: an empty choice is no day, not Sunday.
const dayNo = (v) => (v === '' || v == null ? NaN : Number(v));

// The action's own error, or ''.
function actionError(act) {
  if (act.kind === 'time' && !isTime(act.time)) return 'Укажите новое время';
  if (act.kind === 'weekday' && !(dayNo(act.wd) >= 0 && dayNo(act.wd) <= 6)) return 'Выберите день недели';
  if (act.kind === 'weekday' && act.time && !isTime(act.time)) return 'Укажите новое время';
  if (act.kind === 'shift' && !SHIFTS.includes(Number(act.days))) return 'Выберите, на сколько дней сдвинуть';
  if (act.kind === 'dur' && !DURS.includes(Number(act.dur))) return 'Выберите длительность';
  if (!BULK_ACTIONS.some(([k]) => k === act.kind)) return 'Выберите, что сделать';
  return '';
}

// The whole change, before anything is touched: {slots (all selected, each with `to`), records,
// changes (the slots that will change), skipped (slots a move would put before today: automatic
// marking would charge them), error, kind}.
export function bulkPlan(db, q, act, today, tutor) {
  const list = slots(db, bulkSelect(db, q, tutor));
  const records = list.reduce((n, s) => n + s.records.length, 0);
  for (const s of list) s.to = target(s, act);
  const moving = ['time', 'weekday', 'shift'].includes(act.kind);
  const changes = list.filter((s) => !moving || s.to.date >= today);
  return { kind: act.kind, slots: list, records, changes, skipped: list.length - changes.length, error: actionError(act) };
}

// The preview: {head, lines, more, skipped} in the dialog's words.
export function bulkPreview(plan) {
  const n = plan.slots.length;
  if (!n) return { head: 'Под эти условия уроков нет. Учитываются только запланированные.', lines: [], more: '', skipped: '' };
  const head = `Выбрано уроков: ${n}${plan.records !== n ? ` (в группах — мест: ${plan.records})` : ''}`;
  const lines = plan.slots.slice(0, 12).map((s) => `${DOW[(weekday(s.date) + 6) % 7]}, ${fmtDate(s.date)}, ${s.time} — ${s.name}${s.gid ? ` (${s.records.length} чел.)` : ''}`);
  const more = n > 12 ? `…и ещё ${n - 12}` : '';
  const k = plan.skipped;
  const skipped = k ? `${k} ${word(k, 'урок оказался', 'урока оказались', 'уроков оказались')} бы в прошлом — ${word(k, 'его', 'их', 'их')} не трогаем` : '';
  return { head, lines, more, skipped };
}

// Carries the plan out; gives the toast: "Изменено уроков: {n}" or "Удалено уроков: {n}".
export function applyBulk(db, plan) {
  const to = new Map(plan.changes.flatMap((s) => s.records.map((id) => [id, s.to])));
  if (plan.kind === 'delete') {
    db.lessons = db.lessons.filter((l) => !to.has(l.id));
    return `Удалено уроков: ${plan.changes.length}`;
  }
  for (const l of db.lessons) {
    const t = to.get(l.id);
    if (!t) continue;
    l.date = t.date;
    l.time = t.time;
    if (plan.kind === 'dur') {
      l.dur = t.dur;
      const s = stu(db, l.studentId);
      if (!l.gid && !l.tariff && !l.subj && s && s.billing === 'hour') l.charge = t.dur / 60;
    }
    delete l.confirmed;
  }
  return `Изменено уроков: ${plan.changes.length}`;
}
