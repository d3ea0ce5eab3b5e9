// The student card: balance, next lesson and totals on top; lessons, progress, payments, homework
// with tests and materials in tabs; contacts at the side.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { fmtDate, shortDate } from '../../core/time/dates.js';
import { nb, lw, rub } from '../../core/text/words.js';
import { hwBadge } from '../../core/teaching/homework.js';
import { studentPayments } from '../../core/money/payments.js';
import {
  cardLessons, lessonRow, balanceBlock, nextText, totals, cardSubtitle, cardHomework, cardTests, lessonGrades, contacts,
  cardTabs, openTab,
} from '../../core/views/card.js';
import { header } from '../ui/screen-header.js';
import { onClick } from '../shell/acts.js';
import { render } from '../shell/render.js';
import { fitTables } from '../ui/fit-table.js';
import { clockNow } from '../shell/tutor-time.js';
import { screen } from '../shell/screens.js';
import { materialsPanel } from '../materials/materials-panel.js';
import { newLessonModal } from '../lessons/new-lesson-dialog.js';
import { hwModal } from '../homework/give-dialog.js';
import { weakDiagSection } from '../school/weak-diag.js';
import { cabinetSide } from '../links/cabinet-panel.js';
import { stuNotes } from '../../core/money/student-notes.js';
import './pause-dialog.js';
import '../lessons/lesson-dialog.js';
import '../payments/payment-dialog.js';
import '../payments/receipt-print.js';
import '../print/report-print.js';
import '../print/period-report.js';

function top(s, upcoming, clock) {
  const bal = balanceBlock(S.db, s);
  const notes = stuNotes(S.db, s, clock.date);
  const next = upcoming[0];
  const [done, got] = totals(S.db, s.id);
  return html`<div class="card-top">
    <section class="panel card-box">
      <h2>Баланс</h2>
      <div class="card-big">${bal.value}</div>
      <span class="chip tone-${bal.chip.tone}">${bal.chip.text}</span>
      <p class="meta">${bal.line}</p>
      ${bal.family.length ? html`<p class="meta">Общий счёт с: ${bal.family.join(', ')}</p>` : ''}
      ${notes ? html`<p class="meta card-notes-line">${notes}</p>` : ''}
    </section>
    <section class="panel card-box">
      <h2>Следующий урок</h2>
      ${next ? html`<div class="card-next">${nextText(next, s, clock.date, clock.tz)}</div>
          <button type="button" class="btn sm" data-act="lesson-open" data-lesson="${next.id}">Открыть урок</button>`
        : html`<div class="card-big muted">Не назначен</div><p class="meta">Поставьте урок, чтобы он появился в расписании.</p>`}
    </section>
    <section class="panel card-box">
      <h2>Всего</h2>
      <div class="card-next">${done}</div>
      <p class="meta">${got}</p>
    </section>
  </div>`;
}

function lessonLi(l, clock) {
  const r = lessonRow(l, clock.date, clock.time);
  const extra = [r.note, r.remark].filter(Boolean).join(' · ');
  return html`<li class="card-row">
    <span class="card-when"><b>${r.time}</b><span class="meta">${r.day}</span></span>
    <span class="grow">${extra ? html`<span class="card-note">${extra}</span>` : ''}${r.grade ? html`<span class="meta">${r.grade}</span>` : ''}</span>
    <span class="pill st-${r.badge.st}">${r.badge.text}</span>
    <button type="button" class="btn sm" data-act="lesson-open" data-lesson="${l.id}">Открыть</button>
  </li>`;
}

function lessonsTab(lessons, clock) {
  return html`<section class="panel">
      <h2>Ближайшие уроки</h2>
      ${lessons.upcoming.length ? html`<ul class="card-list">${lessons.upcoming.map((l) => lessonLi(l, clock))}</ul>` : html`<p class="muted">Не запланированы.</p>`}
    </section>
    <section class="panel">
      <h2>История уроков</h2>
      ${lessons.history.length ? html`<ul class="card-list">${lessons.history.map((l) => lessonLi(l, clock))}</ul>` : html`<p class="muted">Уроков ещё не было.</p>`}
    </section>`;
}

// What to repeat by the tests and card checks, and the grades given at lessons.
function progressTab(s) {
  const grades = lessonGrades(S.db, s.id);
  const report = html`<section class="panel"><div class="panel-head"><h2>Отчёт родителю за период</h2>
      <button type="button" class="btn sm" data-act="period-open" data-student="${s.id}">Составить отчёт</button></div>
    <p class="meta">Четверть, полугодие или год на одной странице: уроки, посещаемость, оценки по месяцам, темы. Можно посмотреть и скачать PDF.</p></section>`;
  if (!grades.length) return html`${report}${weakDiagSection(s)}<section class="panel"><p class="muted">Оценок за уроки пока нет: они появятся здесь, когда вы поставите оценку при отметке урока.</p></section>`;
  return html`${report}${weakDiagSection(s)}<section class="panel">
    <h2>Оценки за уроки</h2>
    <ul class="card-list">${grades.map((g) => html`<li class="card-row">
      <span class="card-when"><span class="meta">${fmtDate(g.date)}</span></span>
      <span class="grow">${g.note}</span>
      <span class="pill tone-accent">${g.grade}</span></li>`)}</ul>
  </section>`;
}

function paymentsTab(s) {
  const { list, total } = studentPayments(S.db, s.id);
  if (!list.length) return html`<section class="panel"><h2>Оплаты</h2><p class="muted">Оплат ещё не было.</p></section>`;
  // the note goes under the method: a column of its own, mostly empty, would push the buttons out
  return html`<section class="panel">
    <h2>Оплаты <span class="chip tone-green">${rub(total)}</span></h2>
    <div class="table-wrap"><table class="hist card-pays fit">
      <thead><tr><th>Дата</th><th class="num">Уроков</th><th>Способ</th><th class="num">Сумма</th><th></th></tr></thead>
      <tbody>${list.map((p) => html`<tr>
        <td class="when">${fmtDate(p.date)} ${p.date.slice(0, 4)}</td>
        <td class="num count">${nb(p.lessons)} ${lw(p.lessons)}</td>
        <td class="how">${p.method} ${p.note ? html`<div class="meta">${p.note}</div>` : ''}</td>
        <td class="num sum">${rub(p.amount)}</td>
        <td class="act"><button type="button" class="btn sm" data-act="receipt" data-payment="${p.id}">Квитанция</button></td>
      </tr>`)}</tbody>
    </table></div>
  </section>`;
}

function homeworkTab(s) {
  const { list } = cardHomework(S.db, s.id);
  const results = cardTests(S.db, s.id);
  return html`<section class="panel">
      <div class="panel-head"><h2>Задания</h2>
        ${s.archived ? '' : html`<button type="button" class="btn sm" data-act="card-hw" data-student="${s.id}">+ Задание</button>`}</div>
      ${list.length ? html`<ul class="card-list">${list.map((h) => {
        const badge = hwBadge(h, S.today);
        return html`<li class="card-row">
          <span class="card-when"><span class="meta">срок ${shortDate(h.due, S.today)}</span></span>
          <span class="grow card-note">${h.title}</span>
          <span class="pill tone-${badge.tone}">${badge.text}</span>
          <button type="button" class="btn sm${h.status === 'submitted' ? ' primary' : ''}" data-act="hw-check" data-id="${h.id}">${h.status === 'checked' ? 'Изменить' : 'Проверить'}</button>
        </li>`;
      })}</ul>` : html`<p class="muted">Заданий ещё не было.</p>`}
    </section>
    <section class="panel">
      <h2>Тесты</h2>
      ${results.length ? html`<ul class="card-list">${results.map((r) => html`<li class="card-row">
        <span class="card-when"><span class="meta">${fmtDate(r.date)}</span></span>
        <span class="grow">${r.title}</span>
        <span class="pill tone-${r.tone}">${r.score}</span></li>`)}</ul>` : html`<p class="muted">Тестов ещё не проходил.</p>`}
    </section>`;
}

function tabBody(id, s, lessons, clock) {
  if (id === 'progress') return progressTab(s);
  if (id === 'payments') return paymentsTab(s);
  if (id === 'homework') return homeworkTab(s);
  if (id === 'materials') return materialsPanel(s);
  return lessonsTab(lessons, clock);
}

function side(s) {
  const rows = contacts(S.db, s, '');
  return html`<aside class="card-side">
    <section class="panel">
      <h2>Контакты</h2>
      ${rows.length ? html`<dl class="card-contacts">${rows.map((c) => html`<div><dt>${c.label}</dt>
        <dd>${c.url ? html`<a href="${c.url}" target="_blank" rel="noopener">${c.text}</a>` : c.text}</dd></div>`)}</dl>`
        : html`<p class="muted">Телефона и ссылок нет. Их можно добавить кнопкой «Изменить».</p>`}
    </section>
    ${s.notes ? html`<section class="panel"><h2>Личные заметки</h2><p class="card-notes">${s.notes}</p></section>` : ''}
    ${cabinetSide(s)}
  </aside>`;
}

function draw() {
  const s = stu(S.db, S.openStudent);
  const clock = clockNow();
  const lessons = cardLessons(S.db, s.id, clock.date, clock.time);
  const tabs = cardTabs({ toMark: lessons.toMark, submitted: cardHomework(S.db, s.id).submitted });
  const tab = openTab(tabs, S.studentTab, S.studentTabFor, s.id);
  const title = html`${s.name}${s.archived ? html` <span class="pill tone-plain card-arch">архив</span>` : ''}`;
  // the dialogs for new lessons and payments offer active students only
  const acts = html`
    ${s.archived ? '' : html`<button type="button" class="btn primary" data-act="pay-new" data-student="${s.id}">Записать оплату</button>
      <button type="button" class="btn" data-act="card-lesson" data-student="${s.id}">+ Урок</button>`}
    <button type="button" class="btn" data-act="msg-open" data-student="${s.id}">Сообщение</button>
    <button type="button" class="btn" data-act="student-edit" data-student="${s.id}">Изменить</button>
    ${S.NATIVE ? html`<button type="button" class="btn" data-act="report-open" data-student="${s.id}">Отчёт для родителей</button>` : ''}
    ${s.pause ? html`<button type="button" class="btn" data-act="pause-off" data-student="${s.id}">Снять паузу</button>`
      : s.archived ? '' : html`<button type="button" class="btn" data-act="pause-new" data-student="${s.id}">Пауза</button>`}`;
  return html`<button type="button" class="link-btn card-back" data-act="go" data-to="students">← Все ученики</button>
    ${header(title, cardSubtitle(s), acts)}
    ${top(s, lessons.upcoming, clock)}
    <div class="card-body">
      <div class="card-main">
        <div class="card-tabs" role="tablist" aria-label="Разделы карточки">${tabs.map((t) => html`
          <button type="button" role="tab" data-act="card-tab" data-choice="${t.id}" aria-selected="${t.id === tab ? 'true' : 'false'}">${t.title}${t.count ? html`<span class="count">${t.count}</span>` : ''}</button>`)}
        </div>
        <div class="card-panel stack" role="tabpanel">${tabBody(tab, s, lessons, clock)}</div>
      </div>
      ${side(s)}
    </div>`;
}

screen('student', { draw, after: fitTables });

onClick('card-tab', (el) => {
  S.studentTab = el.dataset.choice;
  S.studentTabFor = S.openStudent;
  render();
});

onClick('card-lesson', (el) => newLessonModal('', '', `s:${el.dataset.student}`));
onClick('card-hw', (el) => hwModal(el.dataset.student));
