// The one dialog layer: at most one dialog, in #modal-root; Escape, a press outside the box and
// every [data-act="close"] close it. A dialog whose fields were changed first asks, in place,
// whether to close without saving; a second Escape closes. Enter in a one-line field presses the
// dialog's main button.

import { html } from '../../core/text/html.js';
import { setHtml, byId } from './dom.js';
import { onClick } from './acts.js';
import { S } from './state.js';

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
  // Under the PIN lock the page stays out of reach and the focus stays in the PIN field.
  if (app) app.inert = S.locked;
  if (!S.locked && returnFocus && returnFocus.isConnected) returnFocus.focus();
  returnFocus = null;
}

// The fields' state, toggles included, to tell a changed dialog from an untouched one. Search
// boxes and fields that save themselves as they change (data-change) hold nothing to lose.
const FIELDS = 'input:not([type=search]):not([type=button]):not([data-change]), select:not([data-change]), textarea:not([data-change]), button[aria-pressed]';
function stateOf(el) {
  if (el.tagName === 'BUTTON') return el.getAttribute('aria-pressed');
  return el.type === 'checkbox' || el.type === 'radio' ? el.checked : el.value;
}
const fieldState = (box) => JSON.stringify([...box.querySelectorAll(FIELDS)].map(stateOf));
const untouched = new WeakMap();
let askedFrom = null;

const openBox = () => {
  const root = byId('modal-root');
  return root ? root.querySelector('.dialog') : null;
};

function ask(box) {
  askedFrom = document.activeElement;
  const bar = document.createElement('div');
  bar.className = 'close-ask';
  bar.setAttribute('role', 'alert');
  setHtml(bar, html`<span>Закрыть без сохранения?</span>
    <button type="button" class="btn danger" data-act="close-discard">Закрыть</button>
    <button type="button" class="btn" data-act="close-back">Вернуться</button>`);
  box.append(bar);
  bar.scrollIntoView({ block: 'nearest' });
  bar.querySelector('[data-act="close-back"]').focus();
}

// Escape, a press beside the dialog, a close control: an untouched dialog closes at once; a changed
// one asks first; asked already, it closes.
export function requestClose() {
  const box = openBox();
  if (!box) return;
  const asked = box.querySelector('.close-ask');
  if (asked || untouched.get(box) === fieldState(box)) closeModal();
  else ask(box);
}

function pressMain(ev, box) {
  const el = ev.target;
  if (ev.key !== 'Enter' || ev.defaultPrevented || ev.isComposing || ev.shiftKey || ev.ctrlKey || ev.altKey || ev.metaKey) return;
  if (!(el instanceof HTMLInputElement) || ['checkbox', 'radio', 'file', 'button', 'submit', 'range', 'color'].includes(el.type)) return;
  const main = box.querySelector('.dialog-acts .btn.primary');
  if (!main || main.disabled) return;
  ev.preventDefault();
  main.click();
}

// markup: the dialog's content; onMount(box, close) runs once it is in place. A dialog without a
// heading is named by label for screen readers.
export function modal(markup, onMount, { sheet = false, wide = false, label = '' } = {}) {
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
  } else if (label) box.setAttribute('aria-label', label);
  overlay.addEventListener('mousedown', (ev) => {
    if (ev.target === overlay) requestClose();
  });
  box.addEventListener('keydown', (ev) => pressMain(ev, box));
  const app = byId('app');
  if (app) app.inert = true;
  const first = box.querySelector(FOCUSABLE);
  if (first) first.focus();
  if (onMount) onMount(box, closeModal);
  untouched.set(box, fieldState(box));
  return box;
}

onClick('close', () => requestClose());
onClick('close-discard', () => closeModal());
onClick('close-back', (el) => {
  el.closest('.close-ask').remove();
  if (askedFrom && askedFrom.isConnected) askedFrom.focus();
  askedFrom = null;
});
