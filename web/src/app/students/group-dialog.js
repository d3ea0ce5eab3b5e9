// The dialog to create, change or delete a group.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { grp, active } from '../../core/document/lookups.js';
import { groupFields, createGroup, saveGroup, savedText, deleteGroup } from '../../core/teaching/groups.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { avatar } from '../ui/chips.js';
import { value, refuse } from '../ui/form.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';

function member(s, chosen) {
  return html`<label class="check-row"><input type="checkbox" name="member" value="${s.id}"${chosen ? html` checked` : ''}>${avatar(s, 'sm')}<span>${s.name}</span></label>`;
}

// g: the group to change, or nothing for a new one.
export function groupModal(gid) {
  const g = gid ? grp(S.db, gid) : undefined;
  const v = g || { name: '', subject: '', rate: '', link: '', board: '', board2: false, members: [] };
  modal(html`<h2>${g ? 'Группа' : 'Новая группа'}</h2>
    <div class="form-grid">
      <label class="field"><span>Название</span><input class="input" name="name" maxlength="80" value="${v.name}"></label>
      <label class="field"><span>Предмет</span><input class="input" name="subject" maxlength="60" value="${v.subject}"></label>
    </div>
    <label class="field"><span>Цена урока для одного участника, ₽</span><input class="input" name="rate" inputmode="decimal" autocomplete="off" value="${v.rate}"></label>
    <p class="hint">С баланса участника списывается доля урока: цена группы ÷ его обычная цена урока. Например, 900\u00a0₽ при обычной цене 1\u00a0800\u00a0₽ — это 0,5 урока.</p>
    <div class="form-grid">
      <label class="field"><span>Ссылка на видеоурок</span><input class="input" name="link" value="${v.link}" placeholder="Пусто — у каждого своя или общая"></label>
      <label class="field"><span>Интерактивная доска</span><input class="input" name="board" value="${v.board}" placeholder="Пусто — у каждого своя или общая"></label>
    </div>
    <label class="check-row"><input type="checkbox" name="board2"${v.board2 ? html` checked` : ''}><span>Показывать рейтинг группы в кабинетах учеников</span></label>
    <fieldset class="field members"><legend>Участники</legend>
      <div class="check-list" data-name="members">${active(S.db).map((s) => member(s, v.members.includes(s.id)))}</div>
    </fieldset>
    <div class="dialog-acts">
      ${g ? html`<button type="button" class="btn ghost danger-text" data-act="group-delete" data-group="${g.id}" data-two="Удалить группу и её будущие уроки?">Удалить группу</button><span class="grow"></span>` : ''}
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="group-save" data-group="${g ? g.id : ''}">${g ? 'Сохранить' : 'Создать группу'}</button>
    </div>`, null, { wide: true });
}

onClick('group-new', () => groupModal());
onClick('group-edit', (el) => groupModal(el.dataset.group));

onClick('group-save', (el) => {
  const box = el.closest('.dialog');
  const gid = el.dataset.group;
  const raw = {
    name: value(box, 'name'),
    subject: value(box, 'subject'),
    rate: value(box, 'rate'),
    link: value(box, 'link'),
    board: value(box, 'board'),
    board2: box.querySelector('[name="board2"]').checked,
    members: [...box.querySelectorAll('[name="member"]:checked')].map((x) => x.value),
  };
  const f = groupFields(S.db, raw, gid ? grp(S.db, gid) : undefined);
  if (f.error) {
    if (f.field !== 'members') refuse(box, f.field, f.error);
    toast(f.error);
    return;
  }
  closeModal();
  if (!gid) {
    change((db) => createGroup(db, f, env()), { ok: 'Группа создана. Поставьте ей уроки: «+ Урок» → выберите группу' });
    return;
  }
  change((db) => saveGroup(db, grp(db, gid), f, S.today, env()), { ok: (r) => r && savedText(r) });
});

onClick('group-delete', (el) => {
  const gid = el.dataset.group;
  closeModal();
  change((db) => deleteGroup(db, grp(db, gid), S.today), { ok: 'Группа удалена. Прошедшие уроки остались в истории учеников' });
});
