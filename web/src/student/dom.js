// Drawing and events of the student's page: markup only from the escaping html template, every
// press handled by one listener through data-act.

import { markupText } from '../core/text/html.js';

export function draw(el, markup) {
  el.innerHTML = markupText(markup);
}

const acts = new Map();
const changes = new Map();

export const onAct = (name, fn) => acts.set(name, fn);
export const onPick = (name, fn) => changes.set(name, fn);

export function listen(root) {
  root.addEventListener('click', (ev) => {
    const el = ev.target instanceof Element ? ev.target.closest('[data-act]') : null;
    if (!el || !root.contains(el)) return;
    const fn = acts.get(el.dataset.act);
    if (!fn) return;
    ev.preventDefault();
    fn(el, ev);
  });
  root.addEventListener('change', (ev) => {
    const el = ev.target instanceof Element ? ev.target.closest('[data-pick]') : null;
    const fn = el && changes.get(el.dataset.pick);
    if (fn) fn(el, ev);
  });
}

// Pictures from the content (the payment code) are shown only as PNG or JPEG data.
const PICTURE = /^data:image\/(png|jpeg);base64,[A-Za-z0-9+/]+=*$/;

export function showPicture(img, src) {
  if (typeof src === 'string' && PICTURE.test(src)) img.src = src;
}

// Only web addresses become links.
export const webAddress = (v) => (typeof v === 'string' && /^https?:\/\/[^\s"'<>]+$/i.test(v.trim()) ? v.trim() : '');
