// "Кому": the students a deck is open to, every student with a cabinet, and homework to learn it.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active } from '../../core/document/lookups.js';
import { deckAssign } from '../../core/teaching/decks.js';
import { addDays } from '../../core/time/dates.js';
import { onClick, onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { modal, closeModal } from '../shell/modal.js';
import { field, value } from '../ui/form.js';

let target = null; // the deck's identifier

export function deckStudents(id) {
  const deck = S.db.decks.find((d) => d.id === id);
  if (!deck) return;
  target = deck.id;
  const students = active(S.db);
  modal(html`<h2>Кому открыть карточки «${deck.title}»</h2>
    <p class="hint">Карточки появятся в кабинете ученика во вкладке «Карточки»: там их можно учить и проверить себя.</p>
    ${students.length ? html`<div class="check-list deck-who">${students.map((s) => html`<label class="check-row">
      <input type="checkbox" name="sid" value="${s.id}"${deck.students.includes(s.id) ? html` checked` : ''}><span>${s.name}</span></label>`)}</div>`
      : html`<p class="hint">Учеников пока нет.</p>`}
    <label class="check-row deck-opt"><input type="checkbox" name="all"${deck.all ? html` checked` : ''}><span>Всем ученикам с кабинетом</span></label>
    <label class="check-row deck-opt"><input type="checkbox" name="hw" data-change="deck-hw"><span>Задать как домашнее задание: выучить и пройти проверку — оценка поставится сама</span></label>
    <label class="field narrow deck-due" data-part="deck-due" hidden><span>Срок</span><input class="input" type="date" name="due" value="${addDays(S.today, 7)}"></label>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="deck-assign">Сохранить</button>
    </div>`, (box) => {
    // the first field is the hidden deadline: the focus goes to the first choice instead
    const first = box.querySelector('input[type="checkbox"]');
    if (first) first.focus();
  });
}

onChange('deck-hw', (el) => {
  el.closest('.dialog').querySelector('[data-part="deck-due"]').hidden = !el.checked;
});

onClick('deck-assign', (btn) => {
  const box = btn.closest('.dialog');
  const id = target;
  const chosen = [...box.querySelectorAll('input[name="sid"]:checked')].map((el) => el.value);
  const all = field(box, 'all').checked;
  const hw = field(box, 'hw').checked;
  const due = value(box, 'due') || addDays(S.today, 7);
  closeModal();
  change((db) => {
    const deck = db.decks.find((d) => d.id === id);
    if (!deck) return 0;
    // students left out of the list (the archived ones) keep what they had
    const hidden = deck.students.filter((sid) => !active(db).some((s) => s.id === sid));
    return deckAssign(db, deck, { students: [...chosen, ...hidden], all, hw, due }, env());
  }, {
    ok: (given) => (given ? `Карточки открыты, заданий выдано: ${given}` : chosen.length || all ? 'Карточки открыты' : 'Карточки пока никому не открыты'),
  });
});
