// The banners other modules put below the control centre's head, always in the same order,
// each drawn only when it has something to show.

import { html } from '../../core/text/html.js';

// The order of the banners under the head of "Сегодня".
const ORDER = Object.freeze(['quick', 'steps', 'requests', 'packs', 'pauses', 'refer', 'polls', 'schoolTests', 'holidays', 'travel', 'goals']);

const drawers = new Map();

// draw(clock) → markup or ''; slot: a name of ORDER.
export function todayBanner(slot, draw) {
  if (!ORDER.includes(slot)) throw new Error(`no banner slot ${slot}`);
  drawers.set(slot, draw);
}

export function todayBanners(clock) {
  return html`${ORDER.map((k) => (drawers.has(k) ? drawers.get(k)(clock) : ''))}`;
}
