// The lesson dialog: one lesson's fields and the buttons that mark, save or delete it; and
// setStatus, the one way a lesson is marked from a button anywhere in the page.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu, grp } from '../../core/document/lookups.js';
import { balance } from '../../core/money/balance.js';
import { units, tariffCharge } from '../../core/money/charge.js';
import { tariffOf, subjOf } from '../../core/money/prices.js';
import { DURS, stateOf, setState, markText, unitChoices, lessonSubject, writeBack } from '../../core/teaching/lessons.js';
import { slotOf } from '../../core/teaching/slots.js';
import { placeLine, firstOverlap, overlapText } from '../../core/time/clashes.js';
import { dayWord } from '../../core/time/dates.js';
import { stuTimeNote } from '../../core/time/zones.js';
import { nb, lw } from '../../core/text/words.js';
import { repeatHint } from '../../core/views/today-repeat.js';
import { modal, closeModal } from '../shell/modal.js';
import { avatar, balPill, statusPill } from '../ui/chips.js';
import { option, value, field } from '../ui/form.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { toastsLater } from '../shell/toast.js';
import { tutorTz } from '../shell/tutor-time.js';
import { openConduct } from './conduct-hook.js';
import { groupLessonModal } from './group-lesson-dialog.js';
import { entryButtons, durOptions, extraSelects } from './lesson-fields.js';
import { provide } from '../shell/commands.js';

const lessonById = (id) => S.db.lessons.find((l) => l.id === id);

// Marks a lesson; the message reports the balance with the change in it.
export function setStatus(id, state) {
  change((db) => {
    const l = db.lessons.find((x) => x.id === id);
    if (l) setState(l, state);
    return l;
  }, { ok: (l) => l && markText(S.db, l, state), undo: true });
}

const unitOptions = (choices, chosen) => choices.map((u) => option(u, `${nb(u)} ${lw(u)}`, chosen));

function metaLine(l, s) {
  const parts = [];
  const g = l.gid ? grp(S.db, l.gid) : undefined;
  const subject = l.gid ? s.subject : lessonSubject(S.db, l);
  if (subject) parts.push(subject);
  parts.push(`${dayWord(l.date, S.today)}, ${l.time}`, `${l.dur || 60} мин`);
  const t = tariffOf(s, l.tariff);
  if (t && !l.gid) parts.push(t.name);
  return (g ? `Группа «${g.name}» · ` : '') + parts.join(' · ') + stuTimeNote(l, s, tutorTz(), S.today);
}

function buttons(l) {
  const st = stateOf(l);
  const id = l.id;
  const mark = (state, label) => html`<button type="button" class="btn" data-act="lesson-mark" data-lesson="${id}" data-state="${state}">${label}</button>`;
  return html`<div class="dialog-acts">
    <button type="button" class="btn ghost danger-text" data-act="lesson-delete" data-lesson="${id}">Удалить</button>
    <span class="grow"></span>
    ${st !== 'missed' ? mark('missed', 'Пропуск') : ''}
    ${st !== 'noshow' ? mark('noshow', 'Неявка') : ''}
    ${st !== 'planned' ? mark('planned', 'В план') : ''}
    <button type="button" class="btn" data-act="lesson-save" data-lesson="${id}">Сохранить</button>
    ${st === 'planned' ? html`${mark('done', 'Отметить проведённым')}
      <button type="button" class="btn primary" data-act="lesson-conduct" data-lesson="${id}">Провести урок</button>` : ''}
    ${st === 'missed' || st === 'noshow' ? html`<button type="button" class="btn primary" data-act="lesson-mark" data-lesson="${id}" data-state="done">Урок проведён</button>` : ''}
  </div>`;
}

// For a planned lesson of one student: what the tests say to go over.
function repeatLine(l, s) {
  if (l.gid || stateOf(l) !== 'planned') return '';
  const topics = repeatHint(S.db, s, S.today);
  return topics.length ? html`<p class="meta lesson-repeat">Повторить на уроке: ${topics.join(', ')}</p>` : '';
}

function body(l, s) {
  const place = placeLine(s);
  const u = units(l);
  return html`<div class="lesson-head">${avatar(s, 'lg')}<div class="grow">
      <h2>${s.name}</h2>
      <p class="meta">${metaLine(l, s)}</p>
      ${place ? html`<p class="meta">${place.text}${place.route ? html` · <a href="${`https://yandex.ru/maps/?rtext=~${encodeURIComponent(place.route)}&rtt=auto`}" target="_blank" rel="noopener">Маршрут</a>` : ''}</p>` : ''}
      ${repeatLine(l, s)}
    </div></div>
    <div class="row">${statusPill(l)}${balPill(balance(S.db, s))}</div>
    ${entryButtons(l)}
    <div class="form-grid">
      <label class="field"><span>Дата</span><input class="input" type="date" name="date" value="${l.date}" required></label>
      <label class="field"><span>Время</span><input class="input" type="time" name="time" step="900" value="${l.time}" required></label>
      <label class="field"><span>Длительность</span><select class="input" name="dur">${durOptions(l.dur || 60)}</select></label>
      <label class="field"><span>Списать с баланса</span><select class="input" name="charge">${unitOptions(unitChoices(u), u)}</select></label>
    </div>
    ${l.gid ? '' : extraSelects(s, l.tariff || '', l.subj || '')}
    <label class="field"><span>Заметка к уроку</span><textarea class="input" name="note" rows="2" placeholder="Что прошли, что повторить">${l.note || ''}</textarea></label>
    <label class="field"><span>План урока</span><textarea class="input" name="plan" rows="2">${l.plan || ''}</textarea></label>
    ${l.status === 'planned' ? html`<p class="hint">Если ученик не пришёл: пропуск — урок не списывается (предупредил заранее, болезнь), неявка — урок списывается с баланса.</p>` : ''}
    ${buttons(l)}`;
}

// Choosing a tariff or a subject, or another length, re-prices the lesson in the dialog.
function reprice(box, s, changed) {
  const dur = Number(value(box, 'dur'));
  const tariff = tariffOf(s, value(box, 'tariff'));
  const subj = subjOf(s, value(box, 'subj'));
  const charge = field(box, 'charge');
  let next;
  if (changed === 'subj' && subj && DURS.includes(subj.dur)) field(box, 'dur').value = String(subj.dur);
  if (changed === 'dur') {
    if (tariff || subj || s.billing !== 'hour') return;
    next = dur / 60;
  } else {
    next = tariffCharge(s, tariff || subj, Number(value(box, 'dur')));
  }
  if (![...charge.options].some((o) => Number(o.value) === next)) {
    const choices = unitChoices(next).concat([...charge.options].map((o) => Number(o.value)));
    const all = [...new Set(choices)].sort((a, b) => a - b);
    charge.replaceChildren(...all.map((u) => new Option(`${nb(u)} ${lw(u)}`, String(u))));
  }
  charge.value = String(next);
}

// single: the record itself even when it belongs to a group slot of several.
export function lessonModal(id, single = false) {
  const l = lessonById(id);
  if (!l) return;
  const s = stu(S.db, l.studentId);
  if (!s) return;
  if (l.gid && !single && slotOf(S.db, l).length > 1) {
    groupLessonModal(id);
    return;
  }
  modal(body(l, s), (box) => {
    for (const name of ['tariff', 'subj', 'dur']) {
      const el = field(box, name);
      if (el) el.addEventListener('change', () => reprice(box, s, name));
    }
  }, { wide: true });
}

function fieldsOf(box) {
  return {
    date: value(box, 'date'),
    time: value(box, 'time'),
    note: value(box, 'note'),
    dur: Number(value(box, 'dur')),
    charge: Number(value(box, 'charge')),
    tariff: value(box, 'tariff'),
    subj: value(box, 'subj'),
    plan: value(box, 'plan'),
  };
}

// Every button but "Удалить" writes the fields back first, then acts, in one change. A lesson
// moved or lengthened onto another is warned about after the change's own message.
function writeAnd(el, act, opts) {
  const f = fieldsOf(el.closest('.dialog'));
  const id = el.dataset.lesson;
  closeModal();
  let overlap = null;
  const lesson = change((db) => {
    const l = db.lessons.find((x) => x.id === id);
    if (!l) return null;
    const was = [l.date, l.time, l.dur].join(' ');
    writeBack(l, f);
    if ([l.date, l.time, l.dur].join(' ') !== was) overlap = firstOverlap(db, [l]);
    act(l);
    return l;
  }, opts);
  if (lesson && overlap) toastsLater([overlapText(S.db, overlap)]);
  return lesson;
}

onClick('lesson-open', (el) => lessonModal(el.dataset.lesson));
provide('lesson-open', (id) => lessonModal(id));

onClick('lesson-save', (el) => writeAnd(el, () => {}, { ok: 'Сохранено' }));

onClick('lesson-mark', (el) => {
  const state = el.dataset.state;
  writeAnd(el, (l) => setState(l, state), { ok: (l) => l && markText(S.db, l, state), undo: true });
});

onClick('lesson-conduct', (el) => {
  const l = writeAnd(el, () => {}, {});
  if (l) openConduct(l.id, (id) => setStatus(id, 'done'));
});

onClick('lesson-delete', (el) => {
  const id = el.dataset.lesson;
  closeModal();
  change((db) => {
    db.lessons = db.lessons.filter((l) => l.id !== id);
  }, { ok: 'Урок удалён', undo: 'Урок возвращён' });
});

// A lesson's status button in a row: "done" goes through the conduct chain unless quick marking
// is on; anything else is set at once.
onClick('lesson-status', (el) => {
  const { lesson: id, state } = el.dataset;
  if (state === 'done' && !S.db.teacher.quickMark) openConduct(id, (x) => setStatus(x, 'done'));
  else setStatus(id, state);
});

// A group slot's row: the chain while anyone is still planned, else the attendance dialog.
onClick('slot-open', (el) => {
  const l = lessonById(el.dataset.lesson);
  if (!l) return;
  if (slotOf(S.db, l).some((x) => x.status === 'planned')) openConduct(l.id, groupLessonModal);
  else groupLessonModal(l.id);
});

