// The one dialog layer: at most one dialog, in #modal-root; Escape, a press outside the box and
// every [data-act="close"] close it.

import { html } from '../../core/text/html.js';
import { setHtml, byId } from './dom.js';
import { onClick } from './acts.js';

const FOCUSABLE = 'input:not([type=radio]):not([type=file]):not([type=hidden]):not([type=checkbox]), select, textarea, button';
let returnFocus = null;

export function modalOpen() {
  const root = byId('modal-root');
  return Boolean(root && root.firstElementChild);
}

export function closeModal() {
  const root = byId('modal-root');
  if (!root) return;
  setHtml(root, html``);
  const app = byId('app');
  if (app) app.inert = false;
  if (returnFocus && returnFocus.isConnected) returnFocus.focus();
  returnFocus = null;
}

// markup: the dialog's content; onMount(box, close) runs once it is in place.
export function modal(markup, onMount, { sheet = false, wide = false } = {}) {
  const root = byId('modal-root');
  if (!modalOpen()) returnFocus = document.activeElement;
  setHtml(root, html`<div class="overlay${sheet ? ' overlay-sheet' : ''}">
    <div class="dialog${sheet ? ' sheet' : ''}${wide ? ' dialog-wide' : ''}" role="dialog" aria-modal="true">${markup}</div>
  </div>`);
  const overlay = root.firstElementChild;
  const box = overlay.firstElementChild;
  const title = box.querySelector('h2');
  if (title) {
    title.id = 'dialog-title';
    box.setAttribute('aria-labelledby', 'dialog-title');
  }
  overlay.addEventListener('mousedown', (ev) => {
    if (ev.target === overlay) closeModal();
  });
  const app = byId('app');
  if (app) app.inert = true;
  const first = box.querySelector(FOCUSABLE);
  if (first) first.focus();
  if (onMount) onMount(box, closeModal);
  return box;
}

onClick('close', () => closeModal());
