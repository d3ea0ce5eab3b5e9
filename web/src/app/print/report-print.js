// "Отчёт для родителей": a month of one student, printed for the parents.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { reportMonths, parentReport, monthName } from '../../core/print/parent-report.js';
import { stu } from '../../core/document/lookups.js';
import { onClick } from '../shell/acts.js';
import { modal, closeModal } from '../shell/modal.js';
import { option, value } from '../ui/form.js';
import { printHtml, printHead } from './print-page.js';
import { reportPdf } from './report-canvas.js';
import { downloadPdf } from './save-pdf.js';

const COMMENT_MAX = 2000;

export function reportModal(s) {
  const months = reportMonths(S.db, s, S.today);
  modal(html`<h2>Отчёт для родителей</h2>
    <p class="hint">${s.name}</p>
    <label class="field narrow"><span>Месяц</span><select class="input" name="month">${months.map((m) => option(m, monthName(m), months[0]))}</select></label>
    <label class="field"><span>Комментарий преподавателя <span class="hint">(необязательно, попадёт в отчёт)</span></span>
      <textarea class="input" name="comment" rows="4" maxlength="${COMMENT_MAX}"></textarea></label>
    <p class="hint">Откроется окно печати. Чтобы отправить отчёт в мессенджер, выберите в нём «Сохранить как PDF».</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn" data-act="report-pdf" data-student="${s.id}">Скачать PDF</button>
      <button type="button" class="btn primary" data-act="report-print" data-student="${s.id}">Печать или PDF</button></div>`);
}

const table = (head, rows) => html`<table class="print-table">
  <thead><tr>${head.map((h) => html`<th>${h}</th>`)}</tr></thead>
  <tbody>${rows.map((r) => html`<tr>${r.map((c) => html`<td>${c}</td>`)}</tr>`)}</tbody></table>`;

export function printReport(s, month, comment) {
  const r = parentReport(S.db, s, month, comment, S.today);
  return printHtml(r.docTitle, html`<article class="print-page report">
    ${printHead(r.title, r.subtitle)}
    <div class="print-figures">${r.figures.map(([v, label]) => html`<div><b>${v}</b><span>${label}</span></div>`)}</div>
    ${r.lessons.length ? html`<h2>Уроки</h2>${table(['Дата', 'Время', 'Статус', 'Что прошли'], r.lessons)}` : ''}
    ${r.homework.length ? html`<h2>Домашние задания</h2>${table(['Задание', 'Срок', 'Результат', 'Комментарий'], r.homework)}` : ''}
    ${r.tests.length ? html`<h2>Тесты</h2>${table(['Тест', 'Дата', 'Результат'], r.tests)}` : ''}
    ${r.comment ? html`<h2>Комментарий преподавателя</h2><p class="print-text">${r.comment}</p>` : ''}
    <h2>Оплата</h2>${r.pay.map((line) => html`<p>${line}</p>`)}
    <p class="foot muted">${r.foot.join(' · ')}</p>
  </article>`);
}

onClick('report-open', (el) => {
  const s = stu(S.db, el.dataset.student);
  if (s) reportModal(s);
});

onClick('report-print', (el) => {
  const s = stu(S.db, el.dataset.student);
  const box = el.closest('.dialog');
  const month = value(box, 'month');
  const comment = value(box, 'comment');
  closeModal();
  if (s) printReport(s, month, comment);
});

// The month as a one-page picture PDF, saved straight into the documents folder.
onClick('report-pdf', (el) => {
  const s = stu(S.db, el.dataset.student);
  const month = value(el.closest('.dialog'), 'month');
  if (s) downloadPdf(el, () => reportPdf(s, month));
});
