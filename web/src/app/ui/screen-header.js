// The head of every screen: banners, then the title line with its actions.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { announcement } from '../../core/views/announce.js';
import { deviceGet, deviceSet } from '../shell/device.js';
import { icon } from '../shell/icons.js';
import { onClick } from '../shell/acts.js';
import { render } from '../shell/render.js';

// The journal server link hands in its recovery banner when it loads.
const link = { recoveryBanner: () => '' };
export const headerLinkParts = (parts) => Object.assign(link, parts);

// The updater hands in its banner, the first of all.
let updateBanner = () => '';
export const headerUpdateBanner = (draw) => {
  updateBanner = draw;
};

// "файл журнала повреждён." → "Файл журнала повреждён": the reason stands as a sentence of its own.
function sentence(text) {
  const t = String(text).trim().replace(/[.\s]+$/, '');
  return t.charAt(0).toUpperCase() + t.slice(1);
}

function announceBanner() {
  const a = announcement(S.announce);
  if (!a || deviceGet('announce-closed') === a.id) return '';
  return html`<div class="banner info">${icon('info')}<div class="banner-text">${a.text}</div>
    <div class="banner-acts">
      ${a.url ? html`<a class="btn sm" href="${a.url}" target="_blank" rel="noopener">${a.button}</a>` : ''}
      <button type="button" class="btn sm ghost" data-act="announce-close">Закрыть</button>
    </div></div>`;
}

function banners() {
  const out = [updateBanner(), announceBanner()];
  if (S.view === 'today' || S.view === 'data') out.push(link.recoveryBanner());
  if (S.db.demo) {
    out.push(html`<div class="banner example">${icon('sparkle')}<div class="banner-text"><b>Это пример</b> с выдуманными учениками. Посмотрите, как всё устроено, затем начните свой журнал.</div>
      <div class="banner-acts"><button type="button" class="btn sm primary" data-act="start-own">Начать свой журнал</button></div></div>`);
  }
  if (S.saveBlocked) {
    out.push(html`<div class="banner danger" role="alert">${icon('alert')}<div class="banner-text">Не удалось открыть журнал. ${sentence(S.loadError)}. Ваши данные не тронуты. Восстановите копию в разделе «Данные».</div>
      <div class="banner-acts"><button type="button" class="btn sm" data-act="go" data-to="data">Открыть «Данные»</button></div></div>`);
  } else if (!S.storageOk) {
    out.push(html`<div class="banner danger" role="alert">${icon('alert')}<div class="banner-text"><b>Журнал не сохраняется на диск.</b> Проверьте, что на диске есть место: сохранение возобновится само, как только место освободится.</div></div>`);
  }
  return out;
}

// actions: markup of buttons, or nothing.
export function header(title, subtitle, actions) {
  return html`${banners()}<header class="screen-head">
    <div class="screen-title"><h1>${title}</h1>${subtitle ? html`<p class="subtitle">${subtitle}</p>` : ''}</div>
    <div class="screen-acts">${actions || ''}</div>
  </header>`;
}

onClick('announce-close', () => {
  const a = announcement(S.announce);
  if (a) deviceSet('announce-closed', a.id);
  deviceSet('announce', '');
  render();
});
