// A test on the page: choices, own answers and matchings over the right column as it came; the
// answers go back as positions and texts, and the tutor's journal grades them.

import { html } from '../core/text/html.js';
import { LETTERS } from '../core/teaching/question.js';
import { draw, onAct } from './dom.js';

const tests = new Map(); // id → {send, busy, note, sent}

const texts = (v) => (Array.isArray(v) ? v.map((x) => String(x ?? '')) : []);

function question(q, i) {
  const name = `q${i}`;
  const head = html`<legend><b>${i + 1}.</b> ${String(q.q || '')}</legend>`;
  if (q.type === 'text') {
    return html`<fieldset class="q">${head}<input class="input" type="text" name="${name}" autocomplete="off" maxlength="1000" aria-label="Ответ на вопрос ${i + 1}"></fieldset>`;
  }
  if (q.type === 'match') {
    const right = texts(q.right);
    return html`<fieldset class="q">${head}
      <ol class="right-col">${right.map((r, k) => html`<li><b>${LETTERS[k] || k + 1})</b> ${r}</li>`)}</ol>
      ${texts(q.left).map((l, k) => html`<label class="pair"><span>${k + 1}) ${l}</span>
        <select class="input" name="${name}-${k}"><option value="">—</option>${right.map((_, r) => html`<option value="${r}">${LETTERS[r] || r + 1}</option>`)}</select></label>`)}
    </fieldset>`;
  }
  return html`<fieldset class="q">${head}${texts(q.options).map((o, k) => html`<label class="option">
    <input type="radio" name="${name}" value="${k}"><span><b>${LETTERS[k] || k + 1})</b> ${o}</span></label>`)}</fieldset>`;
}

// send(answers) → a promise that throws with the text to show.
export function testForm(id, questions, send) {
  if (!tests.has(id)) tests.set(id, { busy: false, note: '', sent: false });
  const t = Object.assign(tests.get(id), { send, questions });
  return html`<div class="test-form" data-test="${id}">${t.sent ? sentNote() : html`<form class="test" novalidate>
    ${questions.map(question)}
    ${t.note ? html`<p class="note" role="alert">${t.note}</p>` : ''}
    <button type="button" class="btn primary wide" data-act="test-send">Отправить ответы</button></form>`}</div>`;
}

const sentNote = () => html`<p class="done">✓ Ответы отправлены. Результат появится у репетитора в журнале.</p>
  <button type="button" class="btn" data-act="test-again">Пройти ещё раз</button>`;

function answersOf(form, questions) {
  const data = new FormData(form);
  return questions.map((q, i) => {
    if (q.type === 'text') return String(data.get(`q${i}`) || '');
    if (q.type === 'match') return texts(q.left).map((_, k) => (data.get(`q${i}-${k}`) ? Number(data.get(`q${i}-${k}`)) : ''));
    const v = data.get(`q${i}`);
    return v === null ? '' : Number(v);
  });
}

const empty = (a) => a === '' || (Array.isArray(a) && a.every((x) => x === ''));

onAct('test-send', async (el) => {
  const box = el.closest('[data-test]');
  const t = tests.get(box.dataset.test);
  if (t.busy) return;
  const answers = answersOf(box.querySelector('form'), t.questions);
  const blank = answers.filter(empty).length;
  if (blank && !t.warned) {
    t.warned = true;
    setNote(box, `Без ответа: ${blank}. Нажмите «Отправить ответы» ещё раз, если так и задумано`);
    return;
  }
  t.busy = true;
  el.disabled = true;
  el.textContent = 'Отправляем…';
  try {
    await t.send(answers);
    t.sent = true;
    t.note = '';
    draw(box, sentNote());
  } catch (e) {
    el.disabled = false;
    el.textContent = 'Отправить ответы';
    setNote(box, e.message);
  } finally {
    t.busy = false;
    t.warned = false;
  }
});

function setNote(box, text) {
  let p = box.querySelector('.note');
  if (!p) {
    p = document.createElement('p');
    p.className = 'note';
    p.setAttribute('role', 'alert');
    box.querySelector('[data-act="test-send"]').before(p);
  }
  p.textContent = text;
}

onAct('test-again', (el) => {
  const box = el.closest('[data-test]');
  const t = tests.get(box.dataset.test);
  t.sent = false;
  draw(box, testForm(box.dataset.test, t.questions, t.send));
  box.replaceWith(box.firstElementChild);
});
