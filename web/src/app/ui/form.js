// Pieces of dialog forms: options of a select, reading a field, marking a refused field.

import { html } from '../../core/text/html.js';

export const option = (value, label, chosen) =>
  html`<option value="${value}"${String(value) === String(chosen) ? html` selected` : ''}>${label}</option>`;

// The named field of a dialog box.
export const field = (box, name) => box.querySelector(`[name="${name}"]`);
export const value = (box, name) => {
  const el = field(box, name);
  return el ? el.value : '';
};

// Shows the message under the field and moves there; the message goes with the next input.
export function refuse(box, name, message) {
  const el = field(box, name);
  if (!el) return;
  const holder = el.closest('.field') || el.parentElement;
  let note = holder.querySelector('.field-error');
  if (!note) {
    note = document.createElement('small');
    note.className = 'field-error';
    holder.append(note);
    el.addEventListener('input', () => {
      note.remove();
      el.removeAttribute('aria-invalid');
    }, { once: true });
  }
  note.textContent = message;
  el.setAttribute('aria-invalid', 'true');
  el.focus();
}
