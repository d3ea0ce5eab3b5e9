// "Домашние задания": the list by state and pupil, a page of rows at a time, handing in, checking
// and deleting.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { shortDate } from '../../core/time/dates.js';
import { HW_FILTERS, HW_PAGE, hwBadge, hwCounts, hwList, hwPupils, markSubmitted } from '../../core/teaching/homework.js';
import { header } from '../ui/screen-header.js';
import { avatar } from '../ui/chips.js';
import { onClick, onChange } from '../shell/acts.js';
import { option } from '../ui/form.js';
import { change } from '../shell/persist.js';
import { render } from '../shell/render.js';
import { screen } from '../shell/screens.js';
import { hwModal } from './give-dialog.js';
import { checkModal } from './check-dialog.js';
import { hwTplModal } from './templates-dialog.js';
import { hwRulesModal } from './rules-dialog.js';
import { sheetModal } from './sheet-dialog.js';
import { hwLinkButton } from '../links/link-buttons.js';

// The screen's own choices: whose homework ('' for everyone's) and how many rows are drawn.
const view = { pupil: '', shown: HW_PAGE };

function row(h) {
  const s = stu(S.db, h.studentId);
  const badge = hwBadge(h, S.today);
  const answer = h.answer;
  const answerFiles = answer && Array.isArray(answer.files) ? answer.files.length : 0;
  let meta = `${s.name} · срок ${shortDate(h.due, S.today)}`;
  if (h.files && h.files.length) meta += ` · 📎 ${h.files.length}`;
  if (answerFiles) meta += ` · ответ: файлов ${answerFiles}`;
  return html`<li class="hw-row" data-hw="${h.id}">
    ${avatar(s)}
    <div class="hw-main">
      <div class="hw-title">${h.title}</div>
      <div class="hint">${meta}</div>
      ${h.comment ? html`<div class="hw-comment">${h.comment}</div>` : ''}
    </div>
    <div class="hw-acts">
      <span class="pill tone-${badge.tone}">${badge.text}</span>
      ${answer ? html`<span class="pill tone-plain">ответ${answer.photos && answer.photos.length ? ' + фото' : ''}</span>` : ''}
      ${h.status === 'assigned' ? hwLinkButton(h) : ''}
      ${h.status === 'assigned' ? html`<button type="button" class="btn sm" data-act="hw-submitted" data-id="${h.id}">Сдано</button>` : ''}
      <button type="button" class="btn sm${h.status === 'submitted' ? ' primary' : ''}" data-act="hw-check" data-id="${h.id}">${h.status === 'checked' ? 'Изменить' : 'Проверить'}</button>
      <button type="button" class="btn sm ghost" data-act="hw-delete" data-id="${h.id}">Удалить</button>
    </div>
  </li>`;
}

function filters(pupil, pupils) {
  const counts = hwCounts(S.db, S.today, undefined, pupil);
  return html`<div class="row hw-filters">
    <div class="segmented hw-filter" role="group" aria-label="Какие задания показать">${HW_FILTERS.map((f) => html`
      <button type="button" data-act="hw-filter" data-choice="${f.id}" aria-pressed="${S.hwFilter === f.id ? 'true' : 'false'}">${f.title}<span class="count">${counts[f.id]}</span></button>`)}
    </div>
    ${pupils.length > 1 ? html`<select class="input hw-pupil" data-change="hw-pupil" aria-label="Чьи задания показать">
      ${option('', 'Все ученики', pupil)}${pupils.map((s) => option(s.id, s.name, pupil))}</select>` : ''}
  </div>`;
}

// Only a page of rows is drawn; "Показать ещё" adds the next one.
function rows(list) {
  if (!list.length) return html`<div class="panel empty">В этом разделе пусто.</div>`;
  const shown = list.slice(0, view.shown);
  return html`<ul class="panel hw-list">${shown.map(row)}</ul>
    ${shown.length < list.length ? html`<div class="row hw-more"><button type="button" class="btn" data-act="hw-more">Показать ещё</button>
      <span class="hint">Показано ${shown.length} из ${list.length}</span></div>` : ''}`;
}

function draw() {
  const pupils = hwPupils(S.db);
  // a pupil whose homework is all gone leaves the filter
  const pupil = pupils.some((s) => s.id === view.pupil) ? view.pupil : '';
  return html`${header('Домашние задания', 'Ученик прислал работу в мессенджер? Отметьте «Сдано», затем проверьте',
    html`<button type="button" class="btn" data-act="hw-tpls">Шаблоны</button>
      <button type="button" class="btn" data-act="hw-rules">Повторяющиеся</button>
      <button type="button" class="btn" data-act="hw-sheet">Печатный лист</button>
      <button type="button" class="btn primary" data-act="hw-new">+ Задание</button>`)}
    <div class="stack">
      ${filters(pupil, pupils)}
      ${rows(hwList(S.db, S.hwFilter, S.today, undefined, pupil))}
    </div>`;
}

screen('homework', { draw });

onClick('hw-sheet', () => sheetModal(stu(S.db, view.pupil)));

const hwOf = (el) => S.db.homework.find((h) => h.id === el.dataset.id);

onClick('hw-filter', (el) => {
  S.hwFilter = el.dataset.choice;
  view.shown = HW_PAGE;
  render();
});

onChange('hw-pupil', (el) => {
  view.pupil = el.value;
  view.shown = HW_PAGE;
  render();
});

onClick('hw-more', () => {
  view.shown += HW_PAGE;
  render();
});

onClick('hw-new', () => hwModal());
onClick('hw-tpls', () => hwTplModal());
onClick('hw-rules', () => hwRulesModal());

onClick('hw-submitted', (el) => {
  const id = el.dataset.id;
  change((db) => {
    const h = db.homework.find((x) => x.id === id);
    if (h) markSubmitted(h);
  }, { ok: 'Отмечено как сданное', undo: true });
});

onClick('hw-check', (el) => {
  const h = hwOf(el);
  if (h) checkModal(h.id);
});

onClick('hw-delete', (el) => {
  const id = el.dataset.id;
  change((db) => {
    db.homework = db.homework.filter((h) => h.id !== id);
  }, { ok: 'Задание удалено', undo: 'Задание возвращено' });
});
