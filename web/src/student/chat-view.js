// The cabinet's chat with the tutor: the messages the journal sent and the ones written here.

import { html } from '../core/text/html.js';
import { fromB64url } from '../core/links/page-key.js';
import { onAct } from './dom.js';
import { sendAnswer, loadFile, BIG_POST } from './net.js';

const CHAT_MAX = 4000;
const sentHere = []; // {t, at} written on this page since it opened
let state = { id: '', pub: null, note: '', draft: '', redraw: () => {} };

const when = (at) => {
  const d = new Date(Number(at) || 0);
  return d.toLocaleString('ru-RU', { day: 'numeric', month: 'long', hour: '2-digit', minute: '2-digit' });
};

const AUDIO = /^audio\/[a-z0-9.+-]+$/;

function bubble(m, mine) {
  const v = m.v && typeof m.v === 'object' ? m.v : null;
  return html`<li class="msg ${mine ? 'mine' : 'theirs'}">
    ${m.w === 'p' ? html`<div class="muted small">родитель</div>` : ''}
    ${m.t ? html`<div class="pre">${String(m.t)}</div>` : ''}
    ${v ? html`<button type="button" class="btn sm" data-act="chat-voice" data-blob="${String(v.blob || '')}" data-key="${String(v.key || '')}" data-mime="${String(v.mime || '')}">▶ Голосовое</button>` : ''}
    <div class="muted small">${when(m.at)}${m.here ? ' · отправлено' : ''}</div></li>`;
}

// redraw: draws the cabinet again (after a message went).
export function chatTab(id, pub, c, redraw) {
  state = { ...state, id, pub, redraw };
  const msgs = (Array.isArray(c.chat) ? c.chat : []).filter((m) => m && typeof m === 'object');
  const all = [...msgs.map((m) => ({ m, mine: m.d === 'in' })), ...sentHere.map((m) => ({ m: { ...m, here: true }, mine: true }))];
  return html`<section class="card chat">
    ${all.length ? html`<ul class="msgs">${all.map(({ m, mine }) => bubble(m, mine))}</ul>` : html`<p class="muted">Напишите репетитору — он ответит здесь.</p>`}
    <label class="field"><span class="sr">Сообщение</span><textarea name="chat" rows="3" maxlength="${CHAT_MAX}" placeholder="Сообщение репетитору">${state.draft}</textarea></label>
    ${state.note ? html`<p class="note" role="alert">${state.note}</p>` : ''}
    <button type="button" class="btn primary wide" data-act="chat-send">Отправить</button>
    <p class="muted small">Новые сообщения репетитора появляются, когда он открывает журнал. Обновите страницу, чтобы увидеть их.</p>
  </section>`;
}

export function wireChat(root) {
  const list = root.querySelector('.msgs');
  if (list) list.lastElementChild.scrollIntoView({ block: 'end' });
}

onAct('chat-send', async (el) => {
  const area = el.closest('.chat').querySelector('textarea');
  const text = area.value.trim();
  state.draft = area.value;
  if (!text) return;
  el.disabled = true;
  try {
    await sendAnswer(state.id, state.pub, 'chat', { kind: 'chat', text }, BIG_POST);
    sentHere.push({ t: text, at: Date.now() });
    state.draft = '';
    state.note = '';
  } catch (e) {
    state.note = e.message;
  }
  state.redraw();
});

onAct('chat-voice', async (el) => {
  try {
    const key = fromB64url(el.dataset.key);
    if (!key || key.length !== 32) throw new Error('запись не открылась');
    const bytes = await loadFile(el.dataset.blob, key);
    const audio = document.createElement('audio');
    audio.controls = true;
    audio.src = URL.createObjectURL(new Blob([bytes], { type: AUDIO.test(el.dataset.mime) ? el.dataset.mime : 'audio/ogg' }));
    el.replaceWith(audio);
    await audio.play().catch(() => {});
  } catch {
    el.textContent = 'Запись не открылась';
  }
});
