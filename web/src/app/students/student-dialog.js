// The student dialog: a new student (with his weekly lessons) or a change, archiving and
// restoring. Opened by data-act="student-new" and data-act="student-edit" data-student="{id}".

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { famChoices } from '../../core/money/balance.js';
import { TZ_LIST, tzName } from '../../core/time/zones.js';
import { overlapText } from '../../core/time/clashes.js';
import {
  PLACES, WEEKDAYS, AHEAD, AHEAD_DEFAULT, newStudentDefaults, studentFields, addStudent, addedText,
  saveStudent, savedText, setArchived, archivedText, foldOpen, famValue, planHint, aheadWeeks, tariffsText, startShown,
} from '../../core/views/student-form.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast, toastsLater } from '../shell/toast.js';
import { option, value, field, refuse } from '../ui/form.js';
import { setHtml } from '../shell/dom.js';
import { onClick } from '../shell/acts.js';
import { provide } from '../shell/commands.js';
import { change } from '../shell/persist.js';
import { clockNow, tutorTz } from '../shell/tutor-time.js';
import { env } from '../shell/clock.js';
import { durOptions } from '../lessons/lesson-fields.js';
import { severalModal } from './several-dialog.js';
import './delete-student-dialog.js';

// Subjects already used, for the suggestions of "Предмет".
function usedSubjects() {
  const all = new Set();
  for (const s of S.db.students) {
    if (s.subject) all.add(s.subject);
    for (const x of s.subjects || []) if (x.name) all.add(x.name);
  }
  return [...all].sort((a, b) => a.localeCompare(b, 'ru'));
}

function subjRow(x) {
  return html`<div class="subj-row" data-id="${x.id || ''}">
    <input class="input" name="sx-name" maxlength="60" placeholder="Предмет, например Физика" aria-label="Предмет" value="${x.name || ''}">
    <input class="input" name="sx-price" inputmode="decimal" autocomplete="off" placeholder="Цена, ₽" aria-label="Цена, ₽" value="${x.price ?? ''}">
    <select class="input" name="sx-dur" aria-label="Длительность">${durOptions(x.dur || 60)}</select>
    <button type="button" class="btn sm ghost" data-subj-x aria-label="Убрать предмет">✕</button>
  </div>`;
}

function zoneOptions(chosen) {
  const list = TZ_LIST.some((z) => z.zone === chosen) || !chosen ? TZ_LIST : [...TZ_LIST, { zone: chosen, label: tzName(chosen) }];
  return html`${option('', `Как у меня (${tzName(tutorTz())})`, chosen)}${list.map((z) => option(z.zone, z.label, chosen))}`;
}

function planBox() {
  const t = S.db.teacher;
  return html`<fieldset class="field plan-box"><legend>Постоянные уроки <span class="muted">— можно пропустить</span></legend>
    <div class="wd-toggles" role="group" aria-label="Дни недели">${WEEKDAYS.map((w) => html`<button type="button" class="wd-toggle" data-wd="${w.wd}" aria-pressed="false">${w.label}</button>`)}</div>
    <div class="form-grid three">
      <label class="field"><span class="ptime-label">Время</span><input class="input" type="time" name="ptime" step="900" value="${t.lessonTime || '16:00'}"></label>
      <label class="field"><span>Длительность</span><select class="input" name="pdur">${durOptions(t.dur || 60)}</select></label>
      <label class="field"><span>На сколько вперёд</span><select class="input" name="ahead">${AHEAD.map((a) => option(a.key, a.label, AHEAD_DEFAULT))}</select></label>
    </div>
    <div class="wd-times" hidden></div>
    <p class="hint plan-hint" aria-live="polite"></p>
  </fieldset>`;
}

const chosenDays = (box) => [...box.querySelectorAll('.wd-toggle[aria-pressed="true"]')].map((b) => Number(b.dataset.wd));
const dayLabel = (wd) => WEEKDAYS.find((w) => w.wd === wd).label;

// "Время" is the first chosen day's; every other chosen day gets its own field, which follows
// that time until it is changed there.
function drawDayTimes(box) {
  const [first, ...rest] = chosenDays(box);
  const holder = box.querySelector('.wd-times');
  const common = value(box, 'ptime');
  const kept = new Map([...holder.querySelectorAll('input')].filter((i) => i.dataset.typed).map((i) => [Number(i.dataset.wd), i.value]));
  box.querySelector('.ptime-label').textContent = rest.length ? `Время, ${dayLabel(first)}` : 'Время';
  setHtml(holder, html`${rest.map((wd) => html`<label class="field"><span>${dayLabel(wd)}</span>
    <input class="input" type="time" step="900" name="ptime-${wd}" data-wd="${wd}"${kept.has(wd) ? html` data-typed="1"` : ''} value="${kept.has(wd) ? kept.get(wd) : common}"></label>`)}`);
  holder.hidden = !rest.length;
}

function readPlan(box, today) {
  const times = {};
  for (const input of box.querySelectorAll('.wd-times input')) times[input.dataset.wd] = input.value;
  return {
    weekdays: chosenDays(box),
    time: value(box, 'ptime'),
    times,
    dur: Number(value(box, 'pdur')) || 60,
    weeks: aheadWeeks(value(box, 'ahead'), today),
  };
}

function folded(s) {
  const others = S.db.students.filter((x) => !s.id || x.id !== s.id);
  return html`<details class="fold"${foldOpen(s) ? html` open` : ''}><summary>Родитель, доска, адрес, часовой пояс, способ оплаты, заметки</summary>
    <div class="fold-body">
      <div class="form-grid">
        <label class="field"><span>Родитель</span><input class="input" name="parent" maxlength="120" value="${s.parent || ''}" placeholder="Имя и кем приходится"></label>
        <label class="field"><span>Интерактивная доска</span><input class="input" name="board" value="${s.board || ''}" placeholder="Ссылка на доску"></label>
        <label class="field"><span>Где проходят уроки</span><select class="input" name="place">${PLACES.map((p) => option(p.key, p.label, s.place || ''))}</select></label>
        <label class="field" data-when="place"><span>Дорога до места, мин</span><input class="input" name="travel" inputmode="numeric" autocomplete="off" value="${s.travel || 0}"></label>
      </div>
      <label class="field" data-when="address"><span>Адрес</span><input class="input" name="address" maxlength="200" value="${s.address || ''}"></label>
      <div class="form-grid">
        <label class="field"><span>Часовой пояс ученика</span><select class="input" name="tz">${zoneOptions(s.tz || '')}</select></label>
        <label class="field"><span>Кто платит</span><select class="input" name="payer">
          ${option('person', 'Физическое лицо (налог 4%)', s.payer)}${option('org', 'Организация или ИП (налог 6%)', s.payer)}</select></label>
        <label class="field"><span>Как списывать уроки</span><select class="input" name="billing">
          ${option('lesson', 'Каждое занятие — 1 урок', s.billing)}${option('hour', 'По длительности: 60 мин = 1 урок', s.billing)}</select></label>
        <label class="field"><span>Подготовка к уроку, мин</span><input class="input" name="prep" inputmode="numeric" autocomplete="off" value="${s.prep || ''}" placeholder="0"></label>
      </div>
      <label class="field"><span>Другие тарифы</span><textarea class="input" name="tariffs" rows="3" placeholder="Пробный — 500">${tariffsText(s.tariffs)}</textarea>
        <small class="hint">каждый с новой строки: «Название — цена», например «Пробный — 500», «Пробник ЕГЭ — 2500»</small></label>
      ${s.id ? html`<label class="field"><span>Семья — общий счёт с</span><select class="input" name="fam">${famChoices(S.db, s).map((c) => option(c.id, c.label, famValue(S.db, s)))}</select></label>` : ''}
      ${S.db.students.length > 1 ? html`<label class="field"><span>Кто посоветовал</span><select class="input" name="refBy">
        ${option('', '—', s.refBy || '')}${others.map((x) => option(x.id, x.name, s.refBy || ''))}</select></label>` : ''}
      <label class="field"><span>Личные заметки <span class="muted">(видны только вам)</span></span><textarea class="input" name="notes" rows="3">${s.notes || ''}</textarea></label>
    </div>
  </details>`;
}

// id: the student to change, or nothing for a new one.
export function studentModal(id) {
  const s = id ? stu(S.db, id) : undefined;
  if (id && !s) return;
  const v = s || { ...newStudentDefaults(S.db), billing: 'lesson', payer: 'person' };
  const linkHint = S.db.teacher.link ? 'Пусто — ваша общая ссылка' : 'Телемост, Zoom, VK Звонки';
  modal(html`<h2>${s ? s.name : 'Новый ученик'}</h2>
    <div class="student-dialog">
      <label class="field"><span>Имя и фамилия</span><input class="input" name="name" maxlength="120" required value="${v.name || ''}"></label>
      <div class="form-grid">
        <label class="field"><span>Предмет</span><input class="input" name="subject" maxlength="60" list="subj-used" value="${v.subject || ''}"></label>
        <label class="field"><span>Класс, уровень, цель</span><input class="input" name="level" maxlength="120" value="${v.level || ''}"></label>
        <label class="field"><span>Стоимость урока, ₽</span><input class="input" name="rate" inputmode="decimal" autocomplete="off" value="${v.rate ?? 0}"></label>
        <label class="field"><span>Телефон (WhatsApp)</span><input class="input" type="tel" name="phone" maxlength="40" value="${v.phone || ''}"></label>
      </div>
      <datalist id="subj-used">${usedSubjects().map((x) => html`<option value="${x}"></option>`)}</datalist>
      <fieldset class="field"><legend>Другие предметы со своей ценой</legend>
        <div class="subj-rows">${(v.subjects || []).map(subjRow)}</div>
        <button type="button" class="btn sm ghost subj-add" data-subj-add>+ Ещё предмет</button>
      </fieldset>
      <label class="field"><span>Ссылка на видеоурок</span><input class="input" name="link" value="${v.link || ''}" placeholder="${linkHint}"></label>
      <label class="field"><span>Уроков уже оплачено</span><input class="input narrow" name="start" inputmode="decimal" autocomplete="off" value="${startShown(v)}">
        <small class="hint">Остаток с прошлых оплат, если переносите ученика из тетради. Долг — с минусом.</small></label>
      ${s ? '' : planBox()}
      ${folded(v)}
    </div>
    <div class="dialog-acts">
      ${s
        ? html`<button type="button" class="btn ghost" data-act="student-archive" data-student="${s.id}" data-on="${s.archived ? '' : '1'}">${s.archived ? 'Вернуть из архива' : 'В архив'}</button>
          <button type="button" class="btn ghost" data-act="student-merge" data-student="${s.id}">Объединить</button>
          <button type="button" class="btn ghost danger-text" data-act="student-delete" data-student="${s.id}">Удалить</button>`
        : html`<button type="button" class="btn ghost" data-act="several-open">Несколько учеников списком</button>`}
      <span class="grow"></span>
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="student-save" data-student="${s ? s.id : ''}">${s ? 'Сохранить' : 'Добавить'}</button>
    </div>`, (box) => mount(box, Boolean(s)), { wide: true });
}

function mount(box, existing) {
  const place = field(box, 'place');
  const showPlace = () => {
    box.querySelector('[data-when="place"]').hidden = !place.value;
    box.querySelector('[data-when="address"]').hidden = !(place.value === 'home' || place.value === 'other');
  };
  place.addEventListener('change', showPlace);
  showPlace();
  const rows = box.querySelector('.subj-rows');
  box.addEventListener('click', (ev) => {
    const t = ev.target instanceof Element ? ev.target : null;
    if (!t) return;
    if (t.closest('[data-subj-add]')) {
      const holder = document.createElement('div');
      setHtml(holder, subjRow({}));
      const row = holder.firstElementChild;
      rows.append(row);
      row.querySelector('input').focus();
    } else if (t.closest('[data-subj-x]')) {
      t.closest('.subj-row').remove();
    }
  });
  if (existing) return;
  const hint = () => {
    box.querySelector('.plan-hint').textContent = planHint(readPlan(box, clockNow().date));
  };
  box.querySelector('.wd-toggles').addEventListener('click', (ev) => {
    const b = ev.target instanceof Element ? ev.target.closest('.wd-toggle') : null;
    if (!b) return;
    b.setAttribute('aria-pressed', b.getAttribute('aria-pressed') === 'true' ? 'false' : 'true');
    drawDayTimes(box);
    hint();
  });
  field(box, 'ptime').addEventListener('input', () => {
    for (const input of box.querySelectorAll('.wd-times input:not([data-typed])')) input.value = value(box, 'ptime');
  });
  box.querySelector('.wd-times').addEventListener('input', (ev) => {
    ev.target.dataset.typed = '1';
    hint();
  });
  for (const name of ['ptime', 'pdur', 'ahead']) field(box, name).addEventListener('input', hint);
  field(box, 'ahead').addEventListener('change', hint);
  hint();
}

function readRaw(box) {
  const optional = (name) => (field(box, name) ? value(box, name) : undefined);
  return {
    name: value(box, 'name'),
    subject: value(box, 'subject'),
    level: value(box, 'level'),
    rate: value(box, 'rate'),
    phone: value(box, 'phone'),
    link: value(box, 'link'),
    start: value(box, 'start'),
    parent: value(box, 'parent'),
    board: value(box, 'board'),
    place: value(box, 'place'),
    travel: value(box, 'travel'),
    address: value(box, 'address'),
    tz: value(box, 'tz'),
    payer: value(box, 'payer'),
    billing: value(box, 'billing'),
    prep: value(box, 'prep'),
    tariffs: value(box, 'tariffs'),
    notes: value(box, 'notes'),
    subjects: [...box.querySelectorAll('.subj-row')].map((r) => ({
      id: r.dataset.id,
      name: r.querySelector('[name="sx-name"]').value,
      price: value(r, 'sx-price'),
      dur: r.querySelector('[name="sx-dur"]').value,
    })),
    fam: optional('fam'),
    refBy: optional('refBy'),
  };
}

onClick('student-new', () => studentModal());
provide('student', () => studentModal());
onClick('student-edit', (el) => studentModal(el.dataset.student));
onClick('several-open', () => severalModal());

onClick('student-save', (el) => {
  const box = el.closest('.dialog');
  const id = el.dataset.student;
  const f = studentFields(readRaw(box), id ? stu(S.db, id) : undefined);
  if (f.error) {
    refuse(box, f.field === 'sx-price' ? box.querySelectorAll('.subj-row [name="sx-price"]')[f.row] : f.field, f.error);
    toast(f.error);
    return;
  }
  if (id) {
    closeModal();
    change((db) => saveStudent(db, stu(db, id), f, env()), { ok: (r) => r && savedText(r) });
    return;
  }
  const clock = clockNow();
  const plan = readPlan(box, clock.date);
  const untimed = !plan.weekdays.length ? '' : !plan.time ? 'ptime' : Object.keys(plan.times).find((wd) => !plan.times[wd]);
  if (untimed) {
    refuse(box, untimed === 'ptime' ? 'ptime' : `ptime-${untimed}`, 'Укажите время уроков');
    toast('Укажите время уроков');
    return;
  }
  closeModal();
  const r = change((db) => addStudent(db, f, plan, clock, env()), { ok: (res) => res && addedText(res.s, res.added), undo: 'Ученик не добавлен' });
  if (r && r.overlap) toastsLater([overlapText(S.db, r.overlap)]);
});

onClick('student-archive', (el) => {
  const id = el.dataset.student;
  const on = Boolean(el.dataset.on);
  closeModal();
  // the card of an archived student is left for the list he has just left
  if (on && S.view === 'student') S.view = 'students';
  change((db) => setArchived(stu(db, id), on), { ok: archivedText(on) });
});
