// "Праздники, каникулы и ваш отпуск": the lessons of the next weeks that fall on such days, each
// moved, cancelled or kept (one by one or all together), and the tutor's own days off and school
// holidays. Every press saves and redraws the dialog in place.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu, grp } from '../../core/document/lookups.js';
import { fmtDate, DOW, weekday } from '../../core/time/dates.js';
import { isDate } from '../../core/document/formats.js';
import { slotOf } from '../../core/teaching/slots.js';
import {
  SPANS, holidayLessons, holidayPlan, applyHolidayPlan, nextWorkday, addSpan, spanProblem, removeSpan, daysOffLessons,
} from '../../core/time/holidays.js';
import { modal, modalOpen } from '../shell/modal.js';
import { setHtml } from '../shell/dom.js';
import { toast } from '../shell/toast.js';
import { value, field, refuse } from '../ui/form.js';
import { onClick, onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { drawWithEveryScreen } from '../shell/render.js';
import { env } from '../shell/clock.js';

const DAYS = 45;
const OFF_NAMES = ['Отпуск', 'Выходной', 'Болею', 'Командировка'];

const when = (l) => `${DOW[(weekday(l.date) + 6) % 7]}, ${fmtDate(l.date)}, ${l.time}`;

function who(l) {
  if (!l.gid) return stu(S.db, l.studentId).name;
  const g = grp(S.db, l.gid);
  return `👥 ${g ? g.name : 'Группа'} (${slotOf(S.db, l).length} чел.)`;
}

function row({ lesson: l, cause }) {
  return html`<li class="hol-row">
    <div class="grow"><div class="hol-who">${who(l)}</div><div class="meta">${when(l)} · ${cause.reason}</div></div>
    <div class="hol-acts">
      <button type="button" class="btn sm primary" data-act="hol-one" data-do="move" data-lesson="${l.id}">На ${fmtDate(nextWorkday(S.db.teacher, l.date))}</button>
      <button type="button" class="btn sm" data-act="hol-one" data-do="cancel" data-lesson="${l.id}">Отменить</button>
      <button type="button" class="btn sm" data-act="hol-one" data-do="keep" data-lesson="${l.id}">Оставить</button>
    </div></li>`;
}

function spanList(key) {
  // entries another version may have left without dates are not shown; each keeps its place
  const list = (Array.isArray(S.db.teacher[key]) ? S.db.teacher[key] : []).map((x, i) => ({ ...x, i })).filter((x) => isDate(x.from) && isDate(x.to));
  if (!list.length) return '';
  return html`<ul class="hol-spans">${list.map((x) => html`<li><span class="grow">${x.name}: ${fmtDate(x.from)}${x.to !== x.from ? ` — ${fmtDate(x.to)}` : ''}</span>
    <button type="button" class="btn sm" data-act="hol-span-del" data-key="${key}" data-at="${x.i}" aria-label="Убрать: ${x.name}">Убрать</button></li>`)}</ul>`;
}

function editor(key, title) {
  const off = key === 'vac';
  return html`<section class="hol-editor"><h3>${title}</h3><div class="hol-spans-${key}">${spanList(key)}</div>
    <div class="form-grid three">
      <label class="field"><span>Название</span><input class="input" name="${key}-name" maxlength="60" placeholder="${SPANS[key].name}"${off ? html` list="hol-off-names"` : ''}></label>
      <label class="field"><span>С</span><input class="input" type="date" name="${key}-from"></label>
      <label class="field"><span>По</span><input class="input" type="date" name="${key}-to"></label>
    </div>
    <button type="button" class="btn sm" data-act="hol-span-add" data-key="${key}">Добавить</button></section>`;
}

function lessons() {
  const list = holidayLessons(S.db, S.today, DAYS);
  return html`${list.length ? html`<ul class="hol-list">${list.map(row)}</ul>` : html`<p class="hint">В ближайшие ${DAYS} дней уроков на такие дни нет.</p>`}
    ${list.length > 1 ? html`<div class="row hol-all">
      <button type="button" class="btn" data-act="hol-all" data-do="move">Перенести все на ближайший рабочий день</button>
      <button type="button" class="btn danger" data-act="hol-all" data-do="cancel">Отменить все</button></div>` : ''}`;
}

const tick = () => html`<input type="checkbox" data-change="hol-public"${S.db.teacher.holOff === true ? '' : html` checked`}>`;

function body() {
  return html`<h2>Праздники, каникулы и ваш отпуск</h2>
    <div class="hol-lessons">${lessons()}</div>
    <datalist id="hol-off-names">${OFF_NAMES.map((n) => html`<option value="${n}"></option>`)}</datalist>
    ${editor('vac', 'Ваш отпуск и выходные')}
    ${editor('breaks', 'Каникулы ваших школ')}
    <label class="check-row"><span class="hol-tick">${tick()}</span> Учитывать государственные праздники</label>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button></div>`;
}

let box = null;

export function holidayModal() {
  box = modal(body(), null, { wide: true });
}

// With every redraw of the page (after each action here, an undo, a sync): the lessons, the lists
// and the tick drawn again from the journal; what is being typed into the editors stays.
function redraw() {
  if (!box || !box.isConnected || !modalOpen()) return;
  setHtml(box.querySelector('.hol-lessons'), lessons());
  for (const key of Object.keys(SPANS)) setHtml(box.querySelector(`.hol-spans-${key}`), spanList(key));
  setHtml(box.querySelector('.hol-tick'), tick());
  // a pressed row is gone: the keyboard goes on from the list, not from the page's start
  if (!box.contains(document.activeElement)) (box.querySelector('.hol-lessons button') || box.querySelector('[data-act="close"]')).focus();
}

drawWithEveryScreen(redraw);

const DONE = {
  move: (n) => (n === 1 ? 'Урок перенесён' : `Перенесено уроков: ${n}`),
  cancel: (n) => (n === 1 ? 'Урок отменён' : `Отменено уроков: ${n}`),
  keep: () => 'Урок остаётся в расписании',
};

// One plan for the lessons asked, carried out as it was worked out; a move landing before today
// is left out and said so.
function act(action, ids) {
  const plan = holidayPlan(S.db, env().today, action, ids);
  const skipped = plan.skipped ? `. Не перенесено в прошлое: ${plan.skipped}` : '';
  if (!plan.items.length) {
    toast(`Нечего менять${skipped}`);
    return;
  }
  change((db) => applyHolidayPlan(db, plan), { ok: (n) => DONE[action](n) + skipped, undo: action !== 'keep' });
}

onClick('holidays-open', holidayModal);

onClick('hol-one', (el) => act(el.dataset.do, [el.dataset.lesson]));

// "Отменить все" asks once more on the button itself.
onClick('hol-all', (el) => {
  if (el.dataset.do === 'cancel' && !el.dataset.sure) {
    el.dataset.sure = '1';
    el.textContent = 'Отменить все?';
    return;
  }
  act(el.dataset.do, holidayLessons(S.db, env().today, DAYS).map((x) => x.lesson.id));
});

onClick('hol-span-add', (el) => {
  const key = el.dataset.key;
  if (!SPANS[key]) return;
  const f = { name: value(box, `${key}-name`), from: value(box, `${key}-from`), to: value(box, `${key}-to`) };
  const problem = spanProblem(f);
  if (problem) {
    refuse(box, field(box, `${key}-from`), problem);
    return;
  }
  const today = env().today;
  change((db) => {
    addSpan(db.teacher, key, f);
    return key === 'vac' ? daysOffLessons(db, today) : 0;
  }, { ok: (n) => (n ? `На эти дни попадает уроков: ${n} — перенесите или отмените их здесь` : key === 'vac' ? 'Выходные сохранены' : 'Каникулы сохранены') });
  for (const name of ['name', 'from', 'to']) field(box, `${key}-${name}`).value = '';
});

onClick('hol-span-del', (el) => {
  const key = el.dataset.key;
  if (!SPANS[key]) return;
  change((db) => removeSpan(db.teacher, key, Number(el.dataset.at)), { ok: 'Удалено', undo: true });
});

onChange('hol-public', (el) => {
  change((db) => {
    db.teacher.holOff = !el.checked;
  }, { ok: el.checked ? 'Государственные праздники учитываются' : 'Государственные праздники не учитываются' });
});
