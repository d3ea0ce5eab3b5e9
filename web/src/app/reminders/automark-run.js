// Automatic marking on the page clock, and its choice on the data screen.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { AUTO_MARKS, dueLessons, markDue, setAutoMark } from '../../core/teaching/automark.js';
import { logEvent } from '../../core/views/feed.js';
import { onTick } from '../shell/tick.js';
import { onChange } from '../shell/acts.js';
import { modalOpen } from '../shell/modal.js';
import { icon } from '../shell/icons.js';
import { option } from '../ui/form.js';
import { change } from '../shell/persist.js';
import { tutorTz } from '../shell/tutor-time.js';
import { env } from '../shell/clock.js';

// Lessons marked here that are planned again were taken back by the tutor ("Отменить", "В план"):
// marking them again half a minute later would undo the undo. Kept while the page lives.
const marked = new Set();
const takenBack = new Set();

function noteTakenBack() {
  for (const id of marked) {
    const l = S.db.lessons.find((x) => x.id === id);
    if (l && l.status === 'planned') takenBack.add(id);
  }
}

// Never while a dialog is open: the tutor may be marking those very lessons.
export function autoMarkTick(now) {
  if (!S.db.teacher.autoMark || S.db.demo || S.saveBlocked || modalOpen()) return;
  noteTakenBack();
  const ids = dueLessons(S.db, { now, tz: tutorTz(), today: S.today, skip: takenBack }).map((l) => l.id);
  if (!ids.length) return;
  for (const id of ids) marked.add(id);
  change((db) => {
    const set = new Set(ids);
    const r = markDue(db, db.lessons.filter((l) => set.has(l.id)));
    logEvent(db, 'lesson', r.feed, '', env());
    return r;
  }, { ok: (r) => r && r.message, undo: 'Отметки сняты' });
}

onTick('автоотметка', autoMarkTick);

export function autoMarkPanel() {
  return html`<section class="panel">
    <h2>${icon('schedule')}Уроки</h2>
    <label class="field"><span>Если урок не отметили</span>
      <select class="input" data-change="auto-mark">${AUTO_MARKS.map((m) => option(m.value, m.label, S.db.teacher.autoMark))}</select></label>
    <p class="hint">Урок считается проведённым только после его окончания; уроки до дня включения не трогаются.</p>
  </section>`;
}

onChange('auto-mark', (el) => {
  const v = Number(el.value);
  change((db) => setAutoMark(db.teacher, v, S.today), { ok: 'Сохранено' });
});
