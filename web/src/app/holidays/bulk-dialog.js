// "Изменить несколько уроков": a choice of planned lessons, what to do with them, and a preview
// drawn from the very plan that the main button carries out.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active } from '../../core/document/lookups.js';
import { DURS } from '../../core/teaching/lessons.js';
import { SHIFTS, BULK_ACTIONS, bulkQuery, bulkPlan, bulkPreview, applyBulk } from '../../core/time/bulk.js';
import { modal, closeModal } from '../shell/modal.js';
import { setHtml } from '../shell/dom.js';
import { toast } from '../shell/toast.js';
import { option, value, field, refuse } from '../ui/form.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { drawWithEveryScreen } from '../shell/render.js';
import { env } from '../shell/clock.js';

// Monday first, as weeks are shown; values as dates count them (0 = Sunday).
const WEEKDAYS = [[1, 'Понедельник'], [2, 'Вторник'], [3, 'Среда'], [4, 'Четверг'], [5, 'Пятница'], [6, 'Суббота'], [0, 'Воскресенье']];
const shiftLabel = (n) => `${n > 0 ? '+' : '−'}${Math.abs(n)} дн.`;

const query = (box) => ({ who: value(box, 'who'), from: value(box, 'from'), to: value(box, 'to'), wd: value(box, 'wd'), time: value(box, 'time') });
const action = (box) => ({ kind: value(box, 'kind'), time: value(box, 'newTime'), wd: value(box, 'newWd'), days: Number(value(box, 'days')), dur: Number(value(box, 'dur')) });
const planOf = (box) => bulkPlan(S.db, query(box), action(box), env().today);

function preview(plan) {
  const p = bulkPreview(plan);
  return html`<p class="bulk-head">${p.head}</p>
    ${p.lines.length ? html`<ul class="bulk-lines">${p.lines.map((t) => html`<li>${t}</li>`)}</ul>` : ''}
    ${p.more ? html`<p class="meta">${p.more}</p>` : ''}
    ${p.skipped ? html`<p class="bulk-skipped">${p.skipped}</p>` : ''}`;
}

// Only the fields of the chosen action are shown.
const SHOWN = { newTime: ['time', 'weekday'], newWd: ['weekday'], days: ['shift'], dur: ['dur'] };

function refresh(box) {
  const kind = value(box, 'kind');
  for (const [name, kinds] of Object.entries(SHOWN)) field(box, name).closest('.field').hidden = !kinds.includes(kind);
  setHtml(box.querySelector('.bulk-preview'), preview(planOf(box)));
  const go = box.querySelector('[data-act="bulk-apply"]');
  go.textContent = kind === 'delete' ? 'Удалить' : 'Применить';
  go.classList.toggle('danger', kind === 'delete');
}

let shown = null;

// An undo or a sync while the dialog is open shows in its preview.
drawWithEveryScreen(() => {
  if (shown && shown.isConnected) refresh(shown);
});

// preset: {who ('s:id' or 'g:id'), from, to}, any of them.
export function bulkModal(preset = {}) {
  const q = { ...bulkQuery(S.today), ...preset };
  const students = active(S.db);
  const groups = S.db.groups.filter((g) => !g.archived);
  const plan = bulkPlan(S.db, q, { kind: 'time', time: '' }, S.today);
  shown = modal(html`<h2>Изменить несколько уроков</h2>
    <div class="form-grid">
      <label class="field"><span>Чьи уроки</span><select class="input" name="who">
        ${option('', 'Все ученики и группы', q.who)}
        ${students.length ? html`<optgroup label="Ученик">${students.map((s) => option(`s:${s.id}`, s.name, q.who))}</optgroup>` : ''}
        ${groups.length ? html`<optgroup label="Группа">${groups.map((g) => option(`g:${g.id}`, g.name, q.who))}</optgroup>` : ''}
      </select></label>
      <label class="field"><span>День недели</span><select class="input" name="wd">${option('', 'Любой', q.wd)}${WEEKDAYS.map(([n, t]) => option(n, t, q.wd))}</select></label>
      <label class="field"><span>С</span><input class="input" type="date" name="from" value="${q.from}"></label>
      <label class="field"><span>По</span><input class="input" type="date" name="to" value="${q.to}"></label>
      <label class="field"><span>Время урока</span><input class="input" type="time" name="time" value="${q.time}"></label>
    </div>
    <div class="bulk-preview" aria-live="polite">${preview(plan)}</div>
    <div class="form-grid bulk-do">
      <label class="field"><span>Что сделать</span><select class="input" name="kind">${BULK_ACTIONS.map(([k, t]) => option(k, t, 'time'))}</select></label>
      <label class="field"><span>Новое время</span><input class="input" type="time" name="newTime"></label>
      <label class="field" hidden><span>День недели</span><select class="input" name="newWd">${WEEKDAYS.map(([n, t]) => option(n, t, 1))}</select></label>
      <label class="field" hidden><span>На сколько дней</span><select class="input" name="days">${SHIFTS.map((n) => option(n, shiftLabel(n), 7))}</select></label>
      <label class="field" hidden><span>Длительность</span><select class="input" name="dur">${DURS.map((n) => option(n, `${n} мин`, S.db.teacher.dur || 60))}</select></label>
    </div>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="bulk-apply">Применить</button></div>`, (box) => {
    box.addEventListener('input', () => refresh(box));
    box.addEventListener('change', () => refresh(box));
    refresh(box);
  }, { wide: true });
}

onClick('bulk-open', () => bulkModal());

onClick('bulk-apply', (el) => {
  const box = el.closest('.dialog');
  const plan = planOf(box);
  if (plan.error) {
    if (plan.kind === 'time' || plan.kind === 'weekday') refuse(box, 'newTime', plan.error);
    else toast(plan.error);
    return;
  }
  if (!plan.changes.length) {
    toast(plan.slots.length ? 'Все выбранные уроки оказались бы в прошлом — ничего не изменено' : 'Под эти условия уроков нет');
    return;
  }
  closeModal();
  change((db) => applyBulk(db, plan), { ok: (text) => text, undo: 'Изменения отменены' });
});
