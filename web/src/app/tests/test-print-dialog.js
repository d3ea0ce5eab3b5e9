// "Печать теста": the test on paper for the lesson, with the tutor's answer sheet after it.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { testSheet } from '../../core/print/test-sheet.js';
import { onClick } from '../shell/acts.js';
import { modal, closeModal } from '../shell/modal.js';
import { printHtml, printHead } from '../print/print-page.js';

export function printTestModal(test) {
  modal(html`<h2>Печать теста</h2>
    <p class="hint">${test.title}</p>
    <label class="check-row"><input type="checkbox" name="key" checked><span>Добавить лист с ответами для себя</span></label>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="test-print-go" data-id="${test.id}">Печать</button></div>`);
}

function question(q) {
  let body;
  if (q.kind === 'text') body = q.blank ? html`<p class="print-line">Ответ: <span class="blank long"></span></p>` : '';
  else if (q.kind === 'match') {
    body = html`<table class="print-match"><tbody>${q.left.map((l, k) => html`<tr><td>${l}</td><td>${q.right[k]}</td></tr>`)}</tbody></table>
      <p class="print-line">Ответ: ${q.pairs.map((p) => html`<span class="pair">${p} <span class="blank short"></span></span>`)}</p>`;
  } else body = html`<ol class="print-options">${q.options.map((o) => html`<li>${o}</li>`)}</ol>`;
  return html`<li class="print-q"><p class="print-text"><b>${q.n}.</b> ${q.q}</p>${body}</li>`;
}

export function printTest(test, withKey) {
  const p = testSheet(test);
  return printHtml(test.title, html`<article class="print-page test">
    ${printHead(p.title, p.subtitle)}
    <p class="print-line">Имя: <span class="blank long"></span> Дата: <span class="blank short"></span></p>
    <ol class="print-qs">${p.questions.map(question)}</ol>
    <p class="print-line">Результат: <span class="blank short"></span> из ${p.count}</p>
  </article>
  ${withKey ? html`<article class="print-page test-key">
    ${printHead(p.key.title, p.key.subtitle)}
    <table class="print-table"><thead><tr><th>№</th><th>Ответ</th></tr></thead>
      <tbody>${p.key.rows.map(([n, a]) => html`<tr><td>${n}</td><td>${a}</td></tr>`)}</tbody></table>
  </article>` : ''}`);
}

onClick('test-print-go', (el) => {
  const t = S.db.tests.find((x) => x.id === el.dataset.id);
  const withKey = el.closest('.dialog').querySelector('[name="key"]').checked;
  closeModal();
  if (t) printTest(t, withKey);
});
