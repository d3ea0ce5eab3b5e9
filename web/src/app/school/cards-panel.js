// The cards panel of "Школа": every deck with its size, to whom it is open and each student's
// progress; ready decks, a new deck, "Кому", "Изменить" and a two-step "Удалить".

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { cardCount, deckAudience, deckBadges } from '../../core/teaching/decks.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { deckModal } from './deck-dialog.js';
import { deckStudents } from './deck-students-dialog.js';
import { readyDecksModal } from './ready-decks-dialog.js';

const EMPTY = 'Формулы, термины, слова, даты — ученик повторяет их в кабинете, а тренажёр сам решает, что показать сегодня: забытое — чаще, выученное — реже. Кнопка «Проверить себя» — тест по карточкам без подсказок: результат и ошибки приходят сюда. Начните с готовых карточек или возьмите их из своего теста.';

function deckRow(d) {
  const badges = deckBadges(S.db, d);
  return html`<li class="deck-row">
    <div class="deck-main">
      <div class="deck-title">${d.title}</div>
      <div class="hint">${cardCount(d.cards.length)} · ${deckAudience(S.db, d)}</div>
      ${badges.length ? html`<div class="deck-badges">${badges.map((b) => html`<span class="pill tone-${b.done ? 'green' : 'plain'}"${b.mistakes.length ? html` title="${'Ошибки в проверке: ' + b.mistakes.join('; ')}"` : ''}>${b.text}</span>`)}</div>` : ''}
    </div>
    <div class="row deck-acts">
      <button type="button" class="btn sm" data-act="deck-to" data-id="${d.id}">Кому</button>
      <button type="button" class="btn sm" data-act="deck-edit" data-id="${d.id}">Изменить</button>
      <button type="button" class="btn sm ghost" data-act="deck-delete" data-id="${d.id}" data-two="Удалить?">Удалить</button>
    </div>
  </li>`;
}

export function cardsPanel() {
  const decks = S.db.decks;
  return html`<section class="panel school-cards">
    <div class="panel-head"><h2>Карточки</h2>
      <div class="row">
        <button type="button" class="btn sm" data-act="decks-ready">Готовые карточки</button>
        <button type="button" class="btn sm primary" data-act="deck-new">+ Карточки</button>
      </div>
    </div>
    ${decks.length ? html`<ul class="deck-list">${decks.map(deckRow)}</ul>` : html`<p class="muted deck-empty">${EMPTY}</p>`}
  </section>`;
}

const deckOf = (el) => S.db.decks.find((d) => d.id === el.dataset.id);

onClick('decks-ready', () => readyDecksModal());
onClick('deck-new', () => deckModal(null));
onClick('deck-edit', (el) => {
  const d = deckOf(el);
  if (d) deckModal(d.id);
});
onClick('deck-to', (el) => {
  const d = deckOf(el);
  if (d) deckStudents(d.id);
});
onClick('deck-delete', (el) => {
  const id = el.dataset.id;
  change((db) => {
    db.decks = db.decks.filter((d) => d.id !== id);
  }, { ok: 'Карточки удалены' });
});
