// The attendance dialog of a group lesson: one row per participant with "Был", "Пропуск" and
// "Неявка", and the slot's date, time and note, which every record of the slot shares.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu, grp } from '../../core/document/lookups.js';
import { balance } from '../../core/money/balance.js';
import { units } from '../../core/money/charge.js';
import { stateOf, setState, moveLesson } from '../../core/teaching/lessons.js';
import { slotOf } from '../../core/teaching/slots.js';
import { dayWord } from '../../core/time/dates.js';
import { firstOverlap, overlapText } from '../../core/time/clashes.js';
import { nb, lw } from '../../core/text/words.js';
import { modal, closeModal } from '../shell/modal.js';
import { avatar } from '../ui/chips.js';
import { value } from '../ui/form.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { toastsLater } from '../shell/toast.js';
import { conductReady, openConduct } from './conduct-hook.js';
import { entryButtons } from './lesson-fields.js';

const TOGGLES = [['done', 'Был'], ['missed', 'Пропуск'], ['noshow', 'Неявка']];
const byName = (a, b) => stu(S.db, a.studentId).name.localeCompare(stu(S.db, b.studentId).name, 'ru');

function row(l) {
  const s = stu(S.db, l.studentId);
  const b = balance(S.db, s);
  const u = units(l);
  const st = stateOf(l);
  return html`<li class="att-row" data-lesson="${l.id}" data-state="${st}">
    ${avatar(s)}<div class="grow"><div class="att-name">${s.name}</div>
      <div class="meta">${nb(b)} ${lw(b)} на балансе · списывается ${nb(u)} ${lw(u)}</div></div>
    <div class="segmented att" role="group" aria-label="${s.name}">${TOGGLES.map(([key, label]) => html`
      <button type="button" data-to="${key}" aria-pressed="${st === key ? 'true' : 'false'}">${label}</button>`)}</div>
  </li>`;
}

const anyPlanned = (box) => [...box.querySelectorAll('.att-row')].some((r) => r.dataset.state === 'planned');
const mainLabel = (planned) => (planned ? 'Остальные были — урок проведён' : 'Сохранить отметки');

function body(first, slot) {
  const g = grp(S.db, first.gid);
  const planned = slot.some((l) => l.status === 'planned');
  return html`<h2>${g ? g.name : 'Группа'}</h2>
    <p class="meta">${(g && g.subject) || 'Групповой урок'} · ${dayWord(first.date, S.today)}, ${first.time} · ${first.dur || 60} мин · ${slot.length} чел.</p>
    ${entryButtons(first)}
    <ul class="att-list">${slot.map(row)}</ul>
    <p class="hint">Был — урок списывается. Пропуск — по уважительной причине, не списывается. Неявка — списывается.</p>
    <div class="form-grid">
      <label class="field"><span>Дата</span><input class="input" type="date" name="date" value="${first.date}" required></label>
      <label class="field"><span>Время</span><input class="input" type="time" name="time" step="900" value="${first.time}" required></label>
    </div>
    <label class="field"><span>Заметка к уроку</span><textarea class="input" name="note" rows="2" placeholder="Что прошли, что повторить">${first.note || ''}</textarea></label>
    <div class="dialog-acts">
      <button type="button" class="btn ghost danger-text" data-act="slot-delete" data-lesson="${first.id}">Удалить урок</button>
      <span class="grow"></span>
      ${planned && conductReady() ? html`<button type="button" class="btn" data-act="slot-conduct" data-lesson="${first.id}">Провести урок…</button>` : ''}
      <button type="button" class="btn" data-act="slot-save" data-lesson="${first.id}">Сохранить</button>
      <button type="button" class="btn primary" data-act="slot-mark" data-lesson="${first.id}">${mainLabel(planned)}</button>
    </div>`;
}

export function groupLessonModal(id) {
  const l = S.db.lessons.find((x) => x.id === id);
  if (!l) return;
  const slot = slotOf(S.db, l).sort(byName);
  if (!slot.length) return;
  modal(body(slot[0], slot), (box) => {
    box.querySelector('.att-list').addEventListener('click', (ev) => {
      const btn = ev.target instanceof Element ? ev.target.closest('button[data-to]') : null;
      if (!btn) return;
      const r = btn.closest('.att-row');
      // pressing the chosen one again returns the participant to the plan
      r.dataset.state = r.dataset.state === btn.dataset.to ? 'planned' : btn.dataset.to;
      for (const b of r.querySelectorAll('button[data-to]')) b.setAttribute('aria-pressed', b.dataset.to === r.dataset.state ? 'true' : 'false');
      box.querySelector('[data-act="slot-mark"]').textContent = mainLabel(anyPlanned(box));
    });
  }, { wide: true });
}

// The toggles as they stand ({lesson id → state}) and the shared fields, read before the dialog goes.
function readSlot(el) {
  const box = el.closest('.dialog');
  const states = new Map([...box.querySelectorAll('.att-row')].map((r) => [r.dataset.lesson, r.dataset.state]));
  return { states, date: value(box, 'date'), time: value(box, 'time'), note: value(box, 'note').trim() };
}

// Writes the slot: each record its state (planned ones done when plannedDone), and the shared fields.
function apply(el, plannedDone, opts) {
  const { states, date, time, note } = readSlot(el);
  closeModal();
  let overlap = null;
  const r = change((db) => {
    let done = 0;
    const moved = [];
    for (const [id, st] of states) {
      const l = db.lessons.find((x) => x.id === id);
      if (!l) continue;
      const state = st === 'planned' && plannedDone ? 'done' : st;
      setState(l, state);
      if (state === 'done') done++;
      if (moveLesson(l, date || l.date, time || l.time)) moved.push(l);
      l.note = note;
    }
    if (moved.length) overlap = firstOverlap(db, moved);
    return { done, n: states.size };
  }, opts);
  if (r && overlap) toastsLater([overlapText(S.db, overlap)]);
  return r;
}

onClick('slot-save', (el) => apply(el, false, { ok: 'Сохранено' }));

onClick('slot-mark', (el) => apply(el, true, { ok: (r) => `Групповой урок отмечен: были ${r.done} из ${r.n}`, undo: true }));

onClick('slot-conduct', (el) => {
  apply(el, false, {});
  openConduct(el.dataset.lesson, groupLessonModal);
});

onClick('slot-delete', (el) => {
  const ids = new Set(readSlot(el).states.keys());
  closeModal();
  change((db) => {
    db.lessons = db.lessons.filter((l) => !ids.has(l.id));
  }, { ok: 'Групповой урок удалён', undo: true });
});
