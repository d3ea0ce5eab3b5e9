// Flash cards in the cabinet: a trainer that shows a forgotten card again the same day and a known
// one after 1, 3, 7 and then 14 days (kept in this browser), and "Проверить себя", a check without
// hints. Progress and the check's result go to the tutor.

import { html } from '../core/text/html.js';
import { ansNorm } from '../core/teaching/question.js';
import { shuffled } from '../core/teaching/shuffle.js';
import { onAct } from './dom.js';
import { sendAnswer, SMALL_POST, random } from './net.js';

const DAYS = [0, 1, 3, 7, 14];
const CHECK_MAX = 20;
const DAY_MS = 86400000;

let ctx = { id: '', pub: null, decks: [] };
let run = null; // {deck, mode: 'learn' | 'check', queue, shown, answers, result}

const today = () => Math.floor((Date.now() - new Date().getTimezoneOffset() * 60000) / DAY_MS);
const storeKey = () => `uk-cards-${ctx.id}`;

function progress() {
  try {
    const p = JSON.parse(localStorage.getItem(storeKey()) || '{}');
    return p && typeof p === 'object' ? p : {};
  } catch {
    return {};
  }
}

function saveProgress(p) {
  try {
    localStorage.setItem(storeKey(), JSON.stringify(p));
  } catch {
    // a private window keeps nothing: the round still works
  }
}

const cardsOf = (d) => (Array.isArray(d.cards) ? d.cards.filter((c) => c && typeof c.id === 'string') : []);
const known = (d, p) => cardsOf(d).filter((c) => (p[c.id] && p[c.id].box) >= 1).length;
const due = (d, p) => cardsOf(d).filter((c) => !p[c.id] || p[c.id].due <= today());

function list() {
  const p = progress();
  return ctx.decks.map((d) => html`<section class="card"><h2>${String(d.title || 'Карточки')}</h2>
    <p class="muted">Знаю ${known(d, p)} из ${cardsOf(d).length} · на сегодня: ${due(d, p).length}</p>
    <div class="row"><button type="button" class="btn primary" data-act="cards-learn" data-deck="${String(d.id)}">Учить</button>
      <button type="button" class="btn" data-act="cards-check" data-deck="${String(d.id)}">Проверить себя</button></div></section>`);
}

function learnCard() {
  const c = run.queue[0];
  if (!c) return html`<section class="card"><h2>${String(run.deck.title)}</h2><p class="done">✓ На сегодня всё. Приходите завтра — трудные карточки повторятся.</p>
    <button type="button" class="btn" data-act="cards-back">К списку карточек</button></section>`;
  return html`<section class="card flash"><div class="muted small">Осталось: ${run.queue.length}</div>
    <p class="big">${String(c.q)}</p>
    ${run.shown ? html`<p class="answer">${String(c.a)}</p><div class="row">
      <button type="button" class="btn" data-act="cards-no">Не знаю</button>
      <button type="button" class="btn primary" data-act="cards-yes">Знаю</button></div>`
      : html`<button type="button" class="btn primary wide" data-act="cards-show">Показать ответ</button>`}
    <button type="button" class="link" data-act="cards-back">Закончить</button></section>`;
}

function checkView() {
  if (run.result) {
    const r = run.result;
    return html`<section class="card"><h2>${String(run.deck.title)}</h2><p class="big">${r.score} из ${r.total}</p>
      ${r.wrong.length ? html`<p>Повторить:</p><ul>${r.wrong.map((w) => html`<li>${w}</li>`)}</ul>` : html`<p class="done">Без ошибок!</p>`}
      ${r.note ? html`<p class="note" role="alert">${r.note}</p>` : html`<p class="muted">Результат отправлен репетитору.</p>`}
      <button type="button" class="btn" data-act="cards-back">К списку карточек</button></section>`;
  }
  return html`<section class="card"><h2>Проверка: ${String(run.deck.title)}</h2><form class="check">
    ${run.queue.map((c, i) => html`<label class="field"><span>${i + 1}. ${String(c.q)}</span><input class="input" name="c${i}" autocomplete="off" maxlength="300"></label>`)}
    <button type="button" class="btn primary wide" data-act="cards-finish">Проверить</button></form></section>`;
}

// redraw: draws the cabinet again.
export function cardsTab(id, pub, c, redraw) {
  ctx = { id, pub, decks: (Array.isArray(c.decks) ? c.decks : []).filter((d) => d && typeof d.id === 'string'), redraw };
  if (run && !ctx.decks.some((d) => d.id === run.deck.id)) run = null;
  return html`<div data-cards>${run ? (run.mode === 'learn' ? learnCard() : checkView()) : list()}</div>`;
}

const again = () => ctx.redraw();

function report(deck, test) {
  const msg = { kind: 'deck', deck: deck.id, known: known(deck, progress()) };
  if (test) msg.test = test;
  return sendAnswer(ctx.id, ctx.pub, 'deck', msg, SMALL_POST);
}

const deckOf = (el) => ctx.decks.find((d) => d.id === el.dataset.deck);

onAct('cards-learn', (el) => {
  const deck = deckOf(el);
  if (!deck) return;
  run = { deck, mode: 'learn', queue: due(deck, progress()), shown: false };
  again();
});

onAct('cards-show', () => {
  run.shown = true;
  again();
});

function grade(ok) {
  const c = run.queue.shift();
  const p = progress();
  const box = ok ? Math.min(DAYS.length - 1, ((p[c.id] && p[c.id].box) || 0) + 1) : 0;
  p[c.id] = { box, due: today() + (ok ? DAYS[box] : 0) };
  saveProgress(p);
  if (!ok) run.queue.push(c); // a forgotten card comes back in the same round
  run.shown = false;
  if (!run.queue.length) report(run.deck).catch(() => {});
  again();
}

onAct('cards-yes', () => grade(true));
onAct('cards-no', () => grade(false));

onAct('cards-back', () => {
  if (run && run.mode === 'learn' && run.queue.length) report(run.deck).catch(() => {});
  run = null;
  again();
});

onAct('cards-check', (el) => {
  const deck = deckOf(el);
  if (!deck) return;
  run = { deck, mode: 'check', queue: shuffled(cardsOf(deck), random).slice(0, CHECK_MAX), result: null };
  again();
});

// An answer is right when it matches one of the card's alternatives ("was | were").
const right = (card, answer) => String(card.a).split('|').some((alt) => ansNorm(alt) !== '' && ansNorm(alt) === ansNorm(answer));

onAct('cards-finish', async (el) => {
  const data = new FormData(el.closest('form'));
  const wrong = [];
  run.queue.forEach((c, i) => {
    if (!right(c, data.get(`c${i}`) || '')) wrong.push(String(c.q).slice(0, 200));
  });
  const result = { score: run.queue.length - wrong.length, total: run.queue.length, wrong };
  el.disabled = true;
  const mine = run;
  try {
    await report(mine.deck, result);
  } catch (e) {
    result.note = 'Результат не отправился: ' + e.message;
  }
  if (run === mine) {
    run.result = result;
    again();
  }
});
