// The cabinet: what the journal sealed for one student (or a parent) in tabs, with the answers,
// the chat and the tests that go back to the tutor.

import { html } from '../core/text/html.js';
import { fmtDate } from '../core/time/dates.js';
import { draw, onAct, showPicture, webAddress } from './dom.js';
import { sendAnswer, BIG_POST, SMALL_POST } from './net.js';
import { answerForm } from './answer-form.js';
import { testForm } from './test-view.js';
import { fileList } from './files.js';
import { chatTab, wireChat } from './chat-view.js';
import { cardsTab } from './cards-view.js';

const list = (v) => (Array.isArray(v) ? v.filter((x) => x && typeof x === 'object') : []);
const str = (v) => (typeof v === 'string' ? v : typeof v === 'number' ? String(v) : '');
const day = (v) => (/^\d{4}-\d{2}-\d{2}$/.test(str(v)) ? fmtDate(v) : str(v));

const RUB = new Intl.NumberFormat('ru-RU', { maximumFractionDigits: 0 });
const money = (v) => (Number.isFinite(Number(v)) ? `${RUB.format(Number(v))}\u00a0₽` : '');

const STATUS = { done: 'проведён', noshow: 'неявка', missed: 'пропуск' };

let page = null; // {id, pub, c, tab, root}

function tabsOf(c) {
  const tabs = [['home', 'Главное'], ['hw', 'Задания'], ['chat', 'Чат'], ['grades', 'Успехи']];
  if (!c.hideMoney) tabs.push(['money', 'Оплата']);
  if (list(c.quiz).length) tabs.push(['quiz', 'Тесты']);
  if (list(c.decks).length) tabs.push(['cards', 'Карточки']);
  if (list(c.library).length) tabs.push(['library', 'Библиотека']);
  return tabs;
}

function links(x) {
  const meet = webAddress(x.meet);
  const board = webAddress(x.board);
  return html`${meet ? html`<a class="btn sm" href="${meet}" target="_blank" rel="noopener noreferrer">Войти в урок</a>` : ''}
    ${board ? html`<a class="btn sm" href="${board}" target="_blank" rel="noopener noreferrer">Открыть доску</a>` : ''}`;
}

function home(c) {
  const lessons = list(c.lessons);
  const notes = list(c.notes);
  return html`<section class="card"><h2>Ближайшие уроки</h2>
      ${lessons.length ? html`<ul class="rows">${lessons.map((l) => html`<li>
        <div><b>${str(l.when)}</b> · ${str(l.dur)} мин${l.group ? html` · группа «${str(l.group)}»` : ''}${l.subj ? html` · ${str(l.subj)}` : ''}</div>
        ${l.topic ? html`<div class="muted">${str(l.topic)}</div>` : ''}
        <div class="row">${links(l)}</div></li>`)}</ul>` : html`<p class="muted">Уроков пока не назначено.</p>`}
      ${!lessons.length && (webAddress(c.meet) || webAddress(c.board)) ? html`<div class="row">${links(c)}</div>` : ''}
    </section>
    ${notes.length ? html`<section class="card"><h2>Заметки репетитора</h2><ul class="rows">${notes.map((n) => html`<li>
      <div class="pre">${str(n.text)}</div><div class="muted">${str(n.date)}</div></li>`)}</ul></section>` : ''}`;
}

function homework(c) {
  const hw = list(c.hw);
  if (!hw.length) return html`<section class="card"><p class="muted">Сейчас заданий нет.</p></section>`;
  return hw.map((h) => html`<section class="card task">
    <div class="row between"><b>до ${day(h.due)}</b>${h.sent ? html`<span class="pill amber">сдано</span>` : h.late ? html`<span class="pill red">просрочено</span>` : html`<span class="pill blue">задано</span>`}</div>
    <div class="pre">${str(h.text)}</div>
    ${fileList(h.files)}
    ${h.test && list(c.quiz).some((q) => q.id === h.test) ? html`<button type="button" class="btn" data-act="cab-tab" data-tab="quiz">Пройти тест</button>` : ''}
    ${c.role === 'parent' ? '' : answerForm('hw-' + str(h.id), (parts) => sendAnswer(page.id, page.pub, 'hw', { hw: str(h.id), ...parts }, BIG_POST))}
  </section>`);
}

function grades(c) {
  const history = list(c.history);
  const graded = list(c.graded);
  const tests = list(c.tests);
  return html`${graded.length ? html`<section class="card"><h2>Проверенные задания</h2><ul class="rows">${graded.map((g) => html`<li>
      <div class="row between"><span>${str(g.title)}</span>${g.grade ? html`<span class="pill green">${str(g.grade)}</span>` : ''}</div>
      ${g.comment ? html`<div class="muted pre">${str(g.comment)}</div>` : ''}</li>`)}</ul></section>` : ''}
    ${tests.length ? html`<section class="card"><h2>Тесты</h2><ul class="rows">${tests.map((t) => html`<li class="row between">
      <span>${str(t.title)} <span class="muted">${day(t.date)}</span></span><b>${str(t.score)} из ${str(t.total)}</b></li>`)}</ul></section>` : ''}
    <section class="card"><h2>Уроки</h2>${history.length ? html`<ul class="rows">${history.map((l) => html`<li>
      <div class="row between"><span>${day(l.date)}</span><span class="pill ${l.status === 'done' ? 'green' : 'red'}">${STATUS[l.status] || ''}</span></div>
      ${l.topic ? html`<div>${str(l.topic)}</div>` : ''}
      ${l.grade ? html`<div>Оценка: <b>${str(l.grade)}</b></div>` : ''}
      ${l.remark ? html`<div class="muted pre">${str(l.remark)}</div>` : ''}</li>`)}</ul>` : html`<p class="muted">Уроков ещё не было.</p>`}</section>`;
}

function moneyTab(c) {
  const pays = list(c.payments);
  const pay = c.pay && typeof c.pay === 'object' ? c.pay : null;
  return html`<section class="card"><h2>Баланс</h2>
      <p class="big">${str(c.balanceText)}</p>
      ${c.rate ? html`<p class="muted">Урок — ${str(c.rate)}</p>` : ''}
      ${c.pack ? html`<p>${str(c.pack)}</p>` : ''}</section>
    ${pay ? html`<section class="card pay"><h2>Оплата по QR-коду</h2>
      <p>К оплате: <b>${str(pay.sum)}</b> (${str(pay.what)})</p>
      <img class="qr" alt="QR-код для оплаты" data-qr>
      <p class="muted">Откройте приложение банка, выберите оплату по QR-коду и наведите камеру. Получатель и сумма заполнятся сами.</p>
      <dl class="req"><dt>Получатель</dt><dd>${str(pay.to)}</dd><dt>Счёт</dt><dd>${str(pay.acc)}</dd><dt>БИК</dt><dd>${str(pay.bic)}</dd><dt>Назначение</dt><dd>${str(pay.purpose)}</dd></dl>
    </section>` : ''}
    ${pays.length ? html`<section class="card"><h2>Оплаты</h2><ul class="rows">${pays.map((p) => html`<li class="row between">
      <span>${day(p.date)}</span><span>${str(p.lessons)} ур. · ${money(p.amount)}</span></li>`)}</ul></section>` : ''}`;
}

function quiz(c) {
  return list(c.quiz).map((q) => html`<section class="card"><h2>${str(q.title)}</h2>
    ${q.last && typeof q.last === 'object' ? html`<p class="muted">Последний результат: ${str(q.last.score)} из ${str(q.last.total)}, ${day(q.last.date)}</p>` : ''}
    ${testForm('quiz-' + str(q.id), list(q.questions), (answers) => sendAnswer(page.id, page.pub, 'test', { kind: 'test', test: str(q.id), answers }, SMALL_POST))}
  </section>`);
}

function library(c) {
  return html`<section class="card"><h2>Материалы</h2><ul class="rows">${list(c.library).map((m) => {
    const url = webAddress(m.url);
    if (url) return html`<li><a href="${url}" target="_blank" rel="noopener noreferrer">🔗 ${str(m.title) || url}</a></li>`;
    return html`<li>${fileList([m])}</li>`;
  })}</ul></section>`;
}

function body(c, tab) {
  if (tab === 'hw') return homework(c);
  if (tab === 'chat') return chatTab(page.id, page.pub, c, render);
  if (tab === 'grades') return grades(c);
  if (tab === 'money') return moneyTab(c);
  if (tab === 'quiz') return quiz(c);
  if (tab === 'cards') return cardsTab(page.id, page.pub, c, render);
  if (tab === 'library') return library(c);
  return home(c);
}

function render() {
  const { c, tab } = page;
  const tabs = tabsOf(c);
  const open = tabs.some(([id]) => id === tab) ? tab : 'home';
  const hwCount = list(c.hw).filter((h) => !h.sent).length;
  draw(page.root, html`<header class="top">
      <div class="who">${c.role === 'parent' ? 'Кабинет родителя' : 'Личный кабинет'}</div>
      <h1>${str(c.student)}</h1>
      <div class="muted">${[str(c.subject), c.teacher ? `репетитор ${str(c.teacher)}` : ''].filter(Boolean).join(' · ')}</div>
    </header>
    <nav class="tabs" aria-label="Разделы">${tabs.map(([id, title]) => html`<button type="button" data-act="cab-tab" data-tab="${id}"
      aria-current="${id === open ? 'page' : 'false'}">${title}${id === 'hw' && hwCount ? html` <span class="count">${hwCount}</span>` : ''}</button>`)}</nav>
    <main class="stack">${body(c, open)}</main>
    <footer class="muted small">Обновлено ${str(c.updated)}</footer>`);
  // the open tab stays in sight in the bar that scrolls sideways on a phone
  const bar = page.root.querySelector('.tabs');
  const on = bar.querySelector('[aria-current="page"]');
  if (on) bar.scrollLeft = on.offsetLeft - (bar.clientWidth - on.offsetWidth) / 2;
  const qr = page.root.querySelector('img[data-qr]');
  if (qr) showPicture(qr, c.pay.qr);
  if (open === 'chat') wireChat(page.root);
}

onAct('cab-tab', (el) => {
  page.tab = el.dataset.tab;
  const url = new URL(location.href);
  if (page.tab === 'home') url.searchParams.delete('tab');
  else url.searchParams.set('tab', page.tab);
  history.replaceState(null, '', url.href);
  render();
  window.scrollTo(0, 0);
});

export function showCabinet(root, id, pub, content, tab) {
  page = { id, pub, c: content, tab: tab || 'home', root };
  document.title = content.role === 'parent' ? 'Кабинет родителя' : 'Личный кабинет';
  render();
}

