// A link's text ready to send: editable, then to WhatsApp (when the phone has enough digits),
// Telegram's share page, or the clipboard.

import { html } from '../../core/text/html.js';
import { shareLink } from '../../core/text/templates.js';
import { modal } from '../shell/modal.js';
import { setHtml } from '../shell/dom.js';
import { onClick } from '../shell/acts.js';
import { copyText } from '../ui/copy.js';

function sendRow(phone, text) {
  const wa = shareLink('wa', phone, text);
  const tg = shareLink('tg', phone, text);
  return html`${wa.url ? html`<a class="btn" href="${wa.url}" target="_blank" rel="noopener" data-share="wa">WhatsApp</a>` : ''}
    <a class="btn" href="${tg.url}" target="_blank" rel="noopener" data-share="tg">Telegram</a>
    ${wa.copy || tg.copy ? html`<span class="hint">Текст длинный — скопируйте его, чат откроется без текста</span>` : ''}`;
}

// {title, text, phone, warning}
export function shareModal({ title, text, phone, warning }) {
  modal(html`<h2>${title}</h2>
    <textarea class="input msg-text share-text" name="text" rows="6" aria-label="Текст со ссылкой">${text}</textarea>
    ${warning ? html`<p class="hint share-warning">${warning}</p>` : ''}
    <div class="row share-send"></div>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button>
      <button type="button" class="btn primary" data-act="share-copy">Копировать</button></div>`, (box) => {
    const area = box.querySelector('.share-text');
    const follow = () => setHtml(box.querySelector('.share-send'), sendRow(phone, area.value));
    area.addEventListener('input', follow);
    follow();
  }, { wide: true });
}

onClick('share-copy', (el) => copyText(el.closest('.dialog').querySelector('.share-text').value, 'Ссылка скопирована'));
