// "Пауза: {name}" and "Снять паузу: {name}" from the student card and the control centre.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { REMIND_CHOICES, REMIND_DEFAULT, NOTE_MAX, pauseDefaults, pauseLine, pauseProblem, pauseStart, pauseEnd, pauseEndLine } from '../../core/money/pause.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { option, value, field, refuse } from '../ui/form.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';

export function pauseModal(sid) {
  const s = stu(S.db, sid);
  if (!s) return;
  const d = pauseDefaults(S.today);
  modal(html`<h2>Пауза: ${s.name}</h2>
    <div class="form-grid">
      <label class="field"><span>С</span><input class="input" type="date" name="from" value="${d.from}"></label>
      <label class="field"><span>До</span><input class="input" type="date" name="to" value="${d.to}"></label>
    </div>
    <label class="field"><span>Напомнить позвать обратно</span><select class="input" name="remind">${REMIND_CHOICES.map((c) => option(c.days, c.label, REMIND_DEFAULT))}</select></label>
    <label class="field"><span>Причина</span><input class="input" name="note" maxlength="${NOTE_MAX}" placeholder="Например, лето на даче"></label>
    <p class="hint pause-line" aria-live="polite">${pauseLine(S.db, s, d.from, d.to)}</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="pause-save" data-student="${s.id}">Поставить на паузу</button></div>`, (box) => {
    const line = box.querySelector('.pause-line');
    const redraw = () => {
      line.textContent = pauseLine(S.db, s, value(box, 'from'), value(box, 'to'));
    };
    for (const name of ['from', 'to']) {
      field(box, name).addEventListener('input', redraw);
      field(box, name).addEventListener('change', redraw);
    }
  });
}

onClick('pause-save', (el) => {
  const box = el.closest('.dialog');
  const sid = el.dataset.student;
  const f = { from: value(box, 'from'), to: value(box, 'to'), remind: Number(value(box, 'remind')), note: value(box, 'note') };
  const problem = pauseProblem(f);
  if (problem) {
    refuse(box, 'to', problem);
    toast(problem);
    return;
  }
  closeModal();
  change((db) => pauseStart(db, stu(db, sid), f, env()), { ok: (r) => r && r.text, undo: true });
});

export function pauseEndModal(sid) {
  const s = stu(S.db, sid);
  if (!s || !s.pause) return;
  const line = pauseEndLine(s, S.today);
  modal(html`<h2>Снять паузу: ${s.name}</h2>
    ${line.tick ? html`<label class="check-row"><input type="checkbox" name="restore" checked> ${line.text}</label>` : html`<p>${line.text}</p>`}
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="pause-end" data-student="${s.id}">Снять паузу</button></div>`);
}

onClick('pause-end', (el) => {
  const box = el.closest('.dialog');
  const sid = el.dataset.student;
  const tick = field(box, 'restore');
  const restore = Boolean(tick && tick.checked);
  closeModal();
  change((db) => pauseEnd(db, stu(db, sid), restore, env()), { ok: (r) => r && r.text, undo: true });
});

onClick('pause-new', (el) => pauseModal(el.dataset.student));
onClick('pause-off', (el) => pauseEndModal(el.dataset.student));
