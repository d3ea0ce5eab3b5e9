// "Свои шаблоны сообщений": the list of the tutor's own templates and their editor. Opened from
// the message dialog, which comes back when the list is left with "Готово".

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active } from '../../core/document/lookups.js';
import { ownTemplates, msgFill, PLACEHOLDER_HINTS } from '../../core/text/templates.js';
import {
  SAMPLES, NEW_TPL_TEXT, TPL_NAME_MAX, TPL_TEXT_MAX, missingSamples, tplPreview, templateProblem, saveTemplate, deleteTemplate,
} from '../../core/text/own-templates.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { twoStep } from '../shell/twostep.js';
import { field, value, refuse } from '../ui/form.js';
import { setHtml } from '../shell/dom.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { clockNow } from '../shell/tutor-time.js';
import { env } from '../shell/clock.js';

let back = null; // () => reopens the dialog the list was opened from

export function tplListModal(backTo = back) {
  back = backTo;
  const list = ownTemplates(S.db.teacher);
  modal(html`<h2>Свои шаблоны сообщений</h2>
    <dl class="tpl-keys">${PLACEHOLDER_HINTS.map(([key, hint]) => html`<dt>{${key}}</dt><dd>${hint}</dd>`)}</dl>
    ${list.length
      ? html`<ul class="tpl-list">${list.map((t) => html`<li>
          <div class="grow"><b>${t.name}</b><p class="hint">${tplPreview(t.text)}</p></div>
          <button type="button" class="btn sm" data-act="tpl-edit" data-tpl-id="${t.id}">Изменить</button></li>`)}</ul>`
      : html`<p class="hint">Своих шаблонов пока нет.</p>`}
    <div class="row">
      ${missingSamples(S.db.teacher).map(([name]) => html`<button type="button" class="btn sm" data-act="tpl-sample" data-name="${name}">+ ${name}</button>`)}
      <button type="button" class="btn sm" data-act="tpl-edit" data-tpl-id="">+ Новый шаблон</button>
    </div>
    <div class="dialog-acts"><button type="button" class="btn primary" data-act="tpl-back">Готово</button></div>`, null, { wide: true });
}

function preview(box, who) {
  if (!who) return;
  setHtml(box.querySelector('.tpl-preview-text'), html`${msgFill(value(box, 'text'), S.db, who, clockNow())}`);
}

// t: the template to change, or {name, text} of a new one.
export function tplEditModal(t) {
  const who = active(S.db)[0];
  modal(html`<h2>${t.id ? 'Шаблон' : 'Новый шаблон'}</h2>
    <label class="field"><span>Название</span><input class="input" name="name" maxlength="${TPL_NAME_MAX}" value="${t.name}"></label>
    <label class="field"><span>Текст</span><textarea class="input msg-text" name="text" rows="8" maxlength="${TPL_TEXT_MAX}">${t.text}</textarea></label>
    <div class="row tpl-keys-row">${PLACEHOLDER_HINTS.map(([key, hint]) => html`<button type="button" class="btn sm" data-key="${key}" title="${hint}">{${key}}</button>`)}</div>
    ${who ? html`<div class="tpl-preview"><p class="hint">Так увидит ${who.name}:</p><p class="tpl-preview-text"></p></div>` : ''}
    <div class="dialog-acts">
      ${t.id ? html`<button type="button" class="btn" data-act="tpl-del" data-tpl-id="${t.id}">Удалить</button>` : ''}
      <span class="grow"></span>
      <button type="button" class="btn" data-act="tpl-list">Отмена</button>
      <button type="button" class="btn primary" data-act="tpl-save" data-tpl-id="${t.id || ''}">Сохранить</button>
    </div>`, (box) => {
    const area = field(box, 'text');
    area.addEventListener('input', () => preview(box, who));
    box.querySelector('.tpl-keys-row').addEventListener('click', (ev) => {
      const btn = ev.target instanceof Element ? ev.target.closest('[data-key]') : null;
      if (!btn) return;
      area.setRangeText(`{${btn.dataset.key}}`, area.selectionStart, area.selectionEnd, 'end');
      area.focus();
      preview(box, who);
    });
    preview(box, who);
  }, { wide: true });
}

onClick('tpl-list', () => tplListModal());
onClick('tpl-back', () => {
  if (back) back();
  else closeModal();
});

onClick('tpl-edit', (el) => {
  const t = ownTemplates(S.db.teacher).find((x) => x.id === el.dataset.tplId);
  tplEditModal(t || { name: '', text: NEW_TPL_TEXT });
});

onClick('tpl-sample', (el) => {
  const sample = SAMPLES.find(([name]) => name === el.dataset.name);
  if (sample) tplEditModal({ name: sample[0], text: sample[1] });
});

onClick('tpl-save', (el) => {
  const box = el.closest('.dialog');
  const f = { id: el.dataset.tplId, name: value(box, 'name'), text: value(box, 'text') };
  const problem = templateProblem(S.db, f);
  if (problem) {
    const empty = ['name', 'text'].find((k) => !value(box, k).trim());
    if (empty) refuse(box, empty, problem);
    toast(problem);
    return;
  }
  change((db) => saveTemplate(db, f, env()), { ok: 'Шаблон сохранён' });
  tplListModal();
});

onClick('tpl-del', (el) => twoStep(el, 'Удалить?', () => {
  change((db) => deleteTemplate(db, el.dataset.tplId), { ok: 'Шаблон удалён' });
  tplListModal();
}));
