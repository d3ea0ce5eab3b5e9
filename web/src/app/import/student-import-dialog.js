// "Импорт учеников", opened by "Импорт из Excel" on the students screen: a table of students read
// on the device, its columns checked in "Проверьте столбцы", and the way to the calendar import.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { IMPORT_FIELDS, guessColumns, sampleCsv, SAMPLE_NAME } from '../../core/import/sheet-fields.js';
import { sheetRows, UNREADABLE } from '../../core/import/sheet-read.js';
import { sheetStudents, sheetSummary, addSheetStudents, addedSheetText } from '../../core/import/sheet-students.js';
import { onClick, onChange } from '../shell/acts.js';
import { modal, closeModal } from '../shell/modal.js';
import { setHtml } from '../shell/dom.js';
import { change } from '../shell/persist.js';
import { go } from '../shell/render.js';
import { env } from '../shell/clock.js';
import { toast } from '../shell/toast.js';
import { nat, errText } from '../shell/nat.js';
import { icsImportModal } from './calendar-import-dialog.js';
import { sheetLib } from './sheet-lib.js';

const PICK = 'Выбрать файл';
const SHOWN_ROWS = 6;

// The table being checked: {name, titles, rows (data rows), fields (by column index)}.
let sheet = null;

export function importModal() {
  modal(html`<h2>Импорт учеников</h2>
    <p>Выберите таблицу Excel (.xlsx, .xls) или CSV. Первая строка — названия столбцов: «Имя», «Предмет», «Класс», «Стоимость», «Телефон», «Родитель». Журнал сам поймёт, где что.</p>
    <div class="row">
      <button type="button" class="btn primary" data-act="sheet-pick">${PICK}</button>
      <input type="file" accept=".xlsx,.xls,.csv,.ods" hidden data-change="sheet-file">
      <button type="button" class="btn" data-act="sheet-sample">Скачать пример таблицы</button>
    </div>
    <p><button type="button" class="link-btn" data-act="ics-import">Уроки в Google или Яндекс Календаре? Перенести расписание из календаря</button></p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button></div>`);
}

const plan = () => sheetStudents(S.db, sheet.rows, sheet.fields);
const addLabel = (n) => `Добавить ${n}`;

function fieldSelect(c, chosen, title) {
  return html`<select class="input" data-change="sheet-field" data-col="${c}" aria-label="${'Столбец «' + (title || '—') + '»'}">
    ${IMPORT_FIELDS.map((f) => html`<option value="${f.key}"${f.key === chosen ? html` selected` : ''}>${f.title}</option>`)}</select>`;
}

export function importPreview(rows, name) {
  const [titles, ...data] = rows;
  sheet = { name, titles, rows: data, fields: guessColumns(titles) };
  const r = plan();
  modal(html`<h2>Проверьте столбцы</h2>
    <p class="hint">${name} · строк: ${data.length}. Если журнал не угадал столбец, выберите нужный.</p>
    <div class="table-wrap sheet-wrap"><table class="hist sheet-table">
      <thead><tr>${titles.map((t, c) => html`<th>${fieldSelect(c, sheet.fields[c], t)}<div class="sheet-title">${t || '—'}</div></th>`)}</tr></thead>
      <tbody>${data.slice(0, SHOWN_ROWS).map((row) => html`<tr>${titles.map((_, c) => html`<td>${row[c] || ''}</td>`)}</tr>`)}</tbody>
    </table></div>
    <p data-part="sheet-summary">${sheetSummary(r)}</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="sheet-add"${r.add.length ? '' : html` disabled`}>${addLabel(r.add.length)}</button></div>`, null, { wide: true });
}

onClick('students-import', () => importModal());
onClick('ics-import', () => icsImportModal());
onClick('sheet-pick', (el) => el.parentElement.querySelector('input[type=file]').click());

onClick('sheet-sample', async () => {
  try {
    await nat('nativeExport', SAMPLE_NAME, sampleCsv());
    toast('Пример сохранён');
  } catch (e) {
    toast(errText(e));
  }
});

onChange('sheet-file', async (input) => {
  const file = input.files && input.files[0];
  input.value = '';
  const box = input.closest('.dialog');
  if (!file || !box) return;
  const pick = box.querySelector('[data-act="sheet-pick"]');
  pick.disabled = true;
  pick.textContent = 'Читаю файл…';
  try {
    const lib = await sheetLib();
    const bytes = new Uint8Array(await file.arrayBuffer());
    // the button's new text is drawn before the reading holds the page
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const r = sheetRows(lib, bytes);
    if (r.error) toast(r.error);
    else if (box.isConnected) importPreview(r.rows, file.name);
  } catch (e) {
    toast((e && e.message) || UNREADABLE);
  } finally {
    if (pick.isConnected) {
      pick.disabled = false;
      pick.textContent = PICK;
    }
  }
});

onChange('sheet-field', (select) => {
  if (!sheet) return;
  sheet.fields[Number(select.dataset.col)] = select.value;
  const box = select.closest('.dialog');
  const r = plan();
  setHtml(box.querySelector('[data-part="sheet-summary"]'), html`${sheetSummary(r)}`);
  const add = box.querySelector('[data-act="sheet-add"]');
  add.textContent = addLabel(r.add.length);
  add.disabled = !r.add.length;
});

onClick('sheet-add', () => {
  if (!sheet) return;
  const { add } = plan();
  if (!add.length) return;
  closeModal();
  const done = change((db) => addSheetStudents(db, add, env()), { ok: addedSheetText, undo: 'Импорт отменён' });
  if (done !== undefined) {
    sheet = null;
    go('students');
  }
});
