// The 15-second countdown before the page installs a downloaded version by itself. "Отложить"
// puts it off for two hours; any other input during the countdown, for half an hour.

import { html } from '../../core/text/html.js';
import { COUNTDOWN_S, SNOOZE_MIN } from '../../core/update/auto-step.js';
import { setHtml } from '../shell/dom.js';
import { toast } from '../shell/toast.js';
import { errText } from '../shell/nat.js';
import { U, INPUT_EVENTS, snooze } from './update-state.js';
import { installNow } from './install.js';

const INSTALL_PAUSE_MS = 400;

let bar = null;
let timer = null;

function stop(minutes) {
  clearInterval(timer);
  timer = null;
  for (const type of INPUT_EVENTS) document.removeEventListener(type, onInput, true);
  if (bar) bar.remove();
  bar = null;
  U.countingDown = false;
  snooze(minutes);
}

function onInput(ev) {
  if (bar && bar.contains(ev.target)) return;
  stop(SNOOZE_MIN.input);
}

const words = (version, left) => html`Журнал обновится до версии <b>${version}</b> через <b>${left}</b> с — данные сохранятся.`;

export function startCountdown(version) {
  if (U.countingDown) return;
  U.countingDown = true;
  let left = COUNTDOWN_S;
  bar = document.createElement('div');
  bar.className = 'toast upd-countdown';
  bar.setAttribute('role', 'alert');
  setHtml(bar, html`<span class="upd-count-text">${words(version, left)}</span><button type="button" class="btn sm">Отложить</button>`);
  bar.querySelector('button').addEventListener('click', () => stop(SNOOZE_MIN.postpone));
  document.body.append(bar);
  for (const type of INPUT_EVENTS) document.addEventListener(type, onInput, true);
  timer = setInterval(() => {
    left -= 1;
    if (left > 0) {
      setHtml(bar.querySelector('.upd-count-text'), words(version, left));
      return;
    }
    clearInterval(timer);
    for (const type of INPUT_EVENTS) document.removeEventListener(type, onInput, true);
    setHtml(bar, html`<span class="upd-count-text">Обновляем журнал…</span>`);
    installNow('', INSTALL_PAUSE_MS).catch((e) => {
      stop(SNOOZE_MIN.failed);
      toast('Обновление не установилось: ' + errText(e));
    });
  }, 1000);
}
