// Lesson mode ("▶ Режим урока"): one wide dialog for the time of the lesson with a running clock,
// the plan as ticks, what came before, and the fields the tutor fills in while teaching.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { lessonSubject, sortByStart } from '../../core/teaching/lessons.js';
import { linksFor } from '../../core/teaching/lesson-links.js';
import { hwFirstLine } from '../../core/teaching/homework.js';
import { fmtDate } from '../../core/time/dates.js';
import { cut } from '../../core/text/text.js';
import { timeRange } from '../../core/time/week.js';
import { wallToUtc } from '../../core/time/zones.js';
import { lessonWho } from '../../core/views/today.js';
import { liveClock, planLines, writeLive, toggleTick } from '../../core/views/today-live.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { change } from '../shell/persist.js';
import { tutorTz } from '../shell/tutor-time.js';
import { openConduct } from '../lessons/conduct-hook.js';
import { setStatus } from '../lessons/lesson-dialog.js';

// Typing is kept in memory and written after a pause: a write is a whole journal.
const WRITE_AFTER_MS = 1000;
const TICK_MS = 1000;

const lessonById = (id) => S.db.lessons.find((l) => l.id === id);

// The latest done lesson before this one: of the same group for a group lesson, else the student's single ones.
function previous(l) {
  const same = (x) => (l.gid ? x.gid === l.gid : !x.gid && x.studentId === l.studentId);
  const before = S.db.lessons.filter((x) => x.id !== l.id && x.status === 'done' && same(x) && x.date + x.time < l.date + l.time);
  return sortByStart(before).pop();
}

function prevBlock(l) {
  const p = previous(l);
  if (!p) return html`<p class="muted">Уроков ещё не было.</p>`;
  return html`<p><b>${fmtDate(p.date)}</b> · ${String(p.note || '').trim() || 'тема не записана'}</p>
    ${p.remark ? html`<p class="muted">${p.remark}</p>` : ''}`;
}

function hwBlock(l) {
  const list = S.db.homework.filter((h) => h.studentId === l.studentId && h.status !== 'checked')
    .sort((a, b) => (a.due < b.due ? -1 : a.due > b.due ? 1 : 0)).slice(0, 3);
  if (!list.length) return html`<p class="muted">Незакрытых заданий нет.</p>`;
  const badge = (h) => {
    if (h.status === 'submitted') return html`<span class="pill tone-green">✓ сдано</span>`;
    if (h.due < S.today) return html`<span class="pill tone-red">просрочено</span>`;
    return html`<span class="pill tone-plain">до ${fmtDate(h.due)}</span>`;
  };
  return html`<ul class="live-hw">${list.map((h) => html`<li>${badge(h)}<span>${cut(hwFirstLine(h), 100)}</span></li>`)}</ul>`;
}

function planBlock(l) {
  const lines = planLines(l.plan);
  if (!lines.length) return html`<p class="muted">Плана нет — его можно записать в окне урока.</p>`;
  const ticked = new Set(Array.isArray(l.lvp) ? l.lvp : []);
  return html`<div class="live-plan">${lines.map((t, i) => html`<label class="check-row">
    <input type="checkbox" data-tick="${i}"${ticked.has(i) ? html` checked` : ''}><span>${t}</span></label>`)}</div>`;
}

const area = (name, title, note, max, value, rows) => html`<label class="field"><span>${title}${note ? html` <small class="muted">${note}</small>` : ''}</span>
  <textarea class="input" name="${name}" maxlength="${max}" rows="${rows}">${value || ''}</textarea></label>`;

function body(l) {
  const who = lessonWho(S.db, l);
  const head = `${l.gid ? 'Группа' : lessonSubject(S.db, l) || 'Урок'} · ${timeRange(l)}`;
  const { video, board } = linksFor(S.db, l, '');
  return html`<div class="live-head">
      <div class="grow"><p class="meta">${head}</p><h2>${who.name}</h2></div>
      <div class="live-clock"><b data-live="time"></b><span class="meta" data-live="note"></span></div>
    </div>
    <div class="live-bar" data-live="bar"><i></i></div>
    ${video || board ? html`<div class="row">
      ${video ? html`<a class="btn sm" href="${video}" target="_blank" rel="noopener">Звонок</a>` : ''}
      ${board ? html`<a class="btn sm" href="${board}" target="_blank" rel="noopener">Доска</a>` : ''}</div>` : ''}
    <div class="live-cols">
      <div class="live-col">
        <section><h3>План урока</h3>${planBlock(l)}</section>
        <section><h3>Прошлый урок</h3>${prevBlock(l)}</section>
        ${l.gid ? '' : html`<section><h3>Домашнее задание</h3>${hwBlock(l)}</section>`}
      </div>
      <div class="live-col">
        ${area('note', 'Тема урока', '', 300, l.note, 2)}
        ${area('lnote', 'Заметки по ходу', '— только для вас', 4000, l.lnote, 4)}
        ${area('remark', 'Комментарий для родителя', '', 1000, l.remark, 3)}
        ${l.gid ? '' : area('vocab', 'Новые слова', '— «слово — перевод», в словарик', 4000, l.vocab, 3)}
      </div>
    </div>
    <div class="dialog-acts">
      <button type="button" class="btn" data-live="fold">Свернуть</button>
      <button type="button" class="btn primary" data-live="end">Завершить урок</button>
    </div>`;
}

// The dialog's state while it is open: what was typed and not yet written, and the timers.
function session(id, box) {
  let pending = {};
  let writeTimer = null;
  let clockTimer = null;

  const flush = () => {
    clearTimeout(writeTimer);
    writeTimer = null;
    if (!Object.keys(pending).length) return;
    const values = pending;
    pending = {};
    change((db) => {
      const l = db.lessons.find((x) => x.id === id);
      if (l) writeLive(l, values);
    });
  };

  const draw = () => {
    // the dialog went (Escape, a press outside, another dialog): keep what was typed, stop the clock
    if (!box.isConnected) {
      clearInterval(clockTimer);
      flush();
      return;
    }
    const l = lessonById(id);
    if (!l) return;
    const start = wallToUtc(l.date, l.time, tutorTz());
    const c = liveClock(start, start + (l.dur || 60) * 60000, Date.now());
    box.querySelector('[data-live="time"]').textContent = c.time;
    box.querySelector('[data-live="note"]').textContent = c.note;
    const bar = box.querySelector('[data-live="bar"]');
    bar.firstElementChild.style.width = `${(c.share * 100).toFixed(2)}%`;
    bar.classList.toggle('soon', c.mark === 'soon');
    bar.classList.toggle('over', c.mark === 'over');
  };

  box.addEventListener('input', (ev) => {
    const el = ev.target;
    if (!(el instanceof HTMLTextAreaElement)) return;
    pending[el.name] = el.value;
    clearTimeout(writeTimer);
    writeTimer = setTimeout(flush, WRITE_AFTER_MS);
  });
  box.addEventListener('change', (ev) => {
    const el = ev.target;
    if (!(el instanceof HTMLInputElement) || el.dataset.tick === undefined) return;
    const i = Number(el.dataset.tick);
    change((db) => {
      const l = db.lessons.find((x) => x.id === id);
      if (l) l.lvp = toggleTick(l.lvp, i, el.checked);
    });
  });
  box.querySelector('[data-live="fold"]').addEventListener('click', () => {
    flush();
    closeModal();
    toast('Урок свёрнут — вернуться: «Режим урока» на главной');
  });
  box.querySelector('[data-live="end"]').addEventListener('click', () => {
    flush();
    closeModal();
    openConduct(id, (x) => setStatus(x, 'done'));
  });
  draw();
  clockTimer = setInterval(draw, TICK_MS);
}

export function liveModal(lessonId) {
  const l = lessonById(lessonId);
  if (!l || !stu(S.db, l.studentId)) return;
  const box = modal(body(l), null, { wide: true });
  box.classList.add('live');
  session(lessonId, box);
}
