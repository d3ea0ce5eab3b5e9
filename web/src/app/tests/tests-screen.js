// "Тесты": the tests as cards with their last results, and the ways to run, send, change and
// delete them.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { fmtDate } from '../../core/time/dates.js';
import { testMeta, testTopics, scoreTone } from '../../core/teaching/tests.js';
import { header } from '../ui/screen-header.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { render, go } from '../shell/render.js';
import { provide } from '../shell/commands.js';
import { screen } from '../shell/screens.js';
import { runTest } from './test-run-dialog.js';
import { testBuilder } from './test-builder.js';
import { bankModal } from './test-bank-dialog.js';
import { testTextModal } from './test-text-dialog.js';
import { printTestModal } from './test-print-dialog.js';
import { testLinkButtons } from '../links/link-buttons.js';

let topic = ''; // the filter: '' for every topic

function results(t) {
  if (!t.results.length) return html`<p class="hint">Ещё никто не проходил.</p>`;
  const last = t.results.slice(-4).reverse();
  return html`<ul class="results">${last.map((r) => {
    const s = stu(S.db, r.studentId);
    return html`<li><span>${s ? s.name : 'Ученик удалён'}</span><span class="hint">${fmtDate(r.date)}</span>
      <span class="pill tone-${scoreTone(r.score, r.total)}">${r.score}/${r.total}</span></li>`;
  })}</ul>`;
}

function card(t) {
  return html`<article class="panel test-card" data-test="${t.id}">
    <div class="test-head"><h2>${t.title}</h2>${t.topic ? html`<span class="tag">${t.topic}</span>` : ''}</div>
    <p class="hint">${testMeta(t)}</p>
    ${results(t)}
    <div class="row">
      <button type="button" class="btn sm primary" data-act="test-run" data-id="${t.id}">Провести</button>
      ${testLinkButtons(t)}
      <button type="button" class="btn sm" data-act="test-text" data-id="${t.id}">Текст для ученика</button>
      <button type="button" class="btn sm" data-act="test-edit" data-id="${t.id}">Изменить</button>
      <button type="button" class="btn sm" data-act="test-print" data-id="${t.id}">Печать</button>
      <button type="button" class="btn sm ghost" data-act="test-delete" data-id="${t.id}" data-two="Удалить с результатами?">Удалить</button>
    </div>
  </article>`;
}

function draw() {
  const tests = S.db.tests;
  const topics = testTopics(tests);
  if (!topics.includes(topic)) topic = '';
  const shown = topic ? tests.filter((t) => t.topic === topic) : tests;
  const acts = html`${tests.length ? html`<button type="button" class="btn" data-act="test-bank">Из банка вопросов</button>` : ''}
    <button type="button" class="btn primary" data-act="test-new">+ Новый тест</button>`;
  return html`${header('Тесты', 'Проводите тест на уроке или отправьте текст ученику — результаты сохранятся в карточке', acts)}
    <div class="stack">
      ${topics.length > 1 ? html`<div class="row topic-filter">${['', ...topics].map((k) => html`
        <button type="button" class="btn sm${k === topic ? ' primary' : ''}" data-act="test-topic" data-choice="${k}" aria-pressed="${k === topic ? 'true' : 'false'}">${k || 'Все темы'}</button>`)}</div>` : ''}
      ${tests.length ? html`<div class="test-grid">${shown.map(card)}</div>`
        : html`<div class="panel empty">Тестов пока нет. Создайте первый: вопросы с вариантами, свободным ответом или на соответствие.</div>`}
    </div>`;
}

screen('tests', { draw });

const testOf = (el) => S.db.tests.find((t) => t.id === el.dataset.id);

onClick('test-topic', (el) => {
  topic = el.dataset.choice;
  render();
});
onClick('test-new', () => testBuilder(null));
provide('test', () => {
  go('tests');
  testBuilder(null);
});
onClick('test-bank', () => bankModal());
onClick('test-run', (el) => {
  const t = testOf(el);
  if (t) runTest(t.id);
});
onClick('test-text', (el) => {
  const t = testOf(el);
  if (t) testTextModal(t);
});
onClick('test-print', (el) => {
  const t = testOf(el);
  if (t) printTestModal(t);
});
onClick('test-edit', (el) => {
  const t = testOf(el);
  if (t) testBuilder(t);
});
onClick('test-delete', (el) => {
  const id = el.dataset.id;
  change((db) => {
    db.tests = db.tests.filter((t) => t.id !== id);
  }, { ok: 'Тест удалён' });
});
