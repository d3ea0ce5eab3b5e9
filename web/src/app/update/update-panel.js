// The data screen's "Обновления": which version runs, when the site was last asked, what the
// updater does now, the two settings and the button to check or to update.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { nowLine } from '../../core/update/update-texts.js';
import { icon } from '../shell/icons.js';
import { onClick, onChange } from '../shell/acts.js';
import { nat } from '../shell/nat.js';
import { toast } from '../shell/toast.js';
import { render } from '../shell/render.js';
import { U, autoOn, pilotOn, setAuto, setPilot } from './update-state.js';
import { pollUpdates } from './update-poll.js';
import { openUpdateDialog } from './update-dialog.js';

const CHECK_WAIT_MS = 3000;
const PILOT_CHECK_MS = 300;

const row = (label, value) => html`<div class="kv"><dt>${label}</dt><dd>${value}</dd></div>`;
const checked = (on) => (on ? html` checked` : '');

export function updatePanel() {
  const info = U.info;
  if (!info || !info.enabled) return '';
  return html`<section class="panel update-panel">
    <h2>${icon('download')}Обновления</h2>
    <dl class="kv-list">
      ${row('Версия', (S.info && S.info.version) || '—')}
      ${row('Проверено', info.checked || 'ещё нет')}
      ${row('Сейчас', nowLine(info, autoOn()))}
    </dl>
    <label class="check-row"><input type="checkbox" data-change="update-auto"${checked(autoOn())}><span>Обновлять автоматически — когда журналом не пользуются или при выходе, не во время урока</span></label>
    <label class="check-row"><input type="checkbox" data-change="update-pilot"${checked(pilotOn())}><span>Получать новые версии раньше всех (пилот) — для проверки обновления на своём устройстве до выпуска для всех</span></label>
    <div class="row">${info.available
      ? html`<button type="button" class="btn primary" data-act="update-open">Обновить до ${info.version}</button>`
      : html`<button type="button" class="btn" data-act="update-check">Проверить обновления</button>`}</div>
  </section>`;
}

onChange('update-auto', (el) => {
  setAuto(el.checked);
  nat('nativeSetAutoUpdate', el.checked).catch(() => {});
  toast(el.checked ? 'Журнал будет обновляться сам' : 'Автообновление выключено — новая версия появится баннером');
  render();
});

onChange('update-pilot', (el) => {
  setPilot(el.checked);
  nat('nativeSetPilot', el.checked).catch(() => {});
  toast(el.checked ? 'Пилот включён: новая версия придёт сюда раньше, чем ученикам и другим репетиторам' : 'Пилот выключен');
  setTimeout(() => nat('nativeCheckUpdate').catch(() => {}), PILOT_CHECK_MS);
});

onClick('update-check', async (el) => {
  el.disabled = true;
  el.textContent = 'Проверяем…';
  try {
    await nat('nativeCheckUpdate');
    await new Promise((res) => setTimeout(res, CHECK_WAIT_MS));
    await pollUpdates();
  } finally {
    render();
  }
  if (!U.info || !U.info.available) toast('У вас последняя версия');
});
