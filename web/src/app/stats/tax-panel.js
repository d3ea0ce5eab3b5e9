// The tax panel of "Статистика" (none for the mode "Не считать") and the dialog "Налоговый вычет".

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { taxBonusOf, readTaxBonus, BONUS_MAX } from '../../core/money/tax.js';
import { modal, closeModal } from '../shell/modal.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { value } from '../ui/form.js';
import { meter } from './bars.js';

function npd(t) {
  return html`<section class="panel tax-panel">
    <div class="panel-head"><h2>${t.title}</h2><button type="button" class="link-btn" data-act="tax-bonus">${t.bonusText}</button></div>
    <ul class="tax-rows">${t.rows.map((r) => html`<li class="tax-row"><span class="tax-month">${r.month}</span>
      <span class="meta">${r.income}</span><span class="tax-sum">${r.tax}</span><span class="meta">${r.due}</span></li>`)}</ul>
    <div class="stack-sm">
      <div class="row">${meter(t.year.share, t.year.warn ? 'warn' : '')}</div>
      <p>${t.year.text}</p>
      ${t.year.line ? html`<p class="tax-warn">${t.year.line}</p>` : ''}
    </div>
    <p class="hint">${t.footer}</p>
  </section>`;
}

function usn(t) {
  return html`<section class="panel tax-panel">
    <h2>${t.title}</h2>
    <dl class="kv-list">${t.rows.map(([label, v]) => html`<div class="kv"><dt>${label}</dt><dd>${v}</dd></div>`)}</dl>
    <p class="hint">${t.footer}</p>
  </section>`;
}

// tax: the model's tax part, or null for "Не считать".
export function taxSection(tax) {
  if (!tax) return '';
  return tax.mode === 'usn6' ? usn(tax) : npd(tax);
}

export function taxBonusModal() {
  modal(html`<h2>Налоговый вычет</h2>
    <p>Каждый самозанятый получает 10\u00a0000\u00a0₽ вычета: пока он есть, налог 3% вместо 4% и 4% вместо 6%. Остаток виден в «Мой налог» → «Прочее» → «Налоговый вычет».</p>
    <label class="field"><span>Остаток вычета, ₽</span><input class="input" name="bonus" inputmode="decimal" autocomplete="off" value="${taxBonusOf(S.db.teacher)}" aria-describedby="bonus-hint"></label>
    <p class="hint" id="bonus-hint">От 0 до ${BONUS_MAX.toLocaleString('ru-RU')}</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="tax-bonus-save">Сохранить</button></div>`);
}

onClick('tax-bonus', () => taxBonusModal());

onClick('tax-bonus-save', (el) => {
  const v = readTaxBonus(value(el.closest('.dialog'), 'bonus'));
  closeModal();
  change((db) => {
    db.teacher.taxBonus = v;
  }, { ok: 'Сохранено' });
});
