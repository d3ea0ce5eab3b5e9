// "Расходы и чистыми" on the statistics screen: the month's income, expenses, estimated tax and
// what remains; the expenses by category and one by one; six months in a table.

import { html } from '../../core/text/html.js';
import { expenseDelete } from '../../core/money/expenses.js';
import { fmtDate } from '../../core/time/dates.js';
import { rubK } from '../../core/text/words.js';
import { kop } from '../../core/money/exact.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import '../payments/expense-dialog.js';

const kv = (label, v, cls = '') => html`<div class="kv${cls ? ` ${cls}` : ''}"><dt>${label}</dt><dd>${v}</dd></div>`;

// p: expensePanel of the month.
export function expenseSection(p) {
  return html`<section class="panel exp-panel">
    <div class="panel-head"><h2>Расходы и чистыми</h2><button type="button" class="btn sm" data-act="expense-new">+ Расход</button></div>
    <dl class="kv-list">
      ${kv('Получено за месяц', rubK(p.inc))}
      ${kv('Расходы', `${p.exp ? '−' : ''}${rubK(p.exp)}`)}
      ${p.tax ? kv('Налог (оценка)', `−${rubK(p.tax)}`) : ''}
      ${kv('Остаётся', html`<b>${rubK(p.net)}</b>`, 'exp-net')}
    </dl>
    ${p.list.length ? html`<p class="meta">${p.cats.map((c) => `${c.label} — ${rubK(c.sum)}`).join(' · ')}</p>
      <details class="st-fold"><summary>Расходы за месяц (${p.list.length})</summary>
        <ul class="st-rows">${p.list.map((x) => html`<li class="exp-row">
          <span class="exp-what">${x.label}${x.e.note ? ` · ${x.e.note}` : ''}</span><span class="meta">${fmtDate(x.e.date)}</span>
          <span class="st-num">${rubK(kop(x.e.amount))}</span>
          <button type="button" class="btn sm ghost" data-act="expense-delete" data-id="${x.e.id}" aria-label="Удалить расход" title="Удалить">✕</button></li>`)}</ul>
      </details>`
      : html`<p class="hint">Записывайте аренду, учебники, рекламу — журнал покажет, сколько остаётся после расходов и налога.</p>`}
    <details class="st-fold"><summary>По месяцам</summary>
      <div class="table-wrap"><table class="hist st-table">
        <thead><tr><th>Месяц</th><th class="num">Получено</th><th class="num">Расходы</th><th class="num">Налог</th><th class="num">Чистыми</th></tr></thead>
        <tbody>${p.months.map((m) => html`<tr><td>${m.label}</td><td class="num">${rubK(m.inc)}</td><td class="num">${rubK(m.exp)}</td><td class="num">${rubK(m.tax)}</td><td class="num">${rubK(m.net)}</td></tr>`)}</tbody>
      </table></div></details>
  </section>`;
}

onClick('expense-delete', (el) => {
  const id = el.dataset.id;
  change((db) => expenseDelete(db, id), { ok: 'Расход удалён', undo: 'Расход возвращён' });
});
