// "Что повторить" on the student card: the exam numbers and topics of the last four months, and a
// variant of the weak numbers opened to the student's cabinet at once.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { diagOf, diagTone, weakVariant, WEAK_BELOW } from '../../core/teaching/diagnosis.js';
import { firstName, word } from '../../core/text/words.js';
import { onClick } from '../shell/acts.js';
import { change, flushSave } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { toast } from '../shell/toast.js';
import { cloud } from '../cloud/cloud-state.js';
import { cloudSoon } from '../cloud/sync-cycle.js';

const ROWS = 12;
const SYNC_AFTER_MS = 1500;
const NOTE_AFTER_MS = 2800;

const rowsOf = (rows) => html`<ul class="diag-list">${rows.slice(0, ROWS).map((r) => html`<li class="diag-row">
  <span class="diag-key">${r.key}</span>
  <span class="diag-bar" aria-hidden="true"><i class="tone-${diagTone(r.percent)}" style="width:${Math.max(3, r.percent)}%"></i></span>
  <span class="diag-val">${r.percent}% · ${r.right} из ${r.total}</span></li>`)}</ul>`;

export function weakDiagSection(s) {
  const d = diagOf(S.db, s, S.today);
  if (!d.nums.length && !d.topics.length) return '';
  const weak = d.nums.some((r) => r.percent < WEAK_BELOW);
  return html`<section class="panel weak-diag">
    <div class="panel-head"><h2>Что повторить <span class="hint">по тестам за 4 месяца</span></h2>
      ${weak && !s.archived ? html`<button type="button" class="btn sm" data-act="weak-variant" data-student="${s.id}">Вариант по слабым номерам</button>` : ''}</div>
    ${d.nums.length ? html`<h3>Номера экзамена</h3>${rowsOf(d.nums)}` : ''}
    ${d.topics.length ? html`<h3>Темы</h3>${rowsOf(d.topics)}` : ''}
  </section>`;
}

const hasCabinet = (sid) => (S.db.shares || []).some((x) => x.kind === 'cab' && x.studentId === sid && x.role !== 'parent');

onClick('weak-variant', (el) => {
  const s = stu(S.db, el.dataset.student);
  if (!s) return;
  const made = weakVariant(S.db, s, env());
  if (made.error) {
    toast(made.error);
    return;
  }
  const n = made.test.questions.length;
  change((db) => {
    db.tests.unshift(made.test);
  }, { ok: `Вариант из ${n} ${word(n, 'задания', 'заданий', 'заданий')} открыт в кабинете ${firstName(s.name)}` });
  if (!cloud.on) return;
  if (!hasCabinet(s.id)) setTimeout(() => toast('У ученика нет кабинета — создайте его в карточке, чтобы он увидел вариант'), NOTE_AFTER_MS);
  // the save asks for a cycle in five seconds; the student should see the variant sooner
  flushSave();
  cloudSoon(SYNC_AFTER_MS);
});
