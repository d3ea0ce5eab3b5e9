// Choosing a student before an action that needs one (a message, a payment QR code, a board).

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active } from '../../core/document/lookups.js';
import { modal, closeModal } from '../shell/modal.js';
import { option, value } from '../ui/form.js';
import { toast } from '../shell/toast.js';

// then(studentId) runs after "Дальше", once this dialog is closed, so it may open its own.
export function pickStudent(title, then) {
  const list = active(S.db);
  if (!list.length) {
    toast('Сначала добавьте ученика');
    return;
  }
  modal(html`<h2>${title}</h2>
    <label class="field"><span>Ученик</span><select class="input" name="student">${list.map((s) => option(s.id, s.name, list[0].id))}</select></label>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-pick="next">Дальше</button></div>`, (box) => {
    box.querySelector('[data-pick="next"]').addEventListener('click', () => {
      const id = value(box, 'student');
      closeModal();
      then(id);
    });
  });
}
