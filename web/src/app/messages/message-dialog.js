// Writing to a student or a parent: the built-in texts and the tutor's own templates, edited in
// place and handed to WhatsApp or Telegram, or copied. Also one text for a whole group.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu, grp } from '../../core/document/lookups.js';
import { templates, ownTemplates, msgFill, shareLink, groupTemplate, groupMembers, PAYMENT_TAB } from '../../core/text/templates.js';
import { modal } from '../shell/modal.js';
import { copyText } from '../ui/copy.js';
import { sendByLink } from '../ui/send-link.js';
import { setHtml } from '../shell/dom.js';
import { onClick } from '../shell/acts.js';
import { clockNow } from '../shell/tutor-time.js';
import { tplListModal } from './own-templates-dialog.js';

// [[name, text]…]: the built-in texts, then the own templates filled for the student.
function tabsFor(s) {
  const clock = clockNow();
  const own = ownTemplates(S.db.teacher).map((t) => [t.name, msgFill(t.text, S.db, s, clock)]);
  return [...templates(S.db, s, clock), ...own];
}

// The share links follow the text as it is now in the field. Links open through the page's
// new-window path (links.js), which hands them to the system under the host; a text too long for
// a link goes by the clipboard instead (data-copy).
function sendRow(s, text, tab) {
  const wa = shareLink('wa', s.phone, text);
  const tg = shareLink('tg', s.phone, text);
  const copy = (link) => (link.copy ? html` data-copy="1"` : '');
  return html`${wa.url ? html`<a class="btn" href="${wa.url}" target="_blank" rel="noopener" data-share="wa"${copy(wa)}>WhatsApp</a>` : ''}
    <a class="btn" href="${tg.url}" target="_blank" rel="noopener" data-share="tg"${copy(tg)}>Telegram</a>
    ${tab === PAYMENT_TAB ? html`<button type="button" class="btn" data-act="pay-qr" data-student="${s.id}">QR для оплаты</button>` : ''}`;
}

function follow(box, s, tab) {
  const text = box.querySelector('.msg-text').value;
  setHtml(box.querySelector('.msg-send'), sendRow(s, text, tab));
}

export function messageModal(studentId, index = 0) {
  const s = stu(S.db, studentId);
  if (!s) return;
  const tabs = tabsFor(s);
  const i = Number(index);
  const start = Number.isInteger(i) && i >= 0 && i < tabs.length ? i : 0;
  modal(html`<h2>Сообщение: ${s.name}</h2>
    <div class="segmented msg-tabs" role="group" aria-label="Текст">
      ${tabs.map(([name], i) => html`<button type="button" data-tab="${i}" aria-pressed="${i === start ? 'true' : 'false'}">${name}</button>`)}
    </div>
    <textarea class="input msg-text" name="text" rows="10" aria-label="Текст сообщения">${tabs[start][1]}</textarea>
    <p class="hint msg-note">Текст можно поправить перед отправкой.</p>
    <div class="row msg-send"></div>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="msg-tpls" data-student="${s.id}">✎ Свои шаблоны</button>
      <span class="grow"></span>
      <button type="button" class="btn" data-act="close">Закрыть</button>
      <button type="button" class="btn primary" data-act="msg-copy">Копировать</button></div>`, (box) => {
    let tab = start;
    const area = box.querySelector('.msg-text');
    area.addEventListener('input', () => follow(box, s, tab));
    box.querySelector('.msg-send').addEventListener('click', (ev) => {
      const link = ev.target instanceof Element ? ev.target.closest('a[data-copy]') : null;
      if (!link) return;
      ev.preventDefault();
      sendByLink(link.dataset.share, s.phone, area.value);
    });
    box.querySelector('.msg-tabs').addEventListener('click', (ev) => {
      const btn = ev.target instanceof Element ? ev.target.closest('[data-tab]') : null;
      if (!btn) return;
      tab = Number(btn.dataset.tab);
      for (const b of box.querySelectorAll('[data-tab]')) b.setAttribute('aria-pressed', b === btn ? 'true' : 'false');
      area.value = tabs[tab][1];
      follow(box, s, tab);
    });
    follow(box, s, tab);
  }, { wide: true });
}

export function groupMessageModal(gid) {
  const g = grp(S.db, gid);
  if (!g) return;
  const names = groupMembers(S.db, g).map((s) => s.name).join(', ');
  modal(html`<h2>Группе «${g.name}»</h2>
    <p class="hint">Один текст для всех: ${names || 'в группе нет учеников'}</p>
    <textarea class="input msg-text" name="text" rows="8" aria-label="Текст сообщения">${groupTemplate(S.db, g, clockNow())}</textarea>
    <p class="hint msg-note">Текст можно поправить перед отправкой.</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button>
      <button type="button" class="btn primary" data-act="msg-copy">Копировать</button></div>`, null, { wide: true });
}

onClick('msg-open', (el) => messageModal(el.dataset.student, el.dataset.tpl === undefined ? 0 : el.dataset.tpl));
onClick('msg-group', (el) => groupMessageModal(el.dataset.group));
// The list of own templates; "Готово" there brings this dialog back on the tab it was left on.
onClick('msg-tpls', (el) => {
  const sid = el.dataset.student;
  const pressedTab = el.closest('.dialog').querySelector('[data-tab][aria-pressed="true"]');
  const tab = pressedTab ? Number(pressedTab.dataset.tab) : 0;
  tplListModal(() => messageModal(sid, tab));
});
onClick('msg-copy', (el) => copyText(el.closest('.dialog').querySelector('.msg-text').value));
