// "Ученики": the groups, the search and a card for every student with his next lesson, price and
// balance, and the buttons for what is usually done next.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active } from '../../core/document/lookups.js';
import { nextLesson } from '../../core/teaching/lessons.js';
import { dayWord, fmtDate } from '../../core/time/dates.js';
import { rub } from '../../core/text/words.js';
import { phoneShown } from '../../core/text/phone.js';
import { famNote } from '../../core/money/balance.js';
import { studentsShown, listSubtitle, groupNext, memberNames } from '../../core/views/students-list.js';
import { header } from '../ui/screen-header.js';
import { icon } from '../shell/icons.js';
import { avatar, balChip } from '../ui/chips.js';
import { toast } from '../shell/toast.js';
import { byId } from '../shell/dom.js';
import { onClick } from '../shell/acts.js';
import { render } from '../shell/render.js';
import { screen } from '../shell/screens.js';
import { newLessonModal } from '../lessons/new-lesson-dialog.js';
import { groupModal } from './group-dialog.js';
import { priceModal } from './price-dialog.js';
import { onPause } from '../../core/money/pause.js';
import './student-dialog.js';
import '../payments/payment-dialog.js';
import '../messages/message-dialog.js';
import '../import/student-import-dialog.js';
import { caretKeeper } from '../ui/caret.js';

const when = (l) => (l ? `${dayWord(l.date, S.today)}, ${l.time}` : 'не назначен');

function groupRow(g) {
  const names = memberNames(S.db, g);
  const parts = [names.join(', ') || 'нет участников'];
  if (g.rate > 0) parts.push(`${rub(g.rate)} с участника`);
  parts.push(`следующий урок: ${when(groupNext(S.db, g.id, S.today))}`);
  return html`<li class="group-row">
    <div class="grow"><div class="group-name">👥 ${g.name}</div><div class="meta">${parts.join(' · ')}</div></div>
    <div class="row group-acts">
      <button type="button" class="btn sm" data-act="students-lesson" data-who="g:${g.id}">Урок</button>
      <button type="button" class="btn sm" data-act="msg-group" data-group="${g.id}">Написать</button>
      <button type="button" class="btn sm" data-act="group-edit" data-group="${g.id}">Изменить</button>
    </div></li>`;
}

function groups() {
  const list = S.db.groups.filter((g) => !g.archived);
  if (!list.length) return '';
  return html`<section class="panel groups-panel"><h2>Группы</h2><ul class="group-list">${list.map(groupRow)}</ul></section>`;
}

function card(s) {
  const sub = [s.subject, s.level].filter(Boolean).join(' · ');
  const next = nextLesson(S.db, s.id, S.today);
  const acts = s.archived
    ? html`<button type="button" class="btn sm" data-act="student-edit" data-student="${s.id}">Изменить</button>`
    : html`<button type="button" class="btn sm" data-act="pay-new" data-student="${s.id}">Оплата</button>
      <button type="button" class="btn sm" data-act="students-lesson" data-who="s:${s.id}">Урок</button>
      <button type="button" class="btn sm" data-act="msg-open" data-student="${s.id}">Сообщение</button>`;
  return html`<li class="stu-card panel">
    <div class="stu-head">${avatar(s, 'lg')}
      <div class="grow">
        <div class="stu-who"><button type="button" class="link-btn stu-name" data-act="go" data-to="student" data-student="${s.id}">${s.name}</button><span class="fam-note">${famNote(S.db, s)}</span></div>
        ${sub ? html`<div class="meta">${sub}</div>` : ''}
      </div></div>
    <div class="stu-facts">
      ${s.parent ? html`<div>Родитель: ${s.parent}</div>` : ''}
      <div${s.phone ? '' : html` class="muted"`}>${s.phone ? phoneShown(s.phone) : 'телефон не указан'}</div>
      <div>Следующий урок: <span${next ? '' : html` class="muted"`}>${when(next)}</span></div>
      <div>Ставка ${rub(s.rate || 0)}</div>
    </div>
    <div class="row">${balChip(s)}${onPause(s, S.today) ? html`<span class="chip">пауза до ${fmtDate(s.pause.to)}</span>` : ''}</div>
    <div class="stu-acts">${acts}
      <button type="button" class="btn sm" data-act="go" data-to="student" data-student="${s.id}">Карточка</button></div>
  </li>`;
}

function list() {
  const shown = studentsShown(S.db, { filter: S.studentFilter, archive: S.showArchive });
  if (!shown.length) {
    return html`<div class="panel empty">${S.db.students.length ? 'Никого не нашлось.' : 'Учеников пока нет. Добавьте первого.'}</div>`;
  }
  return html`<ul class="stu-grid">${shown.map(card)}</ul>`;
}

function draw() {
  search.keep();
  const hasArchive = S.db.students.some((s) => s.archived);
  if (!hasArchive) S.showArchive = false;
  const actions = html`
    <button type="button" class="btn" data-act="students-import">Импорт из Excel</button>
    <button type="button" class="btn" data-act="price-new">Цены</button>
    <button type="button" class="btn" data-act="students-group">+ Группа</button>
    <button type="button" class="btn primary" data-act="student-new">+ Ученик</button>`;
  return html`${header('Ученики', listSubtitle(S.db), actions)}
    <div class="stack">
      ${S.showArchive ? '' : groups()}
      <div class="stu-tools">
        <label class="stu-search">${icon('search')}<input class="input" id="stu-search" type="search" autocomplete="off" spellcheck="false"
          placeholder="Поиск по имени или предмету" aria-label="Поиск по имени или предмету" value="${S.studentFilter}"></label>
        ${hasArchive ? html`<button type="button" class="btn" data-act="students-archive" aria-pressed="${S.showArchive ? 'true' : 'false'}">${S.showArchive ? 'Активные' : 'Архив'}</button>` : ''}
      </div>
      ${S.showArchive ? html`<p class="muted">Архив: ученики, которые закончили заниматься. Их история сохранена.</p>` : ''}
      ${list()}
    </div>`;
}

// The field is drawn anew with every keystroke (and with any other redraw).
const search = caretKeeper('stu-search');

function after() {
  const input = byId('stu-search');
  if (!input) return;
  search.restore(input);
  input.addEventListener('input', () => {
    S.studentFilter = input.value;
    render();
  });
}

screen('students', { draw, after });

onClick('students-group', () => {
  if (active(S.db).length < 2) {
    toast('Для группы нужно хотя бы два ученика');
    return;
  }
  groupModal();
});

onClick('students-lesson', (el) => newLessonModal('', '', el.dataset.who));

onClick('price-new', () => priceModal());

onClick('students-archive', () => {
  S.showArchive = !S.showArchive;
  render();
});
