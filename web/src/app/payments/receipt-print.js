// The receipt for a payment, printed.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { receiptOf } from '../../core/money/receipts.js';
import { onClick } from '../shell/acts.js';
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
  </article>`);
}

onClick('receipt', (el) => printReceipt(el.dataset.payment));
