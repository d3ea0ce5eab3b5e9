// The template row of a homework form: "Из шаблона…" fills the task and the key, "Сохранить как
// шаблон" keeps them. Any form with fields named "text" and "key" may carry it; its handlers are
// bound once here, by delegation.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { hwTplLabel, saveHwTpl } from '../../core/teaching/hw-templates.js';
import { onClick, onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { setHtml } from '../shell/dom.js';
import { option, field, value, refuse } from '../ui/form.js';

// The form holds it in an element marked data-part="hw-tpl", redrawn after a save.
export function hwTplRowHTML() {
  const list = S.db.hwtpls;
  return html`<div class="row hw-tpl-row">
    ${list.length ? html`<select class="input hw-tpl-pick" data-change="hw-tpl-pick" aria-label="Из шаблона">
      <option value="">Из шаблона…</option>${list.map((t) => option(t.id, hwTplLabel(t), ''))}</select>` : ''}
    <button type="button" class="btn sm" data-act="hw-tpl-save">Сохранить как шаблон</button>
  </div>`;
}

onChange('hw-tpl-pick', (el) => {
  const t = S.db.hwtpls.find((x) => x.id === el.value);
  const box = el.closest('.dialog');
  if (!t || !box) return;
  field(box, 'text').value = t.title;
  const key = field(box, 'key');
  if (key) key.value = t.key || '';
  el.value = '';
});

onClick('hw-tpl-save', (btn) => {
  const box = btn.closest('.dialog');
  const title = value(box, 'text');
  if (!title.trim()) {
    refuse(box, 'text', 'Сначала напишите задание');
    return;
  }
  change((db) => saveHwTpl(db, { title, key: value(box, 'key') }, env()), { ok: (r) => r && r.message });
  const slot = box.querySelector('[data-part="hw-tpl"]');
  if (slot) setHtml(slot, hwTplRowHTML());
});
