// Sending reports by hand: the students are not connected to the bot, so the tutor copies each
// text or opens it in WhatsApp or Telegram. Every recipient has a block of his own, with his own
// text and links: one family never receives another child's report.

import { html } from '../../core/text/html.js';
import { shareTitle, shareNote, waDigits } from '../../core/teaching/chain-texts.js';
import { offered } from '../shell/offered.js';
import { onClick } from '../shell/acts.js';
import { modal } from '../shell/modal.js';
import { copyText } from '../ui/copy.js';
import { sendByLink } from '../ui/send-link.js';

let phones = []; // the WhatsApp digits of each block

function block({ s, text }, i, several) {
  const note = shareNote(s, offered('bot'));
  return html`<section class="share-one" data-i="${i}">
    ${several ? html`<h3>${s.name}</h3>` : ''}
    <textarea class="input share-text" rows="${several ? 7 : 10}" aria-label="Текст сообщения: ${s.name}">${text}</textarea>
    ${note ? html`<p class="hint">${note}</p>` : ''}
    <div class="row">
      ${phones[i] ? html`<button type="button" class="btn sm" data-act="share-wa" data-i="${i}">WhatsApp</button>` : ''}
      <button type="button" class="btn sm" data-act="share-tg" data-i="${i}">Telegram</button>
      <button type="button" class="btn sm" data-act="share-copy" data-i="${i}">Копировать</button>
    </div>
  </section>`;
}

// manual: [{s, text}]
export function shareTextModal(manual) {
  phones = manual.map((m) => waDigits(m.s.phone));
  const several = manual.length > 1;
  modal(html`<h2>${shareTitle(manual)}</h2>
    ${manual.map((m, i) => block(m, i, several))}
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button></div>`, null, { wide: true });
}

// The links follow the text as edited.
const edited = (el) => el.closest('.share-one').querySelector('.share-text').value;

onClick('share-wa', (el) => sendByLink('wa', phones[Number(el.dataset.i)], edited(el)));
onClick('share-tg', (el) => sendByLink('tg', phones[Number(el.dataset.i)], edited(el)));
onClick('share-copy', (el) => copyText(edited(el)));
