// The one-off pages: a test to take and a homework task with room for the answer.

import { html } from '../core/text/html.js';
import { draw } from './dom.js';
import { sendAnswer, BIG_POST, SMALL_POST } from './net.js';
import { answerForm } from './answer-form.js';
import { testForm } from './test-view.js';
import { fileList } from './files.js';

const str = (v) => (typeof v === 'string' ? v : '');
const list = (v) => (Array.isArray(v) ? v.filter((x) => x && typeof x === 'object') : []);

export function showTest(root, id, pub, c) {
  document.title = str(c.title) || 'Тест';
  draw(root, html`<header class="top"><div class="who">Тест</div><h1>${str(c.title)}</h1>
      ${c.student ? html`<div class="muted">${str(c.student)}, ответьте на вопросы и нажмите «Отправить ответы»</div>` : ''}</header>
    <main class="stack"><section class="card">${testForm('link', list(c.questions), (answers) => sendAnswer(id, pub, 'test', { answers }, SMALL_POST))}</section></main>`);
}

export function showHomework(root, id, pub, c) {
  document.title = str(c.title) || 'Домашнее задание';
  draw(root, html`<header class="top"><div class="who">Домашнее задание${c.student ? html` · ${str(c.student)}` : ''}</div><h1>${str(c.title)}</h1>
      ${c.due ? html`<div class="muted">Срок: ${str(c.due)}</div>` : ''}</header>
    <main class="stack"><section class="card"><div class="pre">${str(c.text)}</div>${fileList(c.files)}</section>
      <section class="card"><h2>Ответ</h2>${answerForm('link', (parts) => sendAnswer(id, pub, 'hw', parts, BIG_POST))}</section></main>`);
}
