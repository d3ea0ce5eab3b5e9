// The one message line at the bottom. A new message replaces the current one and its time.

import { html } from '../../core/text/html.js';
import { setHtml } from './dom.js';
import { onClick } from './acts.js';

const WITH_ACTION_MS = 8000;
const PLAIN_MS = 2800;
const LATER_MS = 2900;

let box = null;
let timer = null;
let current = null; // {text, action: {label, run, tag}}

function ensureBox() {
  if (!box) {
    box = document.createElement('div');
    box.className = 'toast';
    box.setAttribute('role', 'status');
    box.hidden = true;
    document.body.append(box);
  }
  return box;
}

export function dropToast() {
  clearTimeout(timer);
  current = null;
  if (box) {
    box.hidden = true;
    setHtml(box, html``);
  }
}

// action: {label, run, tag}; the tag lets its owner withdraw it later. ms: how long it stays.
export function toast(text, action, ms) {
  const el = ensureBox();
  clearTimeout(timer);
  current = { text, action: action || null };
  setHtml(el, html`<span class="toast-text">${text}</span>${action ? html`<button type="button" class="toast-act" data-act="toast-act">${action.label}</button>` : ''}`);
  el.hidden = false;
  timer = setTimeout(dropToast, ms || (action ? WITH_ACTION_MS : PLAIN_MS));
}

// Warnings that follow a change's own message, each after the one before has been read.
export function toastsLater(messages) {
  messages.filter(Boolean).forEach((m, i) => setTimeout(() => toast(m), LATER_MS * (i + 1)));
}

// Removes the message if it still carries the action with this tag.
export function dropToastWith(tag) {
  if (current && current.action && current.action.tag === tag) dropToast();
}

onClick('toast-act', () => {
  const action = current && current.action;
  dropToast();
  if (action) action.run();
});
