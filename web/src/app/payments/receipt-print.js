// The receipt for a payment, printed.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { receiptOf, tutorName } from '../../core/money/receipts.js';
import { onClick } from '../shell/acts.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { refuse } from '../ui/form.js';
import { change } from '../shell/persist.js';
import { printHtml, printHead } from '../print/print-page.js';

// Line breaks inside a value (the phone under the tutor's name) stay line breaks.
const lines = (text) => String(text).split('\n').map((t, i) => (i ? html`<br>${t}` : t));

export function printReceipt(id) {
  const p = S.db.payments.find((x) => x.id === id);
  if (!p) return;
  const r = receiptOf(S.db, p);
  printHtml(r.docTitle, html`<article class="print-page receipt">
    ${printHead(r.title, r.subtitle)}
    <table class="print-rows">
      ${r.rows.map(([label, value]) => html`<tr><th>${label}</th><td>${lines(value)}</td></tr>`)}
      <tr class="sum"><th>Сумма</th><td><b>${r.sum.amount}</b><br>${r.sum.words}</td></tr>
    </table>
    <p class="sign">${r.signer}</p>
    <p class="foot muted">${r.footer}</p>
  </article>`, r.fileName);
}

// A receipt is signed by the tutor: without a name known, it is asked for first and kept in the profile.
function askName(id) {
  modal(html`<h2>Кто получил оплату?</h2>
    <p>Имя печатается в квитанции как получатель оплаты. Его можно изменить в «Данные» › «Профиль».</p>
    <label class="field"><span>Ваше имя</span><input class="input" name="name" maxlength="80" autocomplete="name" placeholder="Фамилия Имя Отчество"></label>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="receipt-name" data-payment="${id}">Сохранить и напечатать</button></div>`);
}

onClick('receipt', (el) => {
  if (tutorName(S.db.teacher)) printReceipt(el.dataset.payment);
  else askName(el.dataset.payment);
});

onClick('receipt-name', (el) => {
  const box = el.closest('.dialog');
  const name = box.querySelector('[name="name"]').value.trim();
  if (!name) {
    refuse(box, 'name', 'Впишите имя для квитанции');
    toast('Впишите имя для квитанции');
    return;
  }
  closeModal();
  change((db) => {
    db.teacher.name = name;
  }, { ok: 'Имя сохранено в профиле' });
  printReceipt(el.dataset.payment);
});
