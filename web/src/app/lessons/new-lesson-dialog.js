// The dialog for new lessons: one or a weekly series, for a student or a group, at the usual time
// of that student or group until the tutor changes date, time or length himself.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu, grp, active } from '../../core/document/lookups.js';
import { subjOf } from '../../core/money/prices.js';
import { usualSlot, slotInWeek, addLessons, addedText, REPEATS, WD_DATIVE } from '../../core/teaching/series.js';
import { weekday } from '../../core/time/dates.js';
import { travelClashes, overlapText } from '../../core/time/clashes.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast, toastsLater } from '../shell/toast.js';
import { option, value, field, refuse } from '../ui/form.js';
import { setHtml } from '../shell/dom.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { clockNow } from '../shell/tutor-time.js';
import { env } from '../shell/clock.js';
import { runCommand, provide } from '../shell/commands.js';
import { durOptions, extraSelects } from './lesson-fields.js';

const groupsOffered = () => S.db.groups.filter((g) => !g.archived);
const membersOf = (g) => g.members.filter((id) => {
  const s = stu(S.db, id);
  return s && !s.archived;
});

// "s:" + student id or "g:" + group id, as the select names them.
const studentOf = (key) => (key.startsWith('s:') ? stu(S.db, key.slice(2)) : undefined);
const usualKey = (key) => (key.startsWith('g:') ? key : key.slice(2));

function whoOptions(chosen) {
  return html`${active(S.db).map((s) => option(`s:${s.id}`, s.name, chosen))}
    ${groupsOffered().map((g) => option(`g:${g.id}`, `👥 ${g.name} (${membersOf(g).length} чел.)`, chosen))}`;
}

const hasExtras = (s) => Boolean(s && ((s.tariffs || []).length || (s.subjects || []).length));

// The slot filled in for a student or group: the usual one, or, for a week shown in the schedule,
// the one moved into that week. → {date, time, dur, usual} or null
function proposed(key, subj, week) {
  if (week) {
    const t = S.db.teacher;
    return slotInWeek(S.db, usualKey(key), subj, week, clockNow(), { time: t.lessonTime || '16:00', dur: t.dur || 60 });
  }
  const usual = usualSlot(S.db, usualKey(key), subj, clockNow());
  return usual && { date: usual.date, time: usual.time, dur: usual.dur, usual };
}

// For the chosen student or group (for a student with extra subjects, the chosen subject).
function proposedFor(box, week) {
  const key = value(box, 'who');
  const s = studentOf(key);
  const subj = s && (s.subjects || []).length ? value(box, 'subj') : undefined;
  return proposed(key, subj, week);
}

// Said only when the date is on the usual weekday: a week's busy day may move it.
const usualText = (p) => (p && p.usual && weekday(p.date) === p.usual.wd
  ? `Как обычно: по ${WD_DATIVE[p.usual.wd]} в ${p.time}, ${p.dur} мин — подставлено` : '');

function showProposed(box, p) {
  field(box, 'date').value = p.date;
  field(box, 'time').value = p.time;
  field(box, 'dur').value = String(p.dur);
  box.querySelector('.usual').textContent = usualText(p);
}

const defaultDur = (slot) => (slot && slot.dur) || S.db.teacher.dur || 60;

// date, time: given by the caller or ""; who: "s:id", "g:id" or ""; week: the Monday of the week
// the schedule shows, when opened there.
export function newLessonModal(date = '', time = '', who = '', week = '') {
  const students = active(S.db);
  if (!students.length) {
    toast('Сначала добавьте ученика');
    runCommand('student');
    return;
  }
  const key = who && (studentOf(who) || (who.startsWith('g:') && grp(S.db, who.slice(2)))) ? who : `s:${students[0].id}`;
  const s = studentOf(key);
  const slot0 = proposed(key, undefined, week);
  const fill = !date && !time && slot0;
  const d0 = fill ? slot0.date : date || S.today;
  const t0 = fill ? slot0.time : time || S.db.teacher.lessonTime || '16:00';
  modal(html`<h2>Новый урок</h2>
    <label class="field"><span>Ученик или группа</span><select class="input" name="who">${whoOptions(key)}</select></label>
    <div class="extras">${hasExtras(s) ? extraSelects(s) : ''}</div>
    <div class="form-grid three">
      <label class="field"><span>Дата</span><input class="input" type="date" name="date" value="${d0}" required></label>
      <label class="field"><span>Время</span><input class="input" type="time" name="time" step="900" value="${t0}" required></label>
      <label class="field"><span>Длительность</span><select class="input" name="dur">${durOptions(defaultDur(slot0))}</select></label>
    </div>
    <label class="field"><span>Повторять</span><select class="input" name="repeat">${REPEATS.map((r) => option(r.n, r.label, 1))}</select></label>
    <p class="hint usual" aria-live="polite">${fill ? usualText(slot0) : ''}</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="lessons-add">Добавить</button></div>`, (box) => {
    let edited = false;
    let durTyped = false;
    for (const name of ['date', 'time', 'dur']) {
      field(box, name).addEventListener('input', () => {
        edited = true;
        if (name === 'dur') durTyped = true;
        box.querySelector('.usual').textContent = '';
      });
    }
    const refill = () => {
      if (edited) return;
      const slot = proposedFor(box, week);
      if (slot) showProposed(box, slot);
      else box.querySelector('.usual').textContent = '';
    };
    field(box, 'who').addEventListener('change', () => {
      const chosen = studentOf(value(box, 'who'));
      setHtml(box.querySelector('.extras'), hasExtras(chosen) ? extraSelects(chosen) : html``);
      refill();
    });
    box.querySelector('.extras').addEventListener('change', (ev) => {
      if (ev.target.name !== 'subj') return;
      refill();
      if (durTyped) return; // a length the tutor chose stays
      // a subject has its own length: the subject's, else the usual one, else the tutor's
      const x = subjOf(studentOf(value(box, 'who')), ev.target.value);
      const slot = proposedFor(box, week);
      field(box, 'dur').value = String((x && x.dur) || defaultDur(slot));
    });
  });
}

function travelNote(sid, date) {
  const pair = travelClashes(S.db, date).find((p) => p.a.studentId === sid || p.b.studentId === sid);
  return pair ? `Между уроками в ${pair.a.time} и ${pair.b.time} — ${pair.gap} мин, а ехать ~${pair.need} мин` : '';
}

onClick('lessons-add', (el) => {
  const box = el.closest('.dialog');
  const key = value(box, 'who');
  const s = studentOf(key);
  const g = key.startsWith('g:') ? grp(S.db, key.slice(2)) : undefined;
  if (!s && !g) return;
  const who = g ? { group: g } : { student: s, tariff: value(box, 'tariff'), subj: value(box, 'subj') };
  const plan = { date: value(box, 'date'), time: value(box, 'time'), dur: Number(value(box, 'dur')) || 60, n: Number(value(box, 'repeat')) || 1 };
  if (!plan.date || !plan.time) {
    refuse(box, plan.date ? 'time' : 'date', 'Укажите дату и время');
    toast('Укажите дату и время');
    return;
  }
  if (g && !membersOf(g).length) {
    toast('В группе нет учеников');
    return;
  }
  closeModal();
  const r = change((db) => {
    const gid = g && g.id;
    return addLessons(db, gid ? { group: db.groups.find((x) => x.id === gid) } : { ...who, student: stu(db, s.id) }, plan, env());
  }, { ok: (res) => res && !res.error && addedText(who, res.added) });
  if (!r || r.error) return;
  // after "Добавлено": a travel problem on the first date, then an overlap
  toastsLater([s && travelNote(s.id, plan.date), r.overlap && overlapText(S.db, r.overlap)]);
});

provide('lesson', () => newLessonModal());
