// "Расписание": the week as a list of days with their lessons; a lesson opens its dialog, a day
// plans a new one.

import { S } from '../state.js';
import { html } from '../../core/html.js';
import { stu, grp } from '../../core/lookups.js';
import { addDays, monday, fmtDate, DOW, MON, weekday } from '../../core/dates.js';
import { slotOf } from '../../core/slots.js';
import { lessonSubject } from '../../core/lessons.js';
import { weekEntries, weekIncome, timeRange, entryLabel } from '../../core/week.js';
import { lw, rub } from '../../core/words.js';
import { isColor } from '../../core/formats.js';
import { header } from '../ui/header.js';
import { icon } from '../ui/icons.js';
import { onClick } from '../acts.js';
import { render } from '../render.js';
import { clockNow } from '../tutor-time.js';
import { screen } from './registry.js';
import { newLessonModal } from '../new-lesson-dialog.js';
import '../group-dialog.js';
import '../ics-export.js';

const LABEL_TONE = { отметить: 'due', запланирован: 'planned', '✓ подтвердил(а)': 'planned', проведён: 'done', неявка: 'noshow', пропуск: 'missed' };

const dayHead = (date) => `${DOW[(weekday(date) + 6) % 7]}, ${fmtDate(date)}`;

function entry(l, clock) {
  const s = stu(S.db, l.studentId);
  const slot = l.gid ? slotOf(S.db, l) : [l];
  const group = slot.length > 1;
  const g = l.gid ? grp(S.db, l.gid) : undefined;
  const color = (group ? g && g.color : s.color) || '#5B6CC2';
  const title = group ? `👥 ${g ? g.name : 'Группа'}` : s.name;
  const sub = group ? `${(g && g.subject) || 'Группа'} · ${slot.length} чел.` : [lessonSubject(S.db, l), s.level].filter(Boolean).join(' · ');
  const label = entryLabel(S.db, l, clock);
  const tone = LABEL_TONE[label] || 'done';
  // a group slot opens its attendance dialog here; marking through the chain is on the lesson's buttons
  return html`<li><button type="button" class="week-entry${group ? ' is-group' : ''}" data-act="lesson-open" data-lesson="${l.id}"
      style="border-left-color:${isColor(color) ? color : '#5B6CC2'}">
    <span class="week-time">${timeRange(l)}</span>
    <span class="grow"><span class="week-name">${title}</span>${sub ? html`<span class="meta">${sub}</span>` : ''}</span>
    <span class="pill st-${tone}">${label}</span>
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

function draw() {
  const start = S.weekStart;
  const end = addDays(start, 6);
  const entries = weekEntries(S.db, start);
  const clock = clockNow();
  const current = start === monday(S.today);
  const [d1, m1] = [Number(start.slice(8)), MON[Number(start.slice(5, 7)) - 1]];
  const [d2, m2] = [Number(end.slice(8)), MON[Number(end.slice(5, 7)) - 1]];
  const subtitle = `${d1} ${m1} — ${d2} ${m2} · ${entries.length} ${lw(entries.length)} · ${rub(weekIncome(S.db, start))}`;
  const actions = html`
    <button type="button" class="btn" data-act="week" data-step="-7" aria-label="Предыдущая неделя">←</button>
    <button type="button" class="btn" data-act="week" data-step="0">${current ? 'Эта неделя' : 'К этой неделе'}</button>
    <button type="button" class="btn" data-act="week" data-step="7" aria-label="Следующая неделя">→</button>
    <button type="button" class="btn" data-act="ics-open">${icon('download')}В календарь</button>
    <button type="button" class="btn" data-act="group-new">+ Группа</button>
    <button type="button" class="btn primary" data-act="lesson-new">+ Урок</button>`;
  const days = Array.from({ length: 7 }, (_, i) => addDays(start, i));
  return html`${header('Расписание', subtitle, actions)}
    <div class="week">${days.map((d) => day(d, entries, clock))}</div>`;
}

screen('schedule', { draw });

onClick('week', (el) => {
  const step = Number(el.dataset.step);
  S.weekStart = step ? addDays(S.weekStart, step) : monday(S.today);
  render();
});

onClick('lesson-new', () => newLessonModal());
onClick('day-lesson', (el) => newLessonModal(el.dataset.date, S.db.teacher.lessonTime || '16:00'));
