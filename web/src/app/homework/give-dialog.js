// New homework: to whom (a student, or a group: a record for each member), the task, an answer
// key, attached files and the deadline.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active } from '../../core/document/lookups.js';
import { addDays } from '../../core/time/dates.js';
import { newHomework } from '../../core/teaching/homework.js';
import { hwGroups, groupHomework } from '../../core/teaching/hw-group.js';
import { groupMembers } from '../../core/text/templates.js';
import { word } from '../../core/text/words.js';
import { onClick, onChange } from '../shell/acts.js';
import { provide } from '../shell/commands.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { setHtml } from '../shell/dom.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { option, value, refuse } from '../ui/form.js';
import { attachField, pickFiles, takeFiles, storeFiles } from '../materials/material-files.js';
import { messageModal } from '../messages/message-dialog.js';
import { hwTplRowHTML } from './template-row.js';
import { cloud } from '../cloud/cloud-state.js';
import { hwGiven } from '../links/make-links.js';

// The message dialog's built-in text about homework.
const HOMEWORK_TEXT = 2;

let cur = null; // {files, box, busy}

export function hwModal(studentId) {
  const students = active(S.db);
  if (!students.length) {
    toast('Сначала добавьте ученика');
    return;
  }
  const chosen = studentId || (students.some((s) => s.id === S.openStudent) ? S.openStudent : students[0].id);
  cur = { files: [], box: null, busy: false };
  const groups = hwGroups(S.db);
  modal(html`<h2>Новое задание</h2>
    <label class="field"><span>Кому</span><select class="input" name="sid" data-change="hw-to">${students.map((s) => option(s.id, s.name, chosen))}
      ${groups.length ? html`<optgroup label="Группы — задание каждому участнику">${groups.map((g) => groupOption(g))}</optgroup>` : ''}</select></label>
    <div data-part="hw-tpl">${hwTplRowHTML()}</div>
    <label class="field"><span>Задание</span><textarea class="input" name="text" rows="4" placeholder="Что сделать: номера, страницы, ссылки"></textarea></label>
    <label class="field"><span>Ключ ответов <span class="hint">— ученик не увидит; журнал сверит его ответ</span></span>
      <textarea class="input" name="key" rows="2" placeholder="1) 12  2) б  3) x=4"></textarea></label>
    <div data-part="files">${attachField('hw-file', cur.files)}</div>
    <label class="field narrow"><span>Срок</span><input class="input" type="date" name="due" value="${addDays(S.today, 3)}"></label>
    <div class="dialog-acts hw-give-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      ${cloud.server ? html`<button type="button" class="btn" data-act="hw-give-link">Выдать и дать ссылку</button>` : ''}
      <button type="button" class="btn" data-act="hw-give-write">Выдать и написать</button>
      <button type="button" class="btn primary" data-act="hw-give">Выдать</button>
    </div>`, (box) => {
    cur.box = box;
  });
}

const GROUP = 'g:';

function groupOption(g) {
  const n = groupMembers(S.db, g).length;
  return option(GROUP + g.id, `Группа «${g.name}» (${n} ${word(n, 'ученик', 'ученика', 'учеников')})`, '');
}

const groupOf = (to) => (to.startsWith(GROUP) ? S.db.groups.find((g) => g.id === to.slice(GROUP.length)) : undefined);

// The message and the link are for one student: a group is given its homework with «Выдать».
onChange('hw-to', (el) => {
  if (!cur) return;
  const one = !groupOf(el.value);
  for (const b of cur.box.querySelectorAll('[data-act="hw-give-write"], [data-act="hw-give-link"]')) b.hidden = !one;
});

provide('homework', () => hwModal());

const redrawFiles = () => setHtml(cur.box.querySelector('[data-part="files"]'), attachField('hw-file', cur.files));

onClick('hw-file-pick', (el) => pickFiles(el));
onChange('hw-file-files', (el) => {
  if (takeFiles(el, cur.files)) redrawFiles();
});
onClick('hw-file-drop', (el) => {
  cur.files.splice(Number(el.dataset.i), 1);
  redrawFiles();
});

async function give(btn, write, link = false) {
  if (!cur || cur.busy) return;
  const mine = cur;
  const box = mine.box;
  const to = value(box, 'sid');
  const g = groupOf(to);
  const s = g ? undefined : S.db.students.find((x) => x.id === to);
  if (!g && !s) return;
  const text = value(box, 'text');
  if (!text.trim() && !mine.files.length) {
    refuse(box, 'text', 'Опишите задание или прикрепите файл');
    toast('Опишите задание или прикрепите файл');
    return;
  }
  mine.busy = true;
  btn.disabled = true;
  try {
    const files = mine.files.length ? await storeFiles(g ? g.name : s.name, mine.files, (name, why) => toast(`«${name}» не сохранился: ${why}`)) : [];
    const fields = { text, due: value(box, 'due') || addDays(S.today, 3), key: value(box, 'key'), files };
    const made = g ? groupHomework(S.db, g, fields, env()) : newHomework({ ...fields, studentId: s.id }, env());
    if (made.error) {
      toast(made.error);
      return;
    }
    const list = g ? made.list : [made.hw];
    cur = null;
    closeModal();
    const given = g ? `Задание выдано группе «${g.name}», учеников: ${list.length}` : 'Задание выдано';
    change((db) => {
      db.homework.push(...list);
    }, { ok: files.length ? `${given}, файлов: ${files.length}` : given });
    if (g) {
      for (const h of list) hwGiven(h.id, false);
      return;
    }
    if (write) messageModal(s.id, HOMEWORK_TEXT);
    hwGiven(made.hw.id, link);
  } finally {
    mine.busy = false;
    if (btn.isConnected) btn.disabled = false;
  }
}

onClick('hw-give', (btn) => give(btn, false));
// «Выдать и написать»: then the message with the homework text
onClick('hw-give-write', (btn) => give(btn, true));
// «Выдать и дать ссылку»: then the link with room for the answer
onClick('hw-give-link', (btn) => give(btn, false, true));
