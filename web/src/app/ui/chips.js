// Small shared pieces of markup: a student's avatar, balance badges and lesson status badges.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { balance } from '../../core/money/balance.js';
import { balBadge, balChip as chipText } from '../../core/text/words.js';
import { STATES, stateOf } from '../../core/teaching/lessons.js';
import { isColor } from '../../core/document/formats.js';

// The first letters of the first two words that have letters: "Борис «Боря» Ким" → "ББ".
function initials(name) {
  return String(name).split(/\s+/).map((w) => (/\p{L}/u.exec(w) || [''])[0]).filter(Boolean).slice(0, 2).join('').toUpperCase();
}

// The colour comes from the journal, where migration keeps only "#" and six hex digits.
export function avatar(s, cls = '') {
  const color = isColor(s && s.color) ? s.color : '#2341A8';
  return html`<span class="avatar ${cls}" style="background:${color}" aria-hidden="true">${initials(s ? s.name : '')}</span>`;
}

// The small badge beside a balance.
export function balPill(b) {
  const { text, tone } = balBadge(b);
  return html`<span class="pill tone-${tone}">${text}</span>`;
}

// The larger chip of a student: on the card and in the payment dialog.
export function balChip(s) {
  const { text, tone } = chipText(balance(S.db, s), s.rate);
  return html`<span class="chip tone-${tone}">${text}</span>`;
}

export function statusPill(l) {
  const st = stateOf(l);
  return html`<span class="pill st-${st}">${STATES[st].badge}</span>`;
}
