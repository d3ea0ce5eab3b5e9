// The tutor's bank requisites for payment by QR code: the dialog and the data screen's panel.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { PAY_FIELDS, payCheck, cleanRequisites, parseRequisites, requisitesLine } from '../../core/money/requisites.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { icon } from '../shell/icons.js';
import { field, refuse } from '../ui/form.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';

export function payDetailsModal() {
  const t = S.db.teacher;
  const p = cleanRequisites(t.pay);
  // the name and taxpayer number the profile already has
  if (!p.name) p.name = t.name || '';
  if (!p.inn) p.inn = t.inn || '';
  modal(html`<h2>Реквизиты для оплаты по QR-коду</h2>
    <label class="field"><span>Вставить реквизиты целиком</span>
      <textarea class="input" name="paste" rows="3" placeholder="Скопируйте реквизиты из приложения банка и вставьте сюда"></textarea></label>
    ${PAY_FIELDS.map((f) => html`<label class="field"><span>${f.label}</span>
      <input class="input" name="${f.key}" value="${p[f.key]}"${f.digits ? html` inputmode="numeric"` : ''}></label>`)}
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="pay-details-save">Сохранить</button></div>`, (box) => {
    field(box, 'paste').addEventListener('input', (ev) => {
      for (const [k, v] of Object.entries(parseRequisites(ev.target.value))) field(box, k).value = v;
    });
  }, { wide: true });
}

onClick('pay-details', () => payDetailsModal());

onClick('pay-details-save', (el) => {
  const box = el.closest('.dialog');
  const raw = Object.fromEntries(PAY_FIELDS.map((f) => [f.key, field(box, f.key).value]));
  const { ok, errors } = payCheck(raw);
  if (!ok) {
    for (const f of [...PAY_FIELDS].reverse()) if (errors[f.key]) refuse(box, f.key, errors[f.key]);
    toast('Проверьте выделенные поля');
    return;
  }
  closeModal();
  change((db) => {
    db.teacher.pay = cleanRequisites(raw);
  }, { ok: 'Реквизиты сохранены' });
});

export function requisitesPanel() {
  const line = requisitesLine(S.db.teacher.pay);
  return html`<section class="panel">
    <h2>${icon('payments')}Оплата по QR-коду</h2>
    <p>${line || 'Реквизиты не указаны.'}</p>
    <div class="row"><button type="button" class="btn" data-act="pay-details">${line ? 'Изменить реквизиты' : 'Указать реквизиты'}</button></div>
  </section>`;
}
