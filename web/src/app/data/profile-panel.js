// «Данные» › «Профиль»: the tutor's own details, as rows, and the dialog that changes them.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { requisitesLine } from '../../core/money/requisites.js';
import { PROFILE_DURS, DEFAULT_TIME, profileFields, saveProfile, lessonDefaults, NAME_MAX, PHONE_MAX, SUBJECTS_MAX } from '../../core/views/profile.js';
import { phoneShown } from '../../core/text/phone.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { icon } from '../shell/icons.js';
import { option, value, refuse } from '../ui/form.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { taxModeField } from './tax-mode.js';
import { langSelectHTML } from './lang-select.js';

const row = (label, value) => html`<div class="kv"><dt>${label}</dt><dd>${value || html`<span class="muted">не указано</span>`}</dd></div>`;
const shortLink = (url) => String(url || '').replace(/^https?:\/\//i, '');

const PROFILE_ROWS = [
  (t) => row('Имя', t.name),
  (t) => row('Телефон', phoneShown(t.phone)),
  (t) => row('ИНН', t.inn),
  (t) => row('Предметы', t.subjects),
  (t) => row('Ссылка на видеоурок', shortLink(t.link)),
  (t) => row('Ссылка на доску', shortLink(t.board)),
  (t) => row('Новый урок', lessonDefaults(t)),
  (t) => row('Реквизиты для QR', requisitesLine(t.pay)),
];

export function profilePanel() {
  const t = S.db.teacher;
  return html`<section class="panel profile-panel">
    <h2>${icon('students')}Профиль</h2>
    <p class="hint">Имя, телефон и ИНН печатаются в квитанциях; имя подписывает сообщения ученикам. Общие ссылки открываются у учеников, у которых нет своих.</p>
    <dl class="kv-list">${PROFILE_ROWS.map((r) => r(t))}</dl>
    ${taxModeField()}
    ${langSelectHTML()}
    <div class="row">
      <button type="button" class="btn" data-act="profile-edit">Изменить профиль</button>
      <button type="button" class="btn ghost" data-act="pay-details">${requisitesLine(t.pay) ? 'Изменить реквизиты' : 'Указать реквизиты'}</button>
    </div>
  </section>`;
}

export function profileModal() {
  const t = S.db.teacher;
  modal(html`<h2>Профиль</h2>
    <div class="form-grid">
      <label class="field"><span>Ваше имя</span><input class="input" name="name" maxlength="${NAME_MAX}" autocomplete="name" value="${t.name || ''}" placeholder="Как подписывать квитанции и сообщения"></label>
      <label class="field"><span>Телефон</span><input class="input" type="tel" name="phone" maxlength="${PHONE_MAX}" value="${t.phone || ''}"></label>
      <label class="field"><span>ИНН <span class="muted">(необязательно)</span></span><input class="input" name="inn" inputmode="numeric" maxlength="14" value="${t.inn || ''}"></label>
      <label class="field"><span>Предметы</span><input class="input" name="subjects" maxlength="${SUBJECTS_MAX}" value="${t.subjects || ''}" placeholder="Математика, физика"></label>
    </div>
    <label class="field"><span>Общая ссылка на видеоурок</span><input class="input" name="link" value="${t.link || ''}" placeholder="Телемост, Zoom, VK Звонки"></label>
    <label class="field"><span>Общая ссылка на доску</span><input class="input" name="board" value="${t.board || ''}"></label>
    <div class="form-grid">
      <label class="field"><span>Время нового урока</span><input class="input" type="time" name="lessonTime" step="900" value="${t.lessonTime || DEFAULT_TIME}"></label>
      <label class="field"><span>Длительность урока</span><select class="input" name="dur">${PROFILE_DURS.map((d) => option(d, `${d} мин`, t.dur || 60))}</select></label>
    </div>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="profile-save">Сохранить</button></div>`, null, { wide: true });
}

onClick('profile-edit', () => profileModal());

onClick('profile-save', (el) => {
  const box = el.closest('.dialog');
  const raw = Object.fromEntries(['name', 'phone', 'inn', 'subjects', 'link', 'board', 'lessonTime', 'dur'].map((k) => [k, value(box, k)]));
  const f = profileFields(raw);
  if (f.error) {
    refuse(box, f.field, f.error);
    toast(f.error);
    return;
  }
  closeModal();
  change((db) => saveProfile(db.teacher, f), { ok: 'Профиль сохранён' });
});
