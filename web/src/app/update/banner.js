// The banner on every screen while a new version waits and automatic update is off.

import { html } from '../../core/text/html.js';
import { firstNoteLine } from '../../core/update/update-texts.js';
import { icon } from '../shell/icons.js';
import { onClick } from '../shell/acts.js';
import { render } from '../shell/render.js';
import { U, autoOn } from './update-state.js';
import { openUpdateDialog } from './update-dialog.js';

export function updateBanner() {
  const info = U.info;
  if (!info || !info.available || !info.version || autoOn() || U.dismissed === info.version) return '';
  const note = firstNoteLine(info.notes);
  return html`<div class="banner info update-banner">${icon('download')}<div class="banner-text"><b>Вышла версия ${info.version}.</b>${note ? ` ${note}` : ''}</div>
    <div class="banner-acts">
      <button type="button" class="btn sm ghost" data-act="update-later">Позже</button>
      <button type="button" class="btn sm primary" data-act="update-open">Обновить</button>
    </div></div>`;
}

onClick('update-later', () => {
  if (U.info) U.dismissed = U.info.version;
  render();
});
onClick('update-open', () => openUpdateDialog());
