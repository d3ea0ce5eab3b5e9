// The side navigation (a bottom bar on a narrow window) and the "Ещё" sheet.

import { S } from './state.js';
import { html } from '../../core/text/html.js';
import { SECTIONS, navCounters, hiddenCount, sectionOf } from '../../core/views/sections.js';
import { THEMES, normTheme } from '../../core/views/theme.js';
import { setHtml, byId } from './dom.js';
import { icon } from './icons.js';
import { modal, closeModal } from './modal.js';
import { onClick } from './acts.js';
import { change } from './persist.js';
import { go, drawWithEveryScreen } from './render.js';

const badge = (n) => (n ? html`<span class="badge">${n}</span>` : '');

// The journal server link hands in its sync badge when it loads; the shell imports none of it.
let syncBadge = () => '';
export const navSyncBadge = (draw) => {
  syncBadge = draw;
};
const syncSlot = () => html`<div class="sync-slot" data-cloud-badge>${syncBadge()}</div>`;

function themeSwitch() {
  const current = normTheme(S.db.teacher.theme);
  return html`<div class="theme-switch" role="group" aria-label="Оформление">${THEMES.map((t) => html`
    <button type="button" class="theme-btn" data-act="theme" data-choice="${t.id}" title="${t.title}" aria-label="${t.title}"
      aria-pressed="${t.id === current ? 'true' : 'false'}">${icon(t.id)}</button>`)}</div>`;
}

function navItem(s, counters) {
  const on = sectionOf(S.view) === s.id;
  return html`<li class="${s.main ? '' : 'nav-extra'}">
    <button type="button" class="nav-item${on ? ' active' : ''}" data-act="go" data-to="${s.id}" title="${s.title}"${on ? html` aria-current="page"` : ''}>
      ${icon(s.id)}<span class="nav-title">${s.title}</span>${badge(counters[s.id])}
    </button></li>`;
}

export function renderNav() {
  const counters = navCounters(S.db, S.today);
  const inHidden = !SECTIONS.find((s) => s.id === sectionOf(S.view)).main;
  setHtml(byId('nav'), html`
    <div class="brand">
      <img src="img/emblem.svg" width="40" height="40" alt="">
      <div class="brand-text"><div class="brand-name">Урокодел</div>
        <div class="brand-sub">${S.db.teacher.name || 'Кабинет преподавателя'}</div></div>
    </div>
    <button type="button" class="nav-search" data-act="search" title="Поиск (Ctrl K)">${icon('search')}<span>Поиск</span><kbd>Ctrl K</kbd></button>
    <ul class="nav-list">
      ${SECTIONS.map((s) => navItem(s, counters))}
      <li class="nav-more"><button type="button" class="nav-item${inHidden ? ' active' : ''}" data-act="more">
        ${icon('more')}<span class="nav-title">Ещё</span>${badge(hiddenCount(counters))}</button></li>
    </ul>
    <div class="nav-foot">
      ${syncSlot()}
      ${themeSwitch()}
      <button type="button" class="nav-help" data-act="help" title="Справка и поддержка">${icon('help')}<span>Справка и поддержка</span></button>
      <p class="nav-note">Данные хранятся на этом компьютере. Автокопия делается каждый день.</p>
    </div>`);
}

function moreSheet() {
  const counters = navCounters(S.db, S.today);
  modal(html`
    <div class="sheet-head"><h2>Ещё</h2></div>
    <div class="tiles">
      ${SECTIONS.filter((s) => !s.main).map((s) => html`
        <button type="button" class="tile" data-act="sheet-go" data-to="${s.id}">${icon(s.id)}<span>${s.title}</span>${badge(counters[s.id])}</button>`)}
      <button type="button" class="tile" data-act="search">${icon('search')}<span>Поиск</span></button>
    </div>
    <div class="sheet-foot">
      ${syncSlot()}
      <div class="theme-slot">${themeSwitch()}</div>
      <button type="button" class="nav-help" data-act="help">${icon('help')}<span>Справка и поддержка</span></button>
    </div>
    <button type="button" class="btn wide" data-act="close">Закрыть</button>`, null, { sheet: true });
}

onClick('more', moreSheet);
onClick('sheet-go', (el) => {
  closeModal();
  go(el.dataset.to);
});
onClick('theme', (el) => {
  const choice = normTheme(el.dataset.choice);
  change((db) => {
    db.teacher.theme = choice;
  });
  // the sheet stays open: mark the new choice in it as well
  const slot = byId('modal-root').querySelector('.theme-slot');
  if (slot) setHtml(slot, themeSwitch());
});

drawWithEveryScreen(renderNav);
