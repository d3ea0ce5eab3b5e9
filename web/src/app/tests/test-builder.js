// The test builder: a title, a topic for the bank, and questions of the three kinds.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { Q_TYPES, qType, LETTERS } from '../../core/teaching/question.js';
import { draftQuestions, emptyQuestion, retype, splitAnswers, finishQuestions, invalidMessage, testTopics } from '../../core/teaching/tests.js';
import { uid } from '../../core/document/ids.js';
import { onClick, onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { setHtml } from '../shell/dom.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { option } from '../ui/form.js';

const ARMED_MS = 5000;

// {id (null: a new test), title, topic, questions, box, armedUntil}
let cur = null;

function choiceBody(q, i) {
  return html`<div class="opts">${q.options.map((o, k) => html`<div class="opt-row">
      <input type="radio" name="correct${i}" data-change="tb-correct" data-q="${i}" data-k="${k}"${q.correct === k ? html` checked` : ''} aria-label="Верный вариант ${LETTERS[k]}">
      <b>${LETTERS[k]})</b><input class="input" data-f="opt" data-q="${i}" data-k="${k}" value="${o}" aria-label="Вариант ${LETTERS[k]}"></div>`)}
    <p class="hint">Кружком отметьте верный вариант</p></div>`;
}

function textBody(q, i) {
  return html`<label class="field"><span>Верные ответы <span class="hint">несколько — через «/»; регистр и ё не важны</span></span>
    <input class="input" data-f="answers" data-q="${i}" value="${q.answers.join(' / ')}"></label>`;
}

function matchBody(q, i) {
  return html`<div class="pairs">${q.pairs.map((p, k) => html`<div class="pair-row">
      <input class="input" data-f="left" data-q="${i}" data-k="${k}" value="${p[0]}" placeholder="Слева ${k + 1}" aria-label="Слева ${k + 1}">
      <span>—</span>
      <input class="input" data-f="right" data-q="${i}" data-k="${k}" value="${p[1]}" placeholder="Справа ${k + 1}" aria-label="Справа ${k + 1}"></div>`)}
    <div class="row"><button type="button" class="btn sm ghost" data-act="tb-pair" data-q="${i}">+ Пара</button></div>
    <p class="hint">Пишите пары правильно — при прохождении правые части перемешаются.</p></div>`;
}

function questionBlock(q, i) {
  const t = qType(q);
  const body = t === 'text' ? textBody(q, i) : t === 'match' ? matchBody(q, i) : choiceBody(q, i);
  return html`<li class="tb-q">
    <div class="tb-q-head">
      <b>Вопрос ${i + 1}</b>${t === 'text' ? html`<span class="hint">— для пропуска поставьте ___</span>` : ''}
      <span class="grow"></span>
      <select class="input tb-type" data-change="tb-type" data-q="${i}" aria-label="Тип">${Q_TYPES.map((k) => option(k.type, k.name, t))}</select>
      ${cur.questions.length > 1 ? html`<button type="button" class="btn sm ghost" data-act="tb-drop" data-q="${i}">Убрать</button>` : ''}
    </div>
    <textarea class="input" data-f="q" data-q="${i}" rows="2" aria-label="Вопрос ${i + 1}">${q.q}</textarea>
    ${body}
  </li>`;
}

function redrawQuestions() {
  setHtml(cur.box.querySelector('.tb-list'), html`${cur.questions.map(questionBlock)}`);
}

// title: the dialog's heading; note: shown under it.
export function testBuilder(test, draft = null, title = '') {
  const base = draft || test;
  cur = {
    id: test ? test.id : null,
    title: base ? base.title : '',
    topic: (base && base.topic) || '',
    questions: draftQuestions(base ? base.questions : []),
    box: null,
    armedUntil: 0,
  };
  const heading = title || (test ? 'Изменить тест' : 'Новый тест');
  modal(html`<h2>${heading}</h2>
    <div class="columns tight">
      <label class="field"><span>Название</span><input class="input" name="title" value="${cur.title}" maxlength="160"></label>
      <label class="field"><span>Тема для банка <span class="hint">необязательно</span></span>
        <input class="input" name="topic" value="${cur.topic}" maxlength="80" list="tb-topics"></label>
    </div>
    <datalist id="tb-topics">${testTopics(S.db.tests).map((t) => html`<option value="${t}"></option>`)}</datalist>
    <ol class="tb-list"></ol>
    <div class="row"><button type="button" class="btn sm" data-act="tb-add">+ Вопрос</button></div>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="tb-save">Сохранить</button>
    </div>`, (box) => {
    cur.box = box;
    box.addEventListener('input', onInput);
    redrawQuestions();
  }, { wide: true });
}

function onInput(ev) {
  const el = ev.target;
  if (el.name === 'title' || el.name === 'topic') {
    cur[el.name] = el.value;
    return;
  }
  const f = el.dataset.f;
  if (!f) return;
  const q = cur.questions[Number(el.dataset.q)];
  const k = Number(el.dataset.k);
  if (f === 'q') q.q = el.value;
  else if (f === 'opt') q.options[k] = el.value;
  else if (f === 'answers') q.answers = splitAnswers(el.value);
  else if (f === 'left') q.pairs[k][0] = el.value;
  else if (f === 'right') q.pairs[k][1] = el.value;
}

onChange('tb-correct', (el) => {
  cur.questions[Number(el.dataset.q)].correct = Number(el.dataset.k);
});

onChange('tb-type', (el) => {
  const i = Number(el.dataset.q);
  cur.questions[i] = retype(cur.questions[i], el.value);
  redrawQuestions();
});

onClick('tb-drop', (el) => {
  cur.questions.splice(Number(el.dataset.q), 1);
  redrawQuestions();
});

onClick('tb-pair', (el) => {
  const q = cur.questions[Number(el.dataset.q)];
  if (q.pairs.length < 10) q.pairs.push(['', '']);
  redrawQuestions();
});

onClick('tb-add', () => {
  const last = cur.questions[cur.questions.length - 1];
  cur.questions.push(emptyQuestion(last ? qType(last) : ''));
  redrawQuestions();
  const areas = cur.box.querySelectorAll('textarea[data-f="q"]');
  areas[areas.length - 1].focus();
});

onClick('tb-save', () => {
  const title = cur.title.trim();
  if (!title) {
    toast('Введите название теста');
    return;
  }
  const { questions, invalid } = finishQuestions(cur.questions);
  if (!questions.length) {
    toast('Добавьте хотя бы один заполненный вопрос');
    return;
  }
  const now = Date.now();
  if (invalid && now > cur.armedUntil) {
    cur.armedUntil = now + ARMED_MS;
    toast(invalidMessage(invalid));
    return;
  }
  const { id } = cur;
  const topic = cur.topic.trim();
  closeModal();
  change((db) => {
    const t = id && db.tests.find((x) => x.id === id);
    if (t) {
      Object.assign(t, { title, questions });
      if (topic) t.topic = topic;
      else delete t.topic;
      return;
    }
    const e = env();
    const made = { id: uid(e.now, e.random), title, questions, results: [] };
    if (topic) made.topic = topic;
    db.tests.unshift(made);
  }, { ok: 'Тест сохранён' });
});
