// The deck dialog: a title, the cards as "вопрос — ответ" lines with a live count, and cards taken
// from a test. A new deck goes on to "Кому"; a changed one keeps its unchanged cards' identifiers.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { cardsParse, cardsToText, cardsFromTest } from '../../core/teaching/cards.js';
import { saveDeck, cardsCountText, cardCount, testSources, NO_CARD } from '../../core/teaching/decks.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { setHtml } from '../shell/dom.js';
import { option, value, field, refuse } from '../ui/form.js';
import { deckStudents } from './deck-students-dialog.js';

let editing = null; // the deck's identifier, or '' for a new one

const countOf = (box) => setHtml(box.querySelector('[data-part="deck-count"]'), html`${cardsCountText(cardsParse(value(box, 'cards')))}`);

// id: the deck to change, or null for a new one.
export function deckModal(id) {
  const deck = id ? S.db.decks.find((d) => d.id === id) : null;
  editing = deck ? deck.id : '';
  const sources = testSources(S.db);
  modal(html`<h2>${deck ? 'Карточки' : 'Новые карточки'}</h2>
    <label class="field"><span>Название</span><input class="input" name="title" maxlength="160" value="${deck ? deck.title : ''}" placeholder="Например: Физика, 9 класс"></label>
    <label class="field"><span>Карточки — по одной в строке: «вопрос — ответ»</span>
      <textarea class="input deck-text" name="cards" rows="12" placeholder="Закон Ома — I = U/R&#10;be — was | were, been">${deck ? cardsToText(deck.cards) : ''}</textarea></label>
    <p class="hint" data-part="deck-count"></p>
    ${sources.length ? html`<div class="row deck-from-test">
      <label class="field grow"><span>Взять из теста</span><select class="input" name="test">${sources.map((t) => option(t.id, `${t.title} · ${cardCount(t.count)}`, sources[0].id))}</select></label>
      <button type="button" class="btn" data-act="deck-take">Добавить</button>
    </div>` : ''}
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="deck-save">${deck ? 'Сохранить' : 'Создать и выбрать учеников'}</button>
    </div>`, (box) => {
    field(box, 'cards').addEventListener('input', () => countOf(box));
    countOf(box);
  }, { wide: true });
}

onClick('deck-take', (btn) => {
  const box = btn.closest('.dialog');
  const t = S.db.tests.find((x) => x.id === value(box, 'test'));
  if (!t) return;
  const area = field(box, 'cards');
  const add = cardsToText(cardsFromTest(t));
  area.value = area.value.trim() ? `${area.value.replace(/\s+$/, '')}\n${add}` : add;
  const title = field(box, 'title');
  if (!title.value.trim()) title.value = t.title;
  countOf(box);
});

onClick('deck-save', (btn) => {
  const box = btn.closest('.dialog');
  const text = value(box, 'cards');
  if (!cardsParse(text).cards.length) {
    refuse(box, 'cards', NO_CARD);
    return;
  }
  const id = editing;
  const out = change((db) => saveDeck(db, id ? db.decks.find((d) => d.id === id) || null : null, { title: value(box, 'title'), text }, env()),
    { ok: (r) => (r && r.deck && !r.isNew ? 'Карточки сохранены' : '') });
  if (!out) return;
  if (out.error) {
    toast(out.error);
    return;
  }
  if (out.isNew) deckStudents(out.deck.id);
  else closeModal();
});
