// Our own small charts of HTML bars: heights and widths are CSS percentages, values and month
// names stay text in the page (the language overlay, themes, printing and the tests read them),
// and each bar's tooltip is its title.

import { html } from '../../core/text/html.js';

// Columns: [{label, height (% of the track), value (written above, or ''), tip, current}].
export function columns(bars, caption) {
  return html`<ol class="cols" aria-label="${caption}">${bars.map((b) => html`<li class="col${b.current ? ' current' : ''}" title="${b.tip}">
    <span class="col-track"><span class="col-bar" style="height:${b.height}%"><span class="col-val">${b.value}</span></span></span>
    <span class="col-label">${b.label}</span></li>`)}</ol>`;
}

// A horizontal bar filled to pc % (0–100); tone: a colour class, or nothing.
export function meter(pc, tone = '') {
  const w = Math.max(0, Math.min(100, Number(pc) || 0));
  return html`<span class="meter${tone ? ` ${tone}` : ''}" aria-hidden="true"><i style="width:${w}%"></i></span>`;
}
