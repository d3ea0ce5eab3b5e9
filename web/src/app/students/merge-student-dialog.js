// Merging two cards of one student: the other card is chosen (one of the same name first), the
// tick swaps which card stays, and the summary says what moves.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { firstName } from '../../core/text/words.js';
import { studentFootprint, footprintText } from '../../core/students/student-refs.js';
import { mergeStudents } from '../../core/students/merge-students.js';
import { modal, closeModal } from '../shell/modal.js';
import { onClick } from '../shell/acts.js';
import { toast } from '../shell/toast.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { option, field, value } from '../ui/form.js';
import { cleanupLater } from './cleanup-later.js';

const byName = (a, b) => a.name.localeCompare(b.name, 'ru');
const norm = (t) => String(t).trim().toLowerCase();

// The other cards, active ones first, each part by name; the one offered first.
function others(s) {
  const rest = S.db.students.filter((x) => x.id !== s.id);
  const list = [...rest.filter((x) => !x.archived).sort(byName), ...rest.filter((x) => x.archived).sort(byName)];
  const chosen = list.find((x) => norm(x.name) === norm(s.name))
    || list.find((x) => norm(firstName(x.name)) === norm(firstName(s.name)))
    || list[0];
  return { list, chosen };
}

const label = (x) => `${x.name}${x.subject ? ` · ${x.subject}` : ''}${x.archived ? ' (архив)' : ''}`;

// {kept, merged} as the dialog now says.
function roles(box, s) {
  const other = stu(S.db, value(box, 'other'));
  return field(box, 'swap').checked ? { kept: s, merged: other } : { kept: other, merged: s };
}

function summary(box, s) {
  const { kept, merged } = roles(box, s);
  const moved = footprintText(studentFootprint(S.db, merged)) || 'только данные карточки';
  box.querySelector('.merge-summary').textContent = `Останется «${kept.name}». Из «${merged.name}» перейдут: ${moved}.`;
}

export function mergeStudentModal(id) {
  const s = stu(S.db, id);
  if (!s) return;
  const { list, chosen } = others(s);
  if (!list.length) {
    toast('Объединять не с кем: других учеников нет');
    return;
  }
  modal(html`<h2>Объединить учеников</h2>
    <p>Вся история одного ученика перейдёт в карточку другого: уроки, оплаты, задания, переписка, результаты тестов и курсов. Остаток уроков сложится. Вторая карточка исчезнет.</p>
    <label class="field"><span>Оставить карточку</span><select class="input" name="other">${list.map((x) => option(x.id, label(x), chosen.id))}</select></label>
    <label class="check-row"><input type="checkbox" name="swap"><span>Наоборот: оставить карточку «${s.name}», а выбранную — влить в неё</span></label>
    <p class="merge-summary" aria-live="polite"></p>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="student-merge-go" data-student="${s.id}">Объединить</button>
    </div>`, (box) => {
    box.addEventListener('change', () => summary(box, s));
    summary(box, s);
  });
}

onClick('student-merge-go', (el) => {
  const s = stu(S.db, el.dataset.student);
  if (!s) return;
  const { kept, merged } = roles(el.closest('.dialog'), s);
  if (!kept || !merged) return;
  closeModal();
  if (S.view === 'student' && S.openStudent === merged.id) S.openStudent = kept.id;
  const left = change((db) => mergeStudents(db, kept.id, merged.id, env()), {
    ok: `Объединено: всё из «${merged.name}» теперь у «${kept.name}»`,
    undo: 'Объединение отменено',
  });
  if (left) cleanupLater(merged.id, left);
});
