// The panel "История журнала" of the data screen.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { HIST_KEEP } from '../../core/document/history-rules.js';
import { setHtml, byId } from '../shell/dom.js';
import { icon } from '../shell/icons.js';
import { histOpen, histList } from './history-store.js';

const TAGS = {
  manual: 'вручную',
  return: 'до возврата',
  restore: 'до восстановления',
  wipe: 'до удаления',
  start: 'до нового журнала',
  demo: 'до примера',
};

export function whenText(at) {
  const d = new Date(at);
  return {
    date: d.toLocaleDateString('ru-RU', { day: 'numeric', month: 'long' }),
    time: d.toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit' }),
  };
}

function tag(r) {
  if (r.kind === 'day') return '';
  const text = r.kind === 'manual' ? TAGS.manual : TAGS[r.why] || TAGS.return;
  return html` <span class="tag">${text}</span>`;
}

function table(list) {
  if (!list.length) {
    // the example is never copied: promising a copy within a minute would not come true
    return html`<p class="muted">${S.db.demo ? 'Копий пока нет — история начнётся, когда вы начнёте свой журнал.' : 'Копий пока нет — первая появится в течение минуты.'}</p>`;
  }
  return html`<div class="table-wrap"><table class="hist">
    <thead><tr><th>Когда</th><th class="num">Учеников</th><th class="num">Уроков</th><th class="num">Оплат</th><th></th></tr></thead>
    <tbody>${list.map((r) => {
      const w = whenText(r.at);
      return html`<tr><td class="when">${w.date}, ${w.time}${tag(r)}</td><td class="num">${r.counts.students}</td><td class="num">${r.counts.lessons}</td>
        <td class="num">${r.counts.payments}</td>
        <td class="act"><button type="button" class="btn sm" data-act="hist-return" data-id="${r.id}" data-two="Вернуть журнал?">Вернуть</button></td></tr>`;
    })}</tbody></table></div>`;
}

function inner() {
  const h = S.hist;
  return html`<h2>${icon('history')}История журнала</h2>
    <p>Каждый день журнал сохраняет копию себя на этом устройстве (хранятся ${HIST_KEEP} дней). Что-то случайно удалили или перепутали — верните журнал на нужный день. Текущий журнал перед этим тоже сохранится.</p>
    <div class="row"><button type="button" class="btn" data-act="hist-save">Сохранить копию сейчас</button></div>
    ${h.state === 'ready' ? table(h.list) : html`<p class="muted">Загружаем…</p>`}`;
}

export function historyPanel() {
  if (S.hist.state === 'absent') return '';
  return html`<section class="panel" id="hist-panel">${inner()}</section>`;
}

// Reads the list again and redraws only this panel; a failed read leaves it empty.
export async function loadHistory() {
  if (!(await histOpen())) {
    S.hist = { state: 'absent', list: [] };
    const el = byId('hist-panel');
    if (el) el.remove();
    return;
  }
  let list = [];
  try {
    list = await histList();
  } catch {
    // silently empty
  }
  S.hist = { state: 'ready', list };
  const el = byId('hist-panel');
  if (el) setHtml(el, inner());
}
