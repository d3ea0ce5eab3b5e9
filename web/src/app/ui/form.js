// Pieces of dialog forms: options of a select, reading a field, marking a refused field.
// Money and counts are text fields (inputmode decimal): a number field would drop "полторы
// тысячи" as it is typed and hand over an empty value, so the tutor could not be told why.

import { html } from '../../core/text/html.js';

export const option = (value, label, chosen) =>
  html`<option value="${value}"${String(value) === String(chosen) ? html` selected` : ''}>${label}</option>`;

// The named field of a dialog box.
export const field = (box, name) => box.querySelector(`[name="${name}"]`);
export const value = (box, name) => {
  const el = field(box, name);
  return el ? el.value : '';
};

// The message under the field, without moving there (a check while the tutor types elsewhere).
export function markField(el, message) {
  const holder = el.closest('.field') || el.parentElement;
  let note = holder.querySelector('.field-error');
  if (!note) {
    note = document.createElement('small');
    note.className = 'field-error';
    holder.append(note);
  }
  note.textContent = message;
  el.setAttribute('aria-invalid', 'true');
  return note;
}

export function clearField(el) {
  const holder = el.closest('.field') || el.parentElement;
  const note = holder.querySelector('.field-error');
  if (note) note.remove();
  el.removeAttribute('aria-invalid');
}

// Shows the message under the field (named, or the element itself) and moves there, opening a
// folded part that hides it; the message goes with the next input.
export function refuse(box, name, message) {
  const el = typeof name === 'string' ? field(box, name) : name;
  if (!el) return;
  const fold = el.closest('details');
  if (fold) fold.open = true;
  const fresh = !(el.closest('.field') || el.parentElement).querySelector('.field-error');
  markField(el, message);
  if (fresh) el.addEventListener('input', () => clearField(el), { once: true });
  el.focus();
}
