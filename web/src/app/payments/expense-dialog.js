// "Расход": a sum, a date, what it was for and a note; once, or every month for a year.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { EXP_CATS } from '../../core/document/schema.js';
import { NOTE_MAX, expenseProblem, expenseAdd } from '../../core/money/expenses.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { option, value, field, refuse } from '../ui/form.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';

export function expenseModal() {
  modal(html`<h2>Расход</h2>
    <div class="form-grid">
      <label class="field"><span>Сумма, ₽</span><input class="input" name="amount" inputmode="decimal" autocomplete="off"></label>
      <label class="field"><span>Дата</span><input class="input" type="date" name="date" value="${S.today}"></label>
    </div>
    <label class="field"><span>На что</span><select class="input" name="cat">${EXP_CATS.map((c) => option(c.key, c.label, 'rent'))}</select></label>
    <label class="field"><span>Заметка</span><input class="input" name="note" maxlength="${NOTE_MAX}" placeholder="Например: сборник ОГЭ 2027"></label>
    <label class="check-row"><input type="checkbox" name="monthly"> Каждый месяц (подписки, аренда) — на 12 месяцев вперёд</label>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="expense-save">Записать</button></div>`);
}

onClick('expense-new', () => expenseModal());

onClick('expense-save', (el) => {
  const box = el.closest('.dialog');
  const f = { amount: value(box, 'amount'), date: value(box, 'date'), cat: value(box, 'cat'), note: value(box, 'note'), monthly: field(box, 'monthly').checked };
  const problem = expenseProblem(f);
  if (problem) {
    refuse(box, problem.field, problem.error);
    toast(problem.error);
    return;
  }
  closeModal();
  change((db) => expenseAdd(db, f, env()), { ok: (r) => r && r.text });
});
