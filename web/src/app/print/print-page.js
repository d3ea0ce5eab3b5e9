// Printing through the window's own print dialog: the page to print goes into a container that
// only the print style shows; the document's title becomes the default name of a saved PDF.

import { setHtml } from '../shell/dom.js';
import { html } from '../../core/text/html.js';

const TITLE = 'Урокодел';
const DELAY_MS = 50;

function root() {
  let el = document.getElementById('print-root');
  if (!el) {
    el = document.createElement('div');
    el.id = 'print-root';
    document.body.append(el);
  }
  return el;
}

// The container stays (hidden on screen) until the next print replaces it: the host prints the
// page after window.print has returned, so emptying it on afterprint would print a blank page.
export function printHtml(title, markup) {
  setHtml(root(), markup);
  document.title = title;
  setTimeout(() => {
    window.print();
    document.title = TITLE;
  }, DELAY_MS);
}

// The head of a printed page: title and subtitle on the left, the product's name on the right.
export function printHead(title, subtitle) {
  return html`<header class="print-head"><div><h1>${title}</h1>${subtitle ? html`<p class="muted">${subtitle}</p>` : ''}</div><div class="print-brand">Урокодел</div></header>`;
}
