// The tutor's files on the page: each downloaded sealed, opened with its own key and saved.

import { html } from '../core/text/html.js';
import { fromB64url } from '../core/links/page-key.js';
import { onAct } from './dom.js';
import { loadFile } from './net.js';

const SAFE_TYPES = /^(application\/pdf|image\/(png|jpeg|gif|webp)|audio\/[a-z0-9.+-]+|text\/plain)$/;

const size = (n) => (n >= 1048576 ? `${(n / 1048576).toFixed(1).replace('.', ',')} МБ` : `${Math.max(1, Math.round(n / 1024))} КБ`);

export function fileList(files) {
  const list = (Array.isArray(files) ? files : []).filter((f) => f && typeof f.blob === 'string' && typeof f.key === 'string');
  if (!list.length) return '';
  return html`<ul class="files">${list.map((f) => html`<li><button type="button" class="file" data-act="file-get" data-blob="${f.blob}" data-key="${f.key}"
    data-name="${String(f.name || 'файл')}" data-mime="${String(f.mime || '')}">📎 ${String(f.name || 'файл')}${f.size ? html` <span class="muted">${size(Number(f.size) || 0)}</span>` : ''}</button>
    <span class="file-state" role="status"></span></li>`)}</ul>`;
}

onAct('file-get', async (el) => {
  if (el.disabled) return;
  const state = el.parentElement.querySelector('.file-state');
  el.disabled = true;
  state.textContent = 'Загружаем…';
  try {
    const key = fromB64url(el.dataset.key);
    if (!key || key.length !== 32) throw new Error('Файл не открылся — попросите репетитора прислать его ещё раз');
    const bytes = await loadFile(el.dataset.blob, key);
    // A type of the tutor's choosing is kept only when the browser shows it harmlessly.
    const type = SAFE_TYPES.test(el.dataset.mime) ? el.dataset.mime : 'application/octet-stream';
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = el.dataset.name;
    a.rel = 'noopener';
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    state.textContent = '';
  } catch (e) {
    state.textContent = e.message;
  } finally {
    el.disabled = false;
  }
});
