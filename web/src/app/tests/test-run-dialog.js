// Running a test in the lesson: the tutor enters the student's answers, the journal checks them
// and keeps the result with the test.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active } from '../../core/document/lookups.js';
import { qType, LETTERS, qRightText } from '../../core/teaching/question.js';
import { shuffledRights, scoreTest } from '../../core/teaching/tests.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { option, value } from '../ui/form.js';

let cur = null; // {id, box, answers: [], done}

function question(q, i) {
  const t = qType(q);
  let body;
  if (t === 'text') {
    body = html`<input class="input" name="a${i}" placeholder="Ответ ученика" aria-label="Ответ ученика">`;
  } else if (t === 'match') {
    const order = shuffledRights(q, i);
    body = html`<div class="match">${q.pairs.map((p, k) => html`<label class="match-row"><span>${k + 1}) ${p[0]}</span>
      <select class="input" name="a${i}-${k}"><option value="">—</option>${order.map((pair, r) => option(pair, `${LETTERS[r]}) ${q.pairs[pair][1]}`, ''))}</select></label>`)}</div>`;
  } else {
    body = html`<div class="options">${q.options.map((o, k) => html`<button type="button" class="option" data-act="run-pick" data-q="${i}" data-k="${k}" aria-pressed="false"><b>${LETTERS[k]})</b> ${o}</button>`)}</div>`;
  }
  return html`<li class="run-q" data-q="${i}"><div class="run-text">${i + 1}. ${q.q}</div>${body}<div class="verdict" hidden></div></li>`;
}

export function runTest(id) {
  const test = S.db.tests.find((t) => t.id === id);
  const students = active(S.db);
  if (!students.length) {
    toast('Сначала добавьте ученика');
    return;
  }
  const chosen = students.some((s) => s.id === S.openStudent) ? S.openStudent : students[0].id;
  cur = { id, box: null, answers: test.questions.map(() => ''), done: false };
  modal(html`<h2>${test.title}</h2>
    <label class="field"><span>Ученик</span><select class="input" name="sid">${students.map((s) => option(s.id, s.name, chosen))}</select></label>
    <ol class="run-list">${test.questions.map(question)}</ol>
    <p class="run-score" hidden></p>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="run-check">Проверить и сохранить</button>
    </div>`, (box) => {
    cur.box = box;
  }, { wide: true });
}

onClick('run-pick', (el) => {
  if (cur.done) return;
  const i = Number(el.dataset.q);
  cur.answers[i] = Number(el.dataset.k);
  for (const b of el.parentElement.children) b.setAttribute('aria-pressed', b === el ? 'true' : 'false');
});

// The answers as checkAnswer takes them.
function collect(test) {
  return test.questions.map((q, i) => {
    const t = qType(q);
    if (t === 'text') return value(cur.box, `a${i}`);
    if (t === 'match') return q.pairs.map((_, k) => value(cur.box, `a${i}-${k}`)).map((v) => (v === '' ? '' : Number(v)));
    return cur.answers[i];
  });
}

function showVerdicts(test, answers, right) {
  test.questions.forEach((q, i) => {
    const li = cur.box.querySelector(`.run-q[data-q="${i}"]`);
    li.classList.add(right[i] ? 'right' : 'wrong');
    if (qType(q) === '') {
      for (const b of li.querySelectorAll('.option')) {
        const k = Number(b.dataset.k);
        if (k === q.correct) b.classList.add('right');
        else if (k === answers[i]) b.classList.add('wrong');
      }
    } else if (!right[i]) {
      const v = li.querySelector('.verdict');
      v.hidden = false;
      v.textContent = 'Верно: ' + qRightText(q);
    }
    for (const input of li.querySelectorAll('input, select, button')) input.disabled = true;
  });
}

onClick('run-check', (btn) => {
  if (cur.done) {
    closeModal();
    return;
  }
  const test = S.db.tests.find((t) => t.id === cur.id);
  if (!test) return;
  const studentId = value(cur.box, 'sid');
  const answers = collect(test);
  const r = scoreTest(test.questions, answers);
  cur.done = true;
  showVerdicts(test, answers, r.right);
  cur.box.querySelector('[name="sid"]').disabled = true;
  const id = cur.id;
  change((db) => {
    const t = db.tests.find((x) => x.id === id);
    t.results.push({ studentId, score: r.score, total: r.total, date: S.today, wrong: r.wrong });
  });
  const score = cur.box.querySelector('.run-score');
  score.hidden = false;
  score.textContent = `Результат: ${r.score} из ${r.total}. Сохранён в карточке ученика.`;
  btn.textContent = 'Готово';
  const cancel = cur.box.querySelector('[data-act="close"]');
  if (cancel) cancel.remove();
});
