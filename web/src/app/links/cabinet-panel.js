// The student card's cabinet block: the student's and the parent's cabinets, each made, sent
// again, renewed or switched off from here.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { parentCabinet, studentCabinet } from '../../core/links/cabinet.js';
import { onClick } from '../shell/acts.js';
import { toast } from '../shell/toast.js';
import { cloud } from '../cloud/cloud-state.js';
import { linkReady } from './link-base.js';
import { making } from './make-links.js';
import { createCabinet, cabinetOff, cabinetRenew, showCabinetText } from './cabinets.js';

function row(title, share, sid, role) {
  if (!share) {
    return html`<div class="cab-row"><div><b>${title}</b><div class="meta">нет</div></div>
      <button type="button" class="btn sm" data-act="cab-new" data-student="${sid}" data-role="${role}">Создать</button></div>`;
  }
  return html`<div class="cab-row"><div><b>${title}</b><div class="meta">ссылка с ${share.created.split('-').reverse().join('.')}</div></div>
    <div class="row">
      <button type="button" class="btn sm" data-act="cab-send" data-share="${share.id}">Отправить ссылку</button>
      <button type="button" class="btn sm" data-act="cab-renew" data-share="${share.id}" data-two="Старая перестанет работать">Новая ссылка</button>
      <button type="button" class="btn sm ghost" data-act="cab-off" data-share="${share.id}" data-two="Выключить кабинет?">Выключить</button>
    </div></div>`;
}

// Shown when the program has a journal server.
export function cabinetSide(s) {
  if (!cloud.server || s.archived) return '';
  return html`<section class="panel cab-panel">
    <h2>Кабинет</h2>
    <p class="meta">Постоянная страница: расписание, задания, оценки, оплата и чат с вами.</p>
    ${row('Ученика', studentCabinet(S.db, s.id), s.id, '')}
    ${row('Родителя', parentCabinet(S.db, s.id), s.id, 'parent')}
  </section>`;
}

onClick('cab-new', (btn) => {
  if (linkReady()) making(btn, () => createCabinet(btn.dataset.student, btn.dataset.role));
});
onClick('cab-send', (btn) => making(btn, () => showCabinetText(btn.dataset.share)));
onClick('cab-renew', (btn) => {
  if (linkReady()) making(btn, () => cabinetRenew(btn.dataset.share));
});
onClick('cab-off', (btn) => {
  if (!linkReady()) return;
  making(btn, async () => {
    await cabinetOff(btn.dataset.share);
    toast('Кабинет выключен, ссылка больше не открывается');
  });
});
