// The month's goals on "Сегодня" (and on "Статистика"): a bar for income and one for lessons, with
// what the schedule still brings, and the dialog "Цели на месяц".

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { goalProgress, goalsOf, readGoals, saveGoals } from '../../core/money/goals.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { value, refuse } from '../ui/form.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { todayBanner } from './banners.js';

// The goal bars of goalProgress, or '' without goals.
export function goalsHTML(g) {
  if (!g) return '';
  return html`<section class="panel goals-panel">
    <div class="panel-head"><h2>${g.title}</h2><button type="button" class="link-btn" data-act="goals-edit">Изменить</button></div>
    ${g.bars.map((b) => html`<div class="goal">
      <div class="goal-head"><span class="goal-label">${b.label}</span><span class="goal-text">${b.text}</span></div>
      <span class="goal-bar" aria-hidden="true"><i class="goal-ahead" style="width:${b.forecast}%"></i><i class="goal-done" style="width:${b.done}%"></i></span>
      <p class="meta">${b.line}</p></div>`)}
  </section>`;
}

todayBanner('goals', (clock) => goalsHTML(goalProgress(S.db, clock.date)));

export function goalsModal() {
  const g = goalsOf(S.db.teacher);
  modal(html`<h2>Цели на месяц</h2>
    <p>Полоса на главной покажет, сколько уже есть и успеваете ли по расписанию.</p>
    <div class="form-grid">
      <label class="field"><span>Доход за месяц, ₽</span><input class="input" name="income" inputmode="decimal" autocomplete="off" value="${g.income || ''}"></label>
      <label class="field"><span>Уроков за месяц</span><input class="input" name="lessons" inputmode="numeric" autocomplete="off" value="${g.lessons || ''}"></label>
    </div>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="goals-save">Сохранить</button></div>`);
}

onClick('goals-edit', () => goalsModal());

onClick('goals-save', (el) => {
  const box = el.closest('.dialog');
  const goals = readGoals({ income: value(box, 'income'), lessons: value(box, 'lessons') });
  if (goals.error) {
    refuse(box, goals.field, goals.error);
    toast(goals.error);
    return;
  }
  closeModal();
  change((db) => saveGoals(db, goals), { ok: 'Цели сохранены' });
});
