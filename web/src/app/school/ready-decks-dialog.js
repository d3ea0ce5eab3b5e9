// "Готовые карточки": the program's decks to add, those already added shown but not offered.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { readyDeckList, addReadyDecks, cardCount } from '../../core/teaching/decks.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';

export function readyDecksModal() {
  modal(html`<h2>Готовые карточки</h2>
    <div class="stack-sm ready-decks">${readyDeckList(S.db).map((r) => html`<label class="check-row">
      <input type="checkbox" name="ready" value="${r.id}"${r.has ? html` disabled` : ''}>
      <span>${r.title} <span class="hint">${cardCount(r.count)}${r.has ? ' · уже есть' : ''}</span></span></label>`)}</div>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="decks-ready-add">Добавить</button>
    </div>`);
}

onClick('decks-ready-add', (btn) => {
  const ids = [...btn.closest('.dialog').querySelectorAll('input[name="ready"]:checked')].map((el) => el.value);
  if (!ids.length) {
    toast('Отметьте карточки');
    return;
  }
  closeModal();
  change((db) => addReadyDecks(db, ids, env()), { ok: (r) => r && (r.message || r.error) });
});
