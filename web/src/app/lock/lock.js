// The lock screen: at start when a PIN is set, after the chosen idle time and on demand. While
// it is up nothing of the journal is drawn, everything under it is inert, and an open dialog is
// only hidden, so that it comes back after the PIN as it was typed.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { setHtml, byId } from '../shell/dom.js';
import { render, coverWith } from '../shell/render.js';
import { modalOpen } from '../shell/modal.js';
import { dropToast } from '../shell/toast.js';
import { change } from '../shell/persist.js';
import { onTick } from '../shell/tick.js';
import { waitText } from '../../core/security/attempts.js';
import { idleDue } from '../../core/security/record.js';
import { withoutPin } from '../../core/security/pin-checks.js';
import { sec, checkPin, checkCode, refusedS } from './pin-store.js';

const ACTIVITY = ['mousemove', 'keydown', 'pointerdown', 'touchstart', 'wheel'];
let lastActive = Date.now();
let decided = false;
let cover = null;
let card = 'pin';
let busy = false;
let dialogFocus = null; // the field of the hidden dialog that had the focus

const refusal = (s) => `Слишком много попыток. Подождите ${s} сек.`;

function pinCard() {
  return html`<div class="field"><label for="lock-pin">ПИН-код</label>
      <input class="input lock-pin" id="lock-pin" type="password" inputmode="numeric" maxlength="8" autocomplete="off" spellcheck="false"></div>
    <p class="lock-error" role="alert"></p>
    <button type="button" class="btn primary lock-go" data-lock="pin">Открыть журнал</button>
    <button type="button" class="link-btn" data-lock="forgot">Забыли ПИН?</button>`;
}

function codeCard() {
  return html`<p class="lock-text">Введите код восстановления, который вы записали, когда ставили ПИН. Он выглядит так: ABCD-2345.</p>
    <div class="field"><label for="lock-code">Код восстановления</label>
      <input class="input lock-code" id="lock-code" maxlength="20" autocomplete="off" autocapitalize="characters" spellcheck="false"></div>
    <p class="lock-error" role="alert"></p>
    <button type="button" class="btn primary lock-go" data-lock="code">Сбросить ПИН</button>
    <button type="button" class="link-btn" data-lock="back">Ввести ПИН</button>`;
}

const input = () => cover.querySelector('input');
function say(text) {
  cover.querySelector('.lock-error').textContent = text;
}

function drawCard() {
  setHtml(cover, html`<div class="lock-card" role="dialog" aria-modal="true" aria-labelledby="lock-title">
    <img class="lock-emblem" src="img/emblem.svg" alt="">
    <h1 id="lock-title">Урокодел</h1>
    ${card === 'pin' ? pinCard() : codeCard()}
  </div>`);
  const wait = refusedS();
  if (wait) say(refusal(wait));
  input().focus();
}

// Everything but the lock is taken out of reach; unlocking gives back what was reachable.
function shutAround() {
  for (const el of document.body.children) {
    if (el === cover) continue;
    el.inert = true;
    if (el.id === 'modal-root') el.hidden = true;
  }
}

function openAround() {
  for (const el of document.body.children) {
    if (el === cover) continue;
    el.inert = false;
    if (el.id === 'modal-root') el.hidden = false;
  }
  const app = byId('app');
  if (app) app.inert = modalOpen();
}

export function lock() {
  if (S.locked || !sec().on) return;
  S.locked = true;
  card = 'pin';
  const root = byId('modal-root');
  dialogFocus = root && root.contains(document.activeElement) ? document.activeElement : null;
  dropToast();
  cover = document.createElement('div');
  cover.className = 'lock-cover';
  cover.addEventListener('click', onPress);
  cover.addEventListener('keydown', onKey);
  document.body.append(cover);
  shutAround();
  const main = byId('main');
  if (main) setHtml(main, html``);
  drawCard();
}

export function unlock() {
  if (!S.locked) return;
  S.locked = false;
  cover.remove();
  cover = null;
  openAround();
  lastActive = Date.now();
  render();
  const root = byId('modal-root');
  if (dialogFocus && dialogFocus.isConnected) dialogFocus.focus();
  else if (modalOpen()) {
    const first = root.querySelector('input, select, textarea, button');
    if (first) first.focus();
  }
  dialogFocus = null;
}

// A PIN from an older version is checked once in its fast form and then kept as Argon2id.
function upgrade(rec, pinHash) {
  change((db) => {
    if (db.security && db.security.pinHash === rec.pinHash) db.security.pinHash = pinHash;
  });
}

async function enterPin(typed) {
  const rec = sec();
  if (!rec.on) return unlock(); // turned off meanwhile (on another device)
  if (!typed) return say('Введите ПИН-код.');
  const out = await checkPin(rec, typed);
  if (out.refusedS) return say(refusal(out.refusedS));
  if (out.error) return say(out.error);
  if (out.ok) {
    unlock();
    if (out.pinHash) upgrade(rec, out.pinHash);
    return undefined;
  }
  input().value = '';
  return say(out.waitS ? `Неверный ПИН. Следующая попытка через ${waitText(out.waitS)}.` : 'Неверный ПИН-код.');
}

async function enterCode(typed) {
  const rec = sec();
  if (!rec.on) return unlock();
  if (!typed.trim()) return say('Введите код восстановления.');
  const out = await checkCode(rec, typed);
  if (out.refusedS) return say(refusal(out.refusedS));
  if (out.error) return say(out.error);
  if (out.ok) {
    change((db) => {
      db.security = withoutPin(db.security);
    }, { ok: 'ПИН-код отключён. Задайте новый в разделе «Данные».' });
    return unlock();
  }
  input().value = '';
  return say(out.waitS ? `Код не подошёл. Следующая попытка через ${waitText(out.waitS)}.` : 'Код не подошёл. Проверьте, что он введён без ошибок.');
}

async function enter() {
  if (busy || !cover) return;
  const go = cover.querySelector('.lock-go');
  busy = true;
  go.disabled = true;
  try {
    await (card === 'pin' ? enterPin(input().value) : enterCode(input().value));
  } finally {
    busy = false;
    go.disabled = false;
    if (cover) input().focus();
  }
}

function turn(to) {
  if (busy) return;
  card = to;
  drawCard();
}

function onPress(ev) {
  const el = ev.target instanceof Element ? ev.target.closest('[data-lock]') : null;
  if (!el) return;
  const what = el.dataset.lock;
  if (what === 'forgot') turn('code');
  else if (what === 'back') turn('pin');
  else enter();
}

function onKey(ev) {
  if (ev.key === 'Enter' && ev.target instanceof HTMLInputElement) {
    ev.preventDefault();
    enter();
  } else if (ev.key === 'Escape' && card === 'code') {
    ev.preventDefault();
    turn('pin');
  }
}

// Decided on the first drawing of the journal, so that not one frame of it shows before the lock.
coverWith(() => {
  if (!decided && S.db) {
    decided = true;
    if (!S.loadError && !S.saveBlocked) lock();
  }
  return S.locked;
});

for (const type of ACTIVITY) {
  document.addEventListener(type, () => {
    lastActive = Date.now();
  }, { capture: true, passive: true });
}

onTick('блокировка', (now) => {
  if (!S.locked && idleDue(sec(), now - lastActive)) lock();
});
