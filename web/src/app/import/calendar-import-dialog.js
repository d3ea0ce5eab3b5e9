// "Перенести расписание из календаря": a calendar file read on the device, its events of the next
// eight weeks grouped by title, and "Какие события — уроки?" where each group gets its student.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { calendarTexts, FILE_MAX, FILE_BIG } from '../../core/import/ics-file.js';
import { icsInstances } from '../../core/import/ics-events.js';
import { icsGroups, icsDefault, icsApply, groupLine, appliedText, GROUPS_SHOWN, NEW } from '../../core/import/ics-plan.js';
import { active } from '../../core/document/lookups.js';
import { addDays } from '../../core/time/dates.js';
import { deviceTz, wallToUtc } from '../../core/time/zones.js';
import { nat } from '../shell/nat.js';
import { onClick, onChange } from '../shell/acts.js';
import { modal, closeModal } from '../shell/modal.js';
import { setHtml } from '../shell/dom.js';
import { change } from '../shell/persist.js';
import { go } from '../shell/render.js';
import { env } from '../shell/clock.js';
import { tutorTz } from '../shell/tutor-time.js';

const WEEKS_AHEAD = 8;
const READ_FAILED = 'Не получилось прочитать: ';

// The groups the mapping dialog shows, between the two dialogs.
let shown = [];

export function icsImportModal() {
  modal(html`<h2>Перенести расписание из календаря</h2>
    <p>Если уроки записаны в Google или Яндекс Календаре: журнал возьмёт их на 8 недель вперёд, сам узнает учеников по названиям событий, а новых предложит добавить.</p>
    <div class="row">
      <button type="button" class="btn primary" data-act="ics-file-pick">Выбрать файл .ics или .zip</button>
      <input type="file" accept=".ics,.zip,text/calendar,application/zip" hidden data-change="ics-file">
    </div>
    <p class="field-error" data-part="ics-error" role="alert"></p>
    <details class="fold"><summary>Где взять файл</summary>
      <ul class="ics-where">
        <li>Google Календарь на компьютере: «Настройки» › «Импорт и экспорт» › «Экспорт». Скачается архив .zip — выберите его здесь, распаковывать не нужно.</li>
        <li>Яндекс Календарь: в списке календарей откройте настройки нужного › «Экспорт» › «Скачать». Сохранится файл .ics.</li>
      </ul>
    </details>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button></div>`);
}

function failed(box, why, log) {
  if (log && S.NATIVE) nat('nativeLog', 'WARN', `calendar import: ${log}`).catch(() => {});
  setHtml(box.querySelector('[data-part="ics-error"]'), html`${READ_FAILED}${why}`);
}

// Texts → the mapping dialog, or the reason there is nothing to map.
function expand(box, texts) {
  const tz = tutorTz();
  const to = wallToUtc(addDays(S.today, WEEKS_AHEAD * 7), '00:00', tz);
  const r = icsInstances(texts, Date.now(), to, { device: deviceTz() });
  if (r.log.length && S.NATIVE) nat('nativeLog', 'WARN', `calendar import: ${r.log.slice(0, 20).join('; ')}`).catch(() => {});
  if (r.error) {
    failed(box, r.error);
    return;
  }
  if (!r.instances.length) {
    setHtml(box.querySelector('[data-part="ics-error"]'), html`${r.events ? 'В календаре нет событий на ближайшие 8 недель' : 'В файле не нашлось событий'}`);
    return;
  }
  const groups = icsGroups(r.instances);
  icsMapModal(groups, tz);
}

function row(g, i, students, tz) {
  const chosen = icsDefault(S.db, g);
  const opt = (value, label) => html`<option value="${value}"${value === chosen ? html` selected` : ''}>${label}</option>`;
  return html`<li class="ics-group">
    <div class="grow"><div class="ics-title">${g.title}</div><div class="meta">${groupLine(g, tz)}</div></div>
    <select class="input" data-i="${i}" aria-label="${'Чьи уроки: ' + g.title}">
      ${opt('', '— не переносить')}${opt(NEW, '+ новый ученик')}${students.map((s) => opt(s.id, s.name))}
    </select></li>`;
}

export function icsMapModal(groups, tz) {
  shown = groups.slice(0, GROUPS_SHOWN);
  const students = active(S.db);
  modal(html`<h2>Какие события — уроки?</h2>
    <p class="hint">Журнал узнал учеников по названиям. Повторяющиеся события предложены как уроки новых учеников; личные дела оставьте «не переносить».</p>
    ${groups.length > shown.length ? html`<p class="hint">Показаны ${shown.length} самых частых названий из ${groups.length}.</p>` : ''}
    <ul class="ics-groups">${shown.map((g, i) => row(g, i, students, tz))}</ul>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="ics-apply">Перенести</button></div>`, null, { wide: true });
}

onClick('ics-file-pick', (el) => el.parentElement.querySelector('input[type=file]').click());

onChange('ics-file', async (input) => {
  const file = input.files && input.files[0];
  input.value = '';
  const box = input.closest('.dialog');
  if (!file || !box) return;
  if (file.size > FILE_MAX) {
    failed(box, FILE_BIG);
    return;
  }
  const pick = box.querySelector('[data-act="ics-file-pick"]');
  pick.disabled = true;
  pick.textContent = 'Читаю файл…';
  setHtml(box.querySelector('[data-part="ics-error"]'), html``);
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    // the button's new text is drawn before the reading holds the page
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const r = calendarTexts(bytes);
    if (r.error) failed(box, r.error, r.log);
    else expand(box, r.texts);
  } catch (e) {
    failed(box, 'файл не открылся', String((e && e.message) || e));
  } finally {
    if (pick.isConnected) {
      pick.disabled = false;
      pick.textContent = 'Выбрать файл .ics или .zip';
    }
  }
});

onClick('ics-apply', (btn) => {
  const box = btn.closest('.dialog');
  const choices = shown.map((_, i) => box.querySelector(`select[data-i="${i}"]`).value);
  const groups = shown;
  const tz = tutorTz();
  closeModal();
  const done = change((db) => icsApply(db, groups, choices, { tz, env: env() }), { ok: appliedText, undo: 'Перенос отменён' });
  if (done) {
    shown = [];
    go('schedule');
  }
});
