// The payment QR code for a student: the parent scans it in a bank application and the
// recipient, account and sum fill themselves in. Also the invoice with the same code, printed.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { payCheck, cleanRequisites } from '../../core/money/requisites.js';
import { payString } from '../../core/money/gostqr.js';
import { qrSvg } from '../../core/money/qr.js';
import { qrDefaults, qrCaption, qrFileName } from '../../core/money/payqr.js';
import { fullDate, dotDate } from '../../core/time/dates.js';
import { phoneShown } from '../../core/text/phone.js';
import { rubWords } from '../../core/money/rubwords.js';
import { rub } from '../../core/text/words.js';
import { roundTo } from '../../core/money/round.js';
import { modal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { value, field } from '../ui/form.js';
import { setHtml } from '../shell/dom.js';
import { onClick } from '../shell/acts.js';
import { nat, errText } from '../shell/nat.js';
import { qrCanvas, qrPng } from './qr-image.js';
import { printHtml, printHead } from '../print/print-page.js';
import { payDetailsModal } from './requisites-dialog.js';

const pay = () => cleanRequisites(S.db.teacher.pay);
const sumOf = (box) => Math.max(0, roundTo(Number(value(box, 'sum')) || 0, 0));

function noRequisites() {
  modal(html`<h2>QR-код для оплаты</h2>
    <p>Родитель сканирует код в приложении своего банка — получатель, счёт и сумма заполняются сами. Комиссии и договор с банком не нужны: это обычный перевод по реквизитам.</p>
    <p>Сначала один раз укажите свои реквизиты.</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button>
      <button type="button" class="btn primary" data-act="pay-details">Указать реквизиты</button></div>`);
}

function drawCode(box) {
  const text = payString(pay(), { sum: sumOf(box), purpose: value(box, 'purpose') });
  setHtml(box.querySelector('.qr-box'), qrSvg(text, 220) || html`<p class="hint">Назначение слишком длинное для QR-кода</p>`);
}

export function payQrModal(sid) {
  const s = stu(S.db, sid);
  if (!s) return;
  if (!payCheck(S.db.teacher.pay).ok) {
    noRequisites();
    return;
  }
  const d = qrDefaults(S.db, s, S.today);
  const rate = s.rate || 0;
  const p = pay();
  modal(html`<h2>QR для оплаты: ${s.name}</h2>
    <div class="qr-layout">
      <div class="qr-box"></div>
      <div class="grow stack-sm">
        <label class="field"><span>Сумма, ₽</span><input class="input" type="number" name="sum" min="0" step="1" value="${d.sum}"></label>
        <div class="row">
          <button type="button" class="btn sm" data-qr-sum="${4 * rate}">4 урока — ${rub(4 * rate)}</button>
          <button type="button" class="btn sm" data-qr-sum="${8 * rate}">8 уроков — ${rub(8 * rate)}</button>
        </div>
        <label class="field"><span>Назначение платежа</span><textarea class="input" name="purpose" rows="3">${d.purpose}</textarea></label>
        <p class="hint">Получатель: ${p.name}, ${p.bank}</p>
      </div>
    </div>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Закрыть</button>
      <span class="grow"></span>
      <button type="button" class="btn" data-act="qr-invoice" data-student="${s.id}">Счёт на печать</button>
      <button type="button" class="btn" data-act="qr-copy" data-student="${s.id}">Копировать картинку</button>
      <button type="button" class="btn primary" data-act="qr-save" data-student="${s.id}">Сохранить картинку</button>
    </div>`, (box) => {
    drawCode(box);
    for (const name of ['sum', 'purpose']) field(box, name).addEventListener('input', () => drawCode(box));
    for (const btn of box.querySelectorAll('[data-qr-sum]')) {
      btn.addEventListener('click', () => {
        field(box, 'sum').value = btn.dataset.qrSum;
        drawCode(box);
      });
    }
  }, { wide: true });
}

// What the open dialog shows: the text in the code, the sum, the purpose and the student.
function shown(el) {
  const box = el.closest('.dialog');
  const s = stu(S.db, el.dataset.student);
  const sum = sumOf(box);
  const purpose = value(box, 'purpose');
  return { s, sum, purpose, text: payString(pay(), { sum, purpose }) };
}

export function printInvoice(s, { sum, purpose }) {
  const p = pay();
  const t = S.db.teacher;
  const text = payString(p, { sum, purpose });
  printHtml(`Счёт ${s.name} ${S.today}`, html`<article class="print-page invoice">
    ${printHead('Счёт на оплату занятий', `${s.name} · ${fullDate(S.today)}`)}
    <div class="invoice-qr">${qrSvg(text, 190)}<p>Сканируйте в приложении банка</p></div>
    <table class="print-rows">
      <tr><th>Получатель</th><td>${p.name}${p.inn ? `, ИНН ${p.inn}` : ''}</td></tr>
      <tr><th>Счёт</th><td>${p.acc}</td></tr>
      <tr><th>Банк</th><td>${p.bank}<br>БИК ${p.bic}, корр. счёт ${p.corr}</td></tr>
      <tr><th>Назначение</th><td>${purpose}</td></tr>
      <tr class="sum"><th>Сумма</th><td><b>${rub(sum)}</b><br>${rubWords(sum)} 00 копеек</td></tr>
    </table>
    <p class="foot muted">${[t.name, phoneShown(t.phone)].filter(Boolean).join(' · ')}</p>
  </article>`, `Счёт — ${s.name} — ${dotDate(S.today)}`);
}

onClick('pay-qr', (el) => payQrModal(el.dataset.student));

onClick('qr-invoice', (el) => {
  const { s, sum, purpose } = shown(el);
  printInvoice(s, { sum, purpose });
});

const pngOf = ({ s, sum, text }) => qrPng(text, qrCaption(sum, s.name));

onClick('qr-save', async (el) => {
  const x = shown(el);
  try {
    const b64 = pngOf(x).replace(/^data:image\/png;base64,/, '');
    await nat('nativeExportB64', qrFileName(x.s.name, S.today), b64);
    toast('Картинка сохранена: Документы › Урокодел');
  } catch (e) {
    toast(errText(e));
  }
});

onClick('qr-copy', async (el) => {
  const x = shown(el);
  try {
    const canvas = qrCanvas(x.text, qrCaption(x.sum, x.s.name));
    const blob = await new Promise((res, rej) => canvas.toBlob((b) => (b ? res(b) : rej(new Error('no picture'))), 'image/png'));
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
    toast('Картинка скопирована — вставьте её в чат (Ctrl+V)');
  } catch {
    toast('Скопировать картинку не получилось — сохраните её файлом');
  }
});
