// "Расписание": in a wide window the week as an hour grid (a press on an empty place plans a
// lesson at that half hour, a block opens its lesson), in a narrow one the days as a list.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu, grp } from '../../core/document/lookups.js';
import { addDays, monday, fmtDate, toMin, pad, DOW, MON, weekday } from '../../core/time/dates.js';
import { slotOf } from '../../core/teaching/slots.js';
import { lessonSubject } from '../../core/teaching/lessons.js';
import { weekEntries, weekIncome, timeRange, entryLabel } from '../../core/time/week.js';
import { workHours, gridHours, blockBox, lanes, nowTop, halfHourAt, openingHour, HOUR_PX } from '../../core/time/hours.js';
import { weekPrint } from '../../core/time/week-print.js';
import { lw, rubK } from '../../core/text/words.js';
import { isColor } from '../../core/document/formats.js';
import { header } from '../ui/screen-header.js';
import { icon } from '../shell/icons.js';
import { onClick } from '../shell/acts.js';
import { render } from '../shell/render.js';
import { clockNow } from '../shell/tutor-time.js';
import { printHtml, printHead } from '../print/print-page.js';
import { screen } from '../shell/screens.js';
import { newLessonModal } from '../lessons/new-lesson-dialog.js';
import { modal } from '../shell/modal.js';
import './ics-export.js';
import '../holidays/bulk-dialog.js';
import '../holidays/today-banners.js';

// The same edge as the style sheet's narrow layout.
const NARROW = window.matchMedia('(max-width: 860px)');
const GROUP_COLOR = '#5B6CC2';
// Sizes are kept in rem so that the grid grows with the text size; 16 px is 1 rem at "Обычный".
const rem = (px) => `${px / 16}rem`;

const LEGEND = [['planned', 'запланирован'], ['due', 'отметить'], ['done', 'проведён'], ['missed', 'пропуск']];
const TONE = { отметить: 'due', запланирован: 'planned', '✓ подтвердил(а)': 'planned', неявка: 'noshow', пропуск: 'missed' };
const toneOf = (label) => TONE[label] || 'done';

const dow = (date) => DOW[(weekday(date) + 6) % 7];
const dayHead = (date) => `${dow(date)}, ${fmtDate(date)}`;

// What every view of an entry needs: names, colour, status.
function about(l, clock) {
  const s = stu(S.db, l.studentId);
  const slot = l.gid ? slotOf(S.db, l) : [l];
  const group = slot.length > 1;
  const g = l.gid ? grp(S.db, l.gid) : undefined;
  const color = group ? (g ? g.color : GROUP_COLOR) : s.color;
  const label = entryLabel(S.db, l, clock);
  return {
    group,
    name: group ? (g ? g.name : 'Группа') : s.name,
    subject: group ? (g && g.subject) || 'Группа' : lessonSubject(S.db, l),
    sub: group ? `${(g && g.subject) || 'Группа'} · ${slot.length} чел.` : [lessonSubject(S.db, l), s.level].filter(Boolean).join(' · '),
    several: !group && Array.isArray(s.subjects) && s.subjects.length > 0,
    color: isColor(color) ? color : GROUP_COLOR,
    label,
    tone: toneOf(label),
  };
}

// ---- the wide window: the hour grid ----

const tip = (l, a) => [a.name, a.subject, timeRange(l), a.label].filter(Boolean).join(' · ');

// The page is at most 76rem wide, a day column under 10rem: two overlapping lessons stand side by
// side, each with the first name and the start, where a column has about 7rem for them; a third and
// more, or the second in a narrower column (a small window, large text), wait behind a "+N" in a
// strip at the side. The width is the main area's as last drawn, in the text size's rem.
const STRIP = '1.25rem';
const HOURS_REM = 3.5;

function lanesFit() {
  const main = document.getElementById('main');
  const rem = parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
  if (!main || !main.clientWidth) return 2;
  return (main.clientWidth / rem - HOURS_REM) / 7 >= 7 ? 2 : 1;
}

// A block's text runs in lines of 0.9rem inside 0.125rem of padding at either edge (schedule.css):
// the name may take all but the time's line.
const nameLines = (height) => Math.max(1, Math.floor((height / 16 - 0.25) / 0.9) - 1);

// side: {lane, lanes, crowded} of the block among those it overlaps.
function block(l, box, side, clock) {
  const a = about(l, clock);
  const narrow = side.lanes > 1;
  // the surname and the end give way first when the block is too small for them (schedule.css)
  const words = a.name.split(/\s+/);
  const first = a.group ? `👥 ${words[0]}` : words[0];
  const last = a.group ? words.slice(1).join(' ') : narrow ? '' : words[1];
  const end = narrow ? '' : timeRange(l).slice(l.time.length);
  const subject = !narrow && a.several ? a.subject : '';
  const room = side.crowded ? `(100% - ${STRIP})` : '100%';
  const place = side.lanes > 1 || side.crowded
    ? `;left:calc(${side.lane} * ${room} / ${side.lanes} + 0.125rem);right:auto;width:calc(${room} / ${side.lanes} - 0.25rem)`
    : '';
  return html`<button type="button" class="week-entry wg-block tone-${a.tone}${a.group ? ' is-group' : ''}${box.height < 30 ? ' is-tiny' : ''}${side.crowded ? ' is-crowded' : ''}"
      data-act="lesson-open" data-lesson="${l.id}" title="${tip(l, a)}"
      style="top:${rem(box.top)};height:${rem(box.height)};--name-lines:${nameLines(box.height)};border-left-color:${a.color}${place}">
    <span class="week-name"><span class="wg-first">${first}</span>${last ? html` <span class="wg-rest">${last}</span>` : ''}</span>
    <span class="week-time">${l.time}${end ? html`<span class="wg-rest">${end}</span>` : ''}${subject ? html` <span class="wg-rest">· ${subject}</span>` : ''}</span>
    ${box.label ? html`<span class="wg-label">${a.label}</span>` : ''}
  </button>`;
}

// Lessons with no room beside the others wait behind a chip at their time: "+1" opens its lesson
// (its name and time are there for screen readers), "+N" a list of them.
function chip(list, top, clock) {
  const n = list.length;
  const style = `top:${rem(top)}`;
  if (n === 1) {
    const [l] = list;
    const a = about(l, clock);
    return html`<button type="button" class="week-entry wg-more${a.group ? ' is-group' : ''}" data-act="lesson-open" data-lesson="${l.id}"
        title="${tip(l, a)}" style="${style}">+1<span class="wg-aside"> <span class="week-name">${a.name}</span> <span class="week-time">${timeRange(l)}</span></span></button>`;
  }
  return html`<button type="button" class="wg-more" data-act="grid-more" data-lessons="${list.map((l) => l.id).join(' ')}"
      aria-label="Ещё ${n} ${lw(n)}" title="${list.map((l) => tip(l, about(l, clock))).join('\n')}" style="${style}">+${n}</button>`;
}

function column(date, entries, range, clock, top) {
  const today = date === S.today;
  const mine = entries.filter((l) => l.date === date);
  const boxes = mine.map((l) => blockBox(l.time, l.dur, range));
  const fit = lanesFit();
  const { sides, more } = lanes(boxes, fit);
  return html`<div class="week-day wg-col${today ? ' today' : ''}" id="day-${date}" data-act="grid-new" data-date="${date}">
    ${mine.map((l, i) => (sides[i].lane < fit ? block(l, boxes[i], sides[i], clock) : ''))}
    ${more.map((m) => chip(m.items.map((i) => mine[i]), m.top, clock))}
    ${today && top != null ? html`<div class="wg-now" style="top:${rem(top)}"></div>` : ''}
  </div>`;
}

function grid(days, entries, clock, current, key) {
  const nowMin = current ? toMin(clock.time) : null;
  const range = gridHours(workHours(S.db, S.today), entries, nowMin, S.wholeDay);
  const [first, last] = range;
  const hours = Array.from({ length: last - first }, (_, i) => first + i);
  // the time of the line stands in the hour column, where it covers no lesson
  const top = nowMin == null ? null : nowTop(nowMin, range);
  const shown = S.wholeDay ? '' : ` Показано рабочее время ${pad(first)}:00–${pad(last)}:00.`;
  return html`<div class="week-grid"><div class="wg-scroll" data-key="${key}" data-first="${first}" data-last="${last}" data-open="${openingHour(range, nowMin)}">
      <div class="wg-head">
        <div></div>
        ${days.map((d) => html`<div class="wg-day${d === S.today ? ' today' : ''}">
          <span class="wg-dow">${dow(d)}</span> <span class="wg-num">${Number(d.slice(8))}</span>
          ${d === S.today ? html`<span class="wg-today">сегодня</span>` : ''}</div>`)}
      </div>
      <div class="wg-body" style="height:${rem((last - first) * HOUR_PX)};--hour:${rem(HOUR_PX)}">
        <div class="wg-hours">${hours.map((h, i) => html`<span style="top:${rem(i * HOUR_PX)}">${pad(h)}:00</span>`)}
          ${top == null ? '' : html`<span class="wg-now-time" style="top:${rem(top)}">${clock.time}</span>`}</div>
        ${days.map((d) => column(d, entries, range, clock, top))}
        ${top == null ? '' : html`<div class="wg-now-rule" style="top:${rem(top)}"></div>`}
      </div>
    </div></div>
    <p class="hint wg-note">Нажмите на пустое место, чтобы поставить урок, или на урок — отметить, перенести или удалить.${shown}</p>`;
}

// ---- the narrow window: a list of days ----

function entry(l, clock) {
  const a = about(l, clock);
  return html`<li><button type="button" class="week-entry${a.group ? ' is-group' : ''}" data-act="lesson-open" data-lesson="${l.id}"
      style="border-left-color:${a.color}">
    <span class="week-time">${timeRange(l)}</span>
    <span class="grow"><span class="week-name">${a.group ? `👥 ${a.name}` : a.name}</span>${a.sub ? html`<span class="meta">${a.sub}</span>` : ''}</span>
    <span class="pill st-${a.tone}">${a.label}</span>
  </button></li>`;
}

function day(date, entries, clock) {
  const mine = entries.filter((l) => l.date === date);
  const today = date === S.today;
  return html`<section class="week-day${today ? ' today' : ''}" id="day-${date}">
    <header class="week-day-head"><h2>${dayHead(date)}</h2>${today ? html`<span class="chip tone-accent">сегодня</span>` : ''}
      <span class="meta grow">${mine.length ? `${mine.length} ${lw(mine.length)}` : 'свободно'}</span>
      <button type="button" class="btn sm" data-act="day-lesson" data-date="${date}">+ урок</button></header>
    ${mine.length ? html`<ul class="week-list">${mine.map((l) => entry(l, clock))}</ul>` : ''}
  </section>`;
}

// ---- the screen ----

// The view that was on screen before this draw: a redraw of the same one keeps its scroll.
let kept = null;

function draw() {
  const start = S.weekStart;
  const end = addDays(start, 6);
  const entries = weekEntries(S.db, start);
  const clock = clockNow();
  const current = start === monday(S.today);
  const wide = !NARROW.matches;
  const key = `${start}|${wide ? 'grid' : 'list'}|${S.wholeDay && wide ? 'day' : 'work'}`;
  const old = document.querySelector('#main [data-key]');
  kept = old && old.dataset.key === key ? { top: old.scrollTop } : null;

  const [d1, m1] = [Number(start.slice(8)), MON[Number(start.slice(5, 7)) - 1]];
  const [d2, m2] = [Number(end.slice(8)), MON[Number(end.slice(5, 7)) - 1]];
  const subtitle = `${d1} ${m1} — ${d2} ${m2} · ${entries.length} ${lw(entries.length)} · ${rubK(weekIncome(S.db, start))}`;
  // groups that wrap as wholes: a narrow row breaks between them, never before "+ Урок" alone
  const add = html`<button type="button" class="btn primary" data-act="lesson-new">+ Урок</button>`;
  const many = html`<span class="wg-acts"><button type="button" class="btn" data-act="holidays-open">Отпуск, праздники</button>
      <button type="button" class="btn" data-act="bulk-open">Изменить несколько</button></span>`;
  const tools = wide ? html`${many}
      <button type="button" class="btn" data-act="week-whole">${S.wholeDay ? 'Только рабочее время' : 'Весь день'}</button>
      <button type="button" class="btn" data-act="ics-open">${icon('download')}В календарь</button>
      <span class="wg-acts"><button type="button" class="btn" data-act="week-print">Печать</button>${add}</span>` : html`${many}${add}`;
  const actions = html`<span class="wg-acts">
      <button type="button" class="btn wg-step" data-act="week" data-step="-7" aria-label="Предыдущая неделя" title="Предыдущая неделя">←</button>
      <button type="button" class="btn" data-act="week" data-step="0">${current ? 'Эта неделя' : 'К этой неделе'}</button>
      <button type="button" class="btn wg-step" data-act="week" data-step="7" aria-label="Следующая неделя" title="Следующая неделя">→</button>
    </span><span class="wg-acts">${tools}</span>`;
  const legend = html`<ul class="wg-legend" aria-label="Цвета уроков">${LEGEND.map(([tone, text]) => html`
    <li><span class="wg-swatch tone-${tone}"></span>${text}</li>`)}</ul>`;
  const days = Array.from({ length: 7 }, (_, i) => addDays(start, i));
  const body = wide
    ? grid(days, entries, clock, current, key)
    : html`<div class="week" data-key="${key}">${days.map((d) => day(d, entries, clock))}</div>`;
  return html`${header('Расписание', subtitle, actions)}${legend}${body}`;
}

// On opening: the grid at an hour before now (or its first hour), the list at today. Done once the
// render is over: its focus restore and a section change's scroll to the top would move them.
function after() {
  const box = document.querySelector('#main .wg-scroll');
  const today = document.getElementById(`day-${S.today}`);
  const keep = kept;
  queueMicrotask(() => {
    if (box) {
      const hourPx = box.querySelector('.wg-body').getBoundingClientRect().height / (box.dataset.last - box.dataset.first);
      box.scrollTop = keep ? keep.top : (box.dataset.open - box.dataset.first) * hourPx;
    } else if (!keep && today) {
      today.scrollIntoView({ block: 'start' });
    }
  });
}

screen('schedule', { draw, after });

NARROW.addEventListener('change', () => {
  if (S.view === 'schedule') render();
});

onClick('week', (el) => {
  const step = Number(el.dataset.step);
  S.weekStart = step ? addDays(S.weekStart, step) : monday(S.today);
  render();
});

onClick('week-whole', () => {
  S.wholeDay = !S.wholeDay;
  render();
});

// The half hour under the pointer, measured at the size the column is drawn at now.
onClick('grid-new', (el, ev) => {
  const box = el.closest('.wg-scroll');
  const range = [Number(box.dataset.first), Number(box.dataset.last)];
  const r = el.getBoundingClientRect();
  newLessonModal(el.dataset.date, halfHourAt(ev.clientY - r.top, r.height / (range[1] - range[0]), range));
});

onClick('week-print', () => {
  const p = weekPrint(S.db, S.weekStart);
  printHtml(p.docTitle, html`<article class="print-page">
    ${printHead(p.title, p.subtitle)}
    <table class="print-week">
      <thead><tr><th>День</th><th>Время</th><th>Ученик</th><th>Предмет</th><th>Мин</th></tr></thead>
      <tbody>${p.rows.map((r) => html`<tr${r[0] ? html` class="first"` : ''}>${r.map((c) => html`<td>${c}</td>`)}</tr>`)}</tbody>
    </table>
  </article>`);
});

// The lessons behind a "+N": each opens its own dialog, as its block would.
onClick('grid-more', (el) => {
  const clock = clockNow();
  const list = el.dataset.lessons.split(' ').map((id) => S.db.lessons.find((l) => l.id === id)).filter(Boolean);
  if (!list.length) return;
  modal(html`<h2>${dayHead(list[0].date)}: ещё ${list.length} ${lw(list.length)}</h2>
    <ul class="week-list wg-more-list">${list.map((l) => entry(l, clock))}</ul>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button></div>`);
});

// on the schedule a new lesson is proposed in the week shown there
onClick('lesson-new', () => newLessonModal('', '', '', S.view === 'schedule' ? S.weekStart : ''));
onClick('day-lesson', (el) => newLessonModal(el.dataset.date, S.db.teacher.lessonTime || '16:00'));
