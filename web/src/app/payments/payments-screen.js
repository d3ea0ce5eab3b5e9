// "Оплаты": the month's money at a glance, who owes and whose paid lessons run out, the month's
// payments with their receipts, and the table for the tax service.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { MON_N, fmtDate } from '../../core/time/dates.js';
import { monthPayments, monthMoney, debtors, dueToPay, deletePayment, MON_P } from '../../core/money/payments.js';
import { taxCsv, taxCsvName } from '../../core/money/taxcsv.js';
import { famNote } from '../../core/money/balance.js';
import { receivedNote } from '../../core/money/tax-hint.js';
import { nb, rub, rubK, word } from '../../core/text/words.js';
import { header } from '../ui/screen-header.js';
import { icon } from '../shell/icons.js';
import { avatar, balChip } from '../ui/chips.js';
import { toast } from '../shell/toast.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { nat, errText } from '../shell/nat.js';
import { render } from '../shell/render.js';
import { fitTables } from '../ui/fit-table.js';
import { screen } from '../shell/screens.js';
import './payment-dialog.js';
import './receipt-print.js';

function shiftMonth(mk, n) {
  const d = new Date(Date.UTC(Number(mk.slice(0, 4)), Number(mk.slice(5, 7)) - 1 + n, 1));
  return d.toISOString().slice(0, 7);
}

const monthIndex = (mk) => Number(mk.slice(5, 7)) - 1;

// sum: kopecks
function tile(title, sum, meta, tone) {
  return html`<div class="tile-money${tone ? ` tone-${tone}` : ''}"><div class="tile-title">${title}</div><div class="tile-sum">${rubK(sum)}</div><div class="meta">${meta}</div></div>`;
}

function tiles(month) {
  const m = monthMoney(S.db, month);
  const prep = MON_P[monthIndex(month)];
  return html`<div class="money-tiles">
    ${tile('Получено', m.received, receivedNote(prep, m.received, S.db.teacher.tax))}
    ${tile('Заработано', m.earned, `стоимость проведённых в ${prep} уроков`)}
    ${tile('Должны вам', m.owed, m.owing ? `сейчас, ${m.owing} ${word(m.owing, 'ученик', 'ученика', 'учеников')}: уроки проведены, не оплачены` : 'сейчас долгов нет', m.owing ? 'red' : '')}
    ${tile('Оплачено вперёд', m.ahead, 'сейчас: деньги за уроки, которые ещё будут')}
  </div>`;
}

// "Напомнить" opens the message dialog on its payment reminder (template 1).
const studentRow = (s) => html`<li class="person-row">${avatar(s)}<span class="grow person-who">${s.name}<span class="fam-note">${famNote(S.db, s)}</span></span>${balChip(s)}
  <button type="button" class="btn sm" data-act="msg-open" data-student="${s.id}" data-tpl="1">Напомнить</button>
  <button type="button" class="btn sm" data-act="pay-new" data-student="${s.id}">Оплата</button></li>`;

function lists() {
  const owe = debtors(S.db);
  const due = dueToPay(S.db);
  const total = owe.reduce((t, x) => t + x.rub, 0);
  return html`${owe.length ? html`<section class="panel">
      <h2>Должны вам <span class="chip tone-red">${rubK(total)}</span></h2>
      <p class="muted">Уроки проведены, но не оплачены.</p>
      <ul class="person-list">${owe.map((x) => studentRow(x.s))}</ul></section>` : ''}
    ${due.length ? html`<section class="panel">
      <h2>Пора оплатить <span class="chip">${due.length}</span></h2>
      <p class="muted">Оплаченные уроки закончились или остался последний.</p>
      <ul class="person-list">${due.map(studentRow)}</ul></section>` : ''}`;
}

function table(list) {
  if (!list.length) return html`<p class="muted">В этом месяце оплат нет.</p>`;
  return html`<div class="table-wrap"><table class="hist pay-table fit">
    <thead><tr><th>Дата</th><th>Ученик</th><th>Способ</th><th class="num">Уроков</th><th class="num">Сумма</th><th></th></tr></thead>
    <tbody>${list.map((p) => html`<tr>
      <td class="when">${fmtDate(p.date)}</td>
      <td class="who">${stu(S.db, p.studentId).name}<span class="fam-note">${famNote(S.db, stu(S.db, p.studentId))}</span>${p.note ? html`<div class="meta">${p.note}</div>` : ''}</td>
      <td class="how">${p.method}</td>
      <td class="num count">${nb(p.lessons)}</td>
      <td class="num sum">${rub(p.amount)}</td>
      <td class="act"><button type="button" class="btn sm" data-act="receipt" data-payment="${p.id}">Квитанция</button>
        <button type="button" class="btn sm ghost danger-text" data-act="pay-delete" data-payment="${p.id}">Удалить</button></td>
    </tr>`)}</tbody></table></div>`;
}

function draw() {
  const month = S.payMonth;
  const list = monthPayments(S.db, month);
  const actions = html`
    <button type="button" class="btn" data-act="pay-month" data-step="-1" aria-label="Предыдущий месяц">←</button>
    <button type="button" class="btn" data-act="pay-month" data-step="0">Этот месяц</button>
    <button type="button" class="btn" data-act="pay-month" data-step="1" aria-label="Следующий месяц">→</button>
    <button type="button" class="btn primary" data-act="pay-new">+ Оплата</button>`;
  return html`${header('Оплаты', `${MON_N[monthIndex(month)]} ${month.slice(0, 4)}`, actions)}
    <div class="stack">
      ${tiles(month)}
      ${lists()}
      <section class="panel">
        <h2>${icon('payments')}Платежи за месяц</h2>
        ${table(list)}
        <div class="row"><button type="button" class="btn" data-act="pay-csv">${icon('download')}Скачать для «Мой налог» (CSV)</button></div>
      </section>
    </div>`;
}

screen('payments', { draw, after: fitTables });

onClick('pay-month', (el) => {
  const step = Number(el.dataset.step);
  S.payMonth = step ? shiftMonth(S.payMonth, step) : S.today.slice(0, 7);
  render();
});

onClick('pay-delete', (el) => {
  const id = el.dataset.payment;
  change((db) => deletePayment(db, id), { ok: 'Оплата удалена, баланс пересчитан', undo: 'Оплата возвращена' });
});

onClick('pay-csv', async () => {
  const month = S.payMonth;
  const text = taxCsv(monthPayments(S.db, month), (id) => stu(S.db, id).name);
  try {
    await nat('nativeExport', taxCsvName(month), text);
    toast('Таблица сохранена: Документы › Урокодел');
  } catch (e) {
    toast(errText(e));
  }
});
