// "Версия …": what is new, the download with its progress, and the installation at the tutor's
// request.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { setHtml } from '../shell/dom.js';
import { modal } from '../shell/modal.js';
import { nat, errText } from '../shell/nat.js';
import { meter } from '../stats/bars.js';
import { U } from './update-state.js';
import { installNow } from './install.js';

const WATCH_MS = 500;
const INSTALL_PAUSE_MS = 300;

function markup(info) {
  const running = (S.info && S.info.version) || '—';
  return html`<h2>Версия ${info.version}</h2>
    <p class="hint">Сейчас установлена ${running}${info.date ? ` · вышла ${info.date}` : ''}</p>
    ${info.notes ? html`<div class="upd-notes">${info.notes}</div>` : ''}
    <div class="upd-bar" hidden></div>
    <p class="upd-status" role="status"></p>
    <p class="hint">Журнал закроется на несколько секунд и откроется уже обновлённым. Данные не изменятся.</p>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Позже</button>
      <button type="button" class="btn primary upd-go">${info.state === 'ready' ? 'Перезапустить и обновить' : 'Скачать и установить'}</button>
    </div>`;
}

export function openUpdateDialog() {
  const info = U.info;
  if (!info || !info.available) return;
  modal(markup(info), (box) => {
    const go = box.querySelector('.upd-go');
    const bar = box.querySelector('.upd-bar');
    const status = box.querySelector('.upd-status');
    let ready = info.state === 'ready';

    const show = (now) => {
      if (now.state === 'downloading') {
        bar.hidden = false;
        setHtml(bar, meter(now.progress));
        status.textContent = `Скачивание… ${now.progress}%`;
        return false;
      }
      if (now.state === 'ready') {
        setHtml(bar, meter(100));
        status.textContent = 'Новая версия скачана и проверена.';
        go.textContent = 'Перезапустить и обновить';
        go.disabled = false;
        ready = true;
        return true;
      }
      if (now.state === 'error') {
        bar.hidden = true;
        status.textContent = now.error || 'Не удалось скачать обновление';
        go.textContent = 'Попробовать ещё раз';
        go.disabled = false;
        return true;
      }
      return false;
    };

    const watch = () => {
      if (!box.isConnected) return;
      nat('nativeUpdateInfo').then((now) => {
        U.info = now;
        if (box.isConnected && !show(now)) setTimeout(watch, WATCH_MS);
      }, (e) => {
        status.textContent = errText(e);
        go.disabled = false;
      });
    };

    const download = () => {
      go.disabled = true;
      go.textContent = 'Скачиваем…';
      status.textContent = '';
      nat('nativeDownloadUpdate').then(() => setTimeout(watch, WATCH_MS), (e) => {
        status.textContent = errText(e);
        go.textContent = 'Попробовать ещё раз';
        go.disabled = false;
      });
    };

    const install = () => {
      go.disabled = true;
      status.textContent = '';
      installNow('', INSTALL_PAUSE_MS).catch((e) => {
        status.textContent = errText(e);
        go.disabled = false;
      });
    };

    go.addEventListener('click', () => (ready ? install() : download()));
    // already downloading by itself: the dialog follows it
    if (info.state === 'downloading') {
      go.disabled = true;
      go.textContent = 'Скачиваем…';
      watch();
    }
  });
}
