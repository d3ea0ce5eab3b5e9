// The quick-entry line of "Сегодня": a phrase, what was understood of it under the field, and
// "Сделать" (or Enter). The phrase survives redraws of the screen; the preview follows each key.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active } from '../../core/document/lookups.js';
import { parseQuick, quickText, quickOk, quickApply, quickPayment } from '../../core/phrases/quick.js';
import { paymentProblem } from '../../core/money/payments.js';
import { byId } from '../shell/dom.js';
import { caretKeeper } from '../ui/caret.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { render } from '../shell/render.js';
import { toast } from '../shell/toast.js';
import { clockNow } from '../shell/tutor-time.js';
import { env } from '../shell/clock.js';
import { openConduct } from '../lessons/conduct-hook.js';
import { setStatus } from '../lessons/lesson-dialog.js';

let typed = '';
const field = caretKeeper('quick-line');

const understood = () => parseQuick(S.db, typed, clockNow());

export function quickLine() {
  if (S.db.demo || !active(S.db).length) return '';
  const r = typed.trim() ? understood() : null;
  return html`<div class="td-quickline">
    <div class="row"><input class="input grow" id="quick-line" value="${typed}" autocomplete="off" aria-label="Быстрая запись"
      placeholder="Быстро: «Маша завтра 17:00» или «Петя заплатил 6000»">
      <button type="button" class="btn" data-act="quick-do"${r && quickOk(r) ? '' : html` disabled`}>Сделать</button></div>
    <p class="meta quick-preview" aria-live="polite">${r ? quickText(r, clockNow().date) : ''}</p>
  </div>`;
}

function preview() {
  const r = typed.trim() ? understood() : null;
  byId('quick-line').closest('.td-quickline').querySelector('.quick-preview').textContent = r ? quickText(r, clockNow().date) : '';
  document.querySelector('[data-act="quick-do"]').disabled = !(r && quickOk(r));
}

// Before a redraw: where the caret was, to put it back.
export const quickLineKeep = () => field.keep();

export function quickLineAfter() {
  const input = byId('quick-line');
  if (!input) return;
  field.restore(input);
  input.addEventListener('input', () => {
    typed = input.value;
    preview();
  });
  input.addEventListener('keydown', (ev) => {
    if (ev.key !== 'Enter' || ev.isComposing) return;
    ev.preventDefault();
    perform();
  });
}

function perform() {
  const r = typed.trim() ? understood() : null;
  if (!r || !quickOk(r)) return;
  if (r.kind === 'pay') {
    const problem = paymentProblem(S.db, quickPayment(S.db, r, clockNow().date));
    if (problem) {
      toast(problem.error);
      return;
    }
  }
  typed = '';
  if (r.kind === 'mark') {
    render();
    openConduct(r.lesson.id, (id) => setStatus(id, r.status), { status: r.status });
    return;
  }
  change((db) => quickApply(db, r, env()), { ok: (text) => text, undo: true });
}

onClick('quick-do', perform);
