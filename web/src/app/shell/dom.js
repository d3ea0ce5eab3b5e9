// The page's only way to put markup into the document.

import { markupText } from '../../core/text/html.js';

export function setHtml(el, markup) {
  el.innerHTML = markupText(markup);
}

export const byId = (id) => document.getElementById(id);

export function inField(el) {
  return el instanceof Element && (el.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName));
}
