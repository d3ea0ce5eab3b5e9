// "В кабинет": the students in whose cabinets a test is open. A student chosen now gets it with
// the moment it was opened; one left out no longer sees it.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active } from '../../core/document/lookups.js';
import { studentCabinet } from '../../core/links/cabinet.js';
import { word } from '../../core/text/words.js';
import { change, flushSave } from '../shell/persist.js';
import { modal, closeModal } from '../shell/modal.js';
import { onClick } from '../shell/acts.js';
import { cloud } from '../cloud/cloud-state.js';
import { cloudSoon } from '../cloud/sync-cycle.js';

const SYNC_SOON_MS = 1500;

// How many students the test is open to.
export const cabCount = (t) => (t.cab && typeof t.cab === 'object' ? Object.keys(t.cab).filter((sid) => S.db.students.some((s) => s.id === sid)).length : 0);

export function testCabModal(testId, lead = '') {
  const t = S.db.tests.find((x) => x.id === testId);
  if (!t) return;
  const open = t.cab && typeof t.cab === 'object' ? t.cab : {};
  const students = active(S.db);
  modal(html`<h2>Открыть тест в кабинете</h2>
    ${lead ? html`<p>${lead}</p>` : ''}
    <p class="muted">«${t.title}» появится во вкладке «Тесты» кабинета. Ответы проверятся сами, результат придёт в журнал.</p>
    <div class="check-list">${students.map((s) => html`<label class="check-row"><input type="checkbox" name="sid" value="${s.id}"${Object.prototype.hasOwnProperty.call(open, s.id) ? html` checked` : ''}>
      <span>${s.name}${studentCabinet(S.db, s.id) ? '' : html` <span class="hint">— нет кабинета</span>`}</span></label>`)}</div>
    ${cloud.on ? '' : html`<p class="hint">Облако журнала выключено: ученики увидят тест, когда вы включите его в «Данные» → «Облако журнала».</p>`}
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="test-cab-save" data-id="${t.id}">Сохранить</button></div>`, null, { wide: true });
}

onClick('test-cab', (el) => testCabModal(el.dataset.id));

onClick('test-cab-save', (el) => {
  const id = el.dataset.id;
  const chosen = [...el.closest('.dialog').querySelectorAll('input[name="sid"]:checked')].map((x) => x.value);
  const now = Date.now();
  closeModal();
  change((db) => {
    const t = db.tests.find((x) => x.id === id);
    if (!t) return;
    const before = t.cab && typeof t.cab === 'object' ? t.cab : {};
    const next = {};
    for (const sid of chosen) {
      // keyed by a student's identifier, whatever text it is
      const at = Object.prototype.hasOwnProperty.call(before, sid) ? before[sid] : now;
      Object.defineProperty(next, sid, { value: at, enumerable: true, writable: true, configurable: true });
    }
    if (chosen.length) t.cab = next;
    else delete t.cab;
  }, { ok: chosen.length ? `Тест открыт в ${chosen.length} ${word(chosen.length, 'кабинете', 'кабинетах', 'кабинетах')}` : 'Тест закрыт во всех кабинетах' });
  if (!cloud.on) return;
  flushSave();
  cloudSoon(SYNC_SOON_MS);
});
