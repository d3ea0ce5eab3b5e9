// The journal server's address as students reach it, and what every link needs first: the link
// on. Without it the tutor is sent to "Данные" → "Облако журнала".

import { html } from '../../core/text/html.js';
import { nat } from '../shell/nat.js';
import { modal, closeModal } from '../shell/modal.js';
import { onClick } from '../shell/acts.js';
import { offered } from '../shell/offered.js';
import { go } from '../shell/render.js';
import { cloud } from '../cloud/cloud-state.js';
import { NEED_CLOUD } from '../../core/links/link-texts.js';

let base = '';

// The address, asked of the host once; an error when there is none.
export async function serverBase() {
  if (!base) base = String((await nat('nativeCloudBase')) || '');
  if (!base) throw new Error(NEED_CLOUD);
  return base;
}

export const random = (n) => crypto.getRandomValues(new Uint8Array(n));

// Whether links can be made now; if not, the dialog says where to switch the link on.
export function linkReady() {
  if (cloud.on) return true;
  modal(html`<h2>Нужно облако журнала</h2>
    <p>${offered('bot') ? 'Ссылки ученикам и Telegram работают' : 'Ссылки ученикам работают'} через облако журнала. Включите его в «Данные» → «Облако журнала».</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button>
      <button type="button" class="btn primary" data-act="links-cloud">Открыть настройки</button></div>`);
  return false;
}

onClick('links-cloud', () => {
  closeModal();
  go('data');
});
