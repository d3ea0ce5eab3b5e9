// "Шаблоны заданий": each template with its name to change, the task and key in short, and a
// two-step "Удалить".

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { renameHwTpl, deleteHwTpl } from '../../core/teaching/hw-templates.js';
import { cut } from '../../core/text/text.js';
import { onClick, onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { modal } from '../shell/modal.js';

export function hwTplModal() {
  const list = S.db.hwtpls;
  modal(html`<h2>Шаблоны заданий</h2>
    ${list.length ? html`<ul class="hw-side-list">${list.map((t) => html`<li>
      <div class="grow">
        <input class="input" name="tpl-name" value="${t.name}" maxlength="60" aria-label="Название шаблона" data-change="hwtpl-name" data-id="${t.id}">
        <p class="hint">${cut(t.title, 200)}</p>
        ${t.key ? html`<p class="hint">Ключ: ${cut(t.key, 120)}</p>` : ''}
      </div>
      <button type="button" class="btn sm ghost" data-act="hwtpl-delete" data-id="${t.id}" data-two="Точно?">Удалить</button>
    </li>`)}</ul>` : html`<p class="hint">Шаблонов пока нет.</p>`}
    <div class="dialog-acts"><button type="button" class="btn primary" data-act="close">Готово</button></div>`, null, { wide: true });
}

onChange('hwtpl-name', (el) => {
  const id = el.dataset.id;
  const name = el.value;
  change((db) => renameHwTpl(db, id, name));
  const t = S.db.hwtpls.find((x) => x.id === id);
  if (t) el.value = t.name;
});

onClick('hwtpl-delete', (el) => {
  const id = el.dataset.id;
  change((db) => deleteHwTpl(db, id), { ok: 'Шаблон удалён' });
  hwTplModal();
});
