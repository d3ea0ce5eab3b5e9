// "Свои задания в банк": tasks pasted or read from a .json, .csv or .txt file, counted as they are
// typed, added with new identifiers and normalised as the journal keeps them.

import { html } from '../../core/text/html.js';
import { bankParse, bankNorm, bankAdd, BANK_TEXT_MAX, TOO_BIG, NONE_FOUND } from '../../core/teaching/bank.js';
import { onClick, onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { modal, closeModal } from '../shell/modal.js';
import { setHtml } from '../shell/dom.js';
import { field, value, refuse } from '../ui/form.js';
import { showBankOf } from './bank-view.js';

const EXAMPLE = 'ЕГЭ; Математика (профиль); 6; Логарифмы; Найдите корень уравнения log₂(x+1)=3; 7';
const COUNT_AFTER_MS = 200;
let timer = null;

// {tasks} ready to add, or {error}.
function read(text) {
  const p = bankParse(text);
  return p.error ? p : { tasks: bankNorm(p.tasks, env()) };
}

function count(box) {
  const r = read(value(box, 'text'));
  setHtml(box.querySelector('[data-part="bank-found"]'), r.error ? html`<span class="field-error">${r.error}</span>` : html`Заданий найдено: ${r.tasks.length}`);
}

export function bankImportModal() {
  modal(html`<h2>Свои задания в банк</h2>
    <p class="hint">По одному заданию в строке: экзамен; предмет; номер; тема; текст задания; ответ. Например: «${EXAMPLE}». Несколько верных ответов — через «|».</p>
    <label class="field"><span>Задания</span><textarea class="input bank-text" name="text" rows="10" placeholder="${EXAMPLE}"></textarea></label>
    <div class="row">
      <button type="button" class="btn sm" data-act="bank-file-pick">Выбрать файл (.json, .csv, .txt)</button>
      <input type="file" accept=".json,.csv,.txt,application/json,text/csv,text/plain" hidden data-change="bank-file">
      <span class="hint" data-part="bank-found" role="status">Заданий найдено: 0</span>
    </div>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="bank-add">Добавить</button>
    </div>`, (box) => {
    field(box, 'text').addEventListener('input', () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        if (box.isConnected) count(box);
      }, COUNT_AFTER_MS);
    });
  }, { wide: true });
}

onClick('bank-file-pick', (el) => el.parentElement.querySelector('input[type=file]').click());

onChange('bank-file', async (input) => {
  const file = input.files && input.files[0];
  input.value = '';
  const box = input.closest('.dialog');
  if (!file || !box) return;
  if (file.size > BANK_TEXT_MAX) {
    refuse(box, 'text', TOO_BIG);
    return;
  }
  field(box, 'text').value = await file.text();
  count(box);
});

onClick('bank-add', (btn) => {
  const box = btn.closest('.dialog');
  const r = read(value(box, 'text'));
  if (r.error || !r.tasks.length) {
    refuse(box, 'text', r.error || NONE_FOUND);
    return;
  }
  closeModal();
  change((db) => {
    const out = bankAdd(db, r.tasks, env());
    if (out.last) showBankOf(out.last.exam, out.last.subject);
    return out.added;
  }, { ok: (n) => (n ? `Добавлено заданий: ${n}` : NONE_FOUND) });
});
