// The render loop: the navigation and the current screen, redrawn from the journal.

import { S } from './state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { sectionOf } from '../../core/views/sections.js';
import { setHtml, byId } from './dom.js';
import { deviceSet } from './device.js';
import { applyTheme } from './theme.js';
import { reportError } from './errors.js';
import { onClick } from './acts.js';
import { screens } from './screens.js';

export const knownView = (v) => screens.has(v);

// Parts of the frame drawn before every screen; the navigation hands itself in.
const frame = [];
export const drawWithEveryScreen = (draw) => frame.push(draw);

// A cover over the whole page (the PIN lock) hands itself in; while it is up no screen is drawn.
let covered = () => false;
export const coverWith = (fn) => {
  covered = fn;
};

function errorPanel() {
  return html`<div class="panel failed">
    <h2>Не удалось показать раздел</h2>
    <p>Ошибка записана в журнал ошибок, данные не пострадали.</p>
    <button type="button" class="btn primary" data-act="go" data-to="today">На главную</button>
  </div>`;
}

// A redraw replaces the buttons under the keyboard focus; the same button gets it back.
function focusKey(el) {
  if (!(el instanceof HTMLElement) || !el.dataset.act) return null;
  return `[data-act="${CSS.escape(el.dataset.act)}"]` + (el.dataset.to ? `[data-to="${CSS.escape(el.dataset.to)}"]` : '')
    + (el.dataset.choice ? `[data-choice="${CSS.escape(el.dataset.choice)}"]` : '');
}

export function render() {
  if (!S.db) return;
  applyTheme(S.db.teacher.theme);
  if (covered()) {
    setHtml(byId('main'), html``);
    return;
  }
  if (!screens.has(S.view) || (S.view === 'student' && !stu(S.db, S.openStudent))) S.view = 'today';
  const app = byId('app');
  const refocus = app && app.contains(document.activeElement) ? focusKey(document.activeElement) : null;
  for (const draw of frame) draw();
  const main = byId('main');
  const def = screens.get(S.view);
  try {
    setHtml(main, def.draw());
    if (def.after) def.after();
  } catch (e) {
    reportError(`Раздел «${S.view}»: ${(e && e.stack) || e}`);
    setHtml(main, errorPanel());
  }
  if (refocus) {
    const again = app.querySelector(refocus);
    if (again) again.focus();
  }
}

// On another screen the focus would stay on a button of the one left (a dialog gives it back
// there); the new screen's heading takes it instead, as a screen reader expects.
function focusHeading() {
  const h = byId('main').querySelector('h1');
  if (h) {
    h.tabIndex = -1;
    h.focus({ preventScroll: true });
  } else if (document.activeElement instanceof HTMLElement) {
    document.activeElement.blur();
  }
}

// Keeps the section on this device; a sub-screen is kept as its section.
export function go(view, studentId, tab) {
  const moved = view !== S.view || (studentId && studentId !== S.openStudent);
  S.view = view;
  if (studentId) S.openStudent = studentId;
  if (tab) {
    S.studentTab = tab;
    S.studentTabFor = studentId || S.openStudent;
  }
  deviceSet('view', sectionOf(view));
  render();
  if (moved && !S.locked) focusHeading();
  window.scrollTo(0, 0);
}

onClick('go', (el) => go(el.dataset.to, el.dataset.student));
