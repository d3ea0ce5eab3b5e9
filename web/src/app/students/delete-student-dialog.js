// Deleting a student for good: what goes with him, the archive and the merge offered instead, and
// a second press to delete. Undoable for a while; his links leave the server only later.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { studentFootprint, footprintText, detachStudent, serverLeftovers } from '../../core/students/student-refs.js';
import { modal, closeModal } from '../shell/modal.js';
import { onClick } from '../shell/acts.js';
import { offered } from '../shell/offered.js';
import { change } from '../shell/persist.js';
import { cleanupLater } from './cleanup-later.js';
import { mergeStudentModal } from './merge-student-dialog.js';

function body(s) {
  const f = studentFootprint(S.db, s);
  const list = footprintText(f);
  let text = list ? `Вместе с ним удалятся: ${list}.` : 'У ученика пока нет уроков и оплат.';
  if (f.payments) text += ' Доход за прошлые месяцы в «Статистике» уменьшится.';
  if (f.cabinet) text += ' Ссылка на кабинет перестанет открываться.';
  if (f.bot && offered('bot')) text += ' Бот перестанет присылать ему напоминания.';
  return text;
}

export function deleteStudentModal(id) {
  const s = stu(S.db, id);
  if (!s) return;
  modal(html`<h2>Удалить ученика «${s.name}»?</h2>
    <p>${body(s)}</p>
    <p class="hint">Если ученик просто закончил заниматься, лучше отправить его в архив: история и доход сохранятся, а в списках его не будет. Если это дубль — объедините карточки, чтобы ничего не потерять.</p>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      ${s.archived ? '' : html`<button type="button" class="btn" data-act="student-archive" data-student="${s.id}" data-on="1">В архив</button>`}
      ${S.db.students.length > 1 ? html`<button type="button" class="btn" data-act="student-merge" data-student="${s.id}">Объединить с другим</button>` : ''}
      <button type="button" class="btn danger-outline" data-act="student-delete-go" data-student="${s.id}" data-two="Точно удалить?">Удалить навсегда</button>
    </div>`);
}

onClick('student-delete', (el) => deleteStudentModal(el.dataset.student));
onClick('student-merge', (el) => mergeStudentModal(el.dataset.student));

onClick('student-delete-go', (el) => {
  const id = el.dataset.student;
  const s = stu(S.db, id);
  if (!s) return;
  const leftovers = serverLeftovers(S.db, id, s);
  closeModal();
  if (S.view === 'student' && S.openStudent === id) S.view = 'students';
  const done = change((db) => {
    detachStudent(db, id);
    return true;
  }, { ok: `Ученик «${s.name}» удалён`, undo: 'Ученик возвращён' });
  if (done) cleanupLater(id, leftovers);
});
