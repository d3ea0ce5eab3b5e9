// "Сегодня", the control centre: the nearest lesson with what it needs, quick actions, the work
// waiting for the tutor, the month's money, today's lessons, free time and the event feed.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu, active } from '../../core/document/lookups.js';
import { balance } from '../../core/money/balance.js';
import { balChip as chipText, rubK, firstName } from '../../core/text/words.js';
import { shortDate } from '../../core/time/dates.js';
import { timeRange } from '../../core/time/week.js';
import { isColor } from '../../core/document/formats.js';
import { linksFor } from '../../core/teaching/lesson-links.js';
import { placeLine } from '../../core/time/clashes.js';
import { stuTimeNote, hm } from '../../core/time/zones.js';
import { precheck } from '../../core/views/precheck.js';
import { unmarkedNow, pastToMark, pastToMarkCount } from '../../core/teaching/tomark.js';
import { markDue } from '../../core/teaching/automark.js';
import { freeWindows } from '../../core/time/hours.js';
import { templates, waLink, tgLink, phoneDigits } from '../../core/text/templates.js';
import {
  todayTitle, todaySubtitle, todayLessons, nearestLesson, laterToday, timingChip, isCurrent, lessonWho, lessonFacts,
  lessonButtons, toCheck, answerNote, checkTitle, markRowText, toRemind, remindRowText, remMark, toPay, toRemember,
  overdueTitle, monthBlock, todayChip, windowLabel, feedIcon, feedAge, feedEmpty, FEED_SHOWN, CARD_MAX,
} from '../../core/views/today.js';
import { header } from '../ui/screen-header.js';
import { avatar } from '../ui/chips.js';
import { modalOpen } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { offered } from '../shell/offered.js';
import { quickLine, quickLineKeep, quickLineAfter } from './quick-line.js';
import '../chain/voice-mark-dialog.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { render, go } from '../shell/render.js';
import { nat, underHost } from '../shell/nat.js';
import { longDayText } from '../shell/clock.js';
import { clockNow, tutorTz } from '../shell/tutor-time.js';
import { runCommand } from '../shell/commands.js';
import { newLessonModal } from '../lessons/new-lesson-dialog.js';
import { setStatus } from '../lessons/lesson-dialog.js';
import { openConduct } from '../lessons/conduct-hook.js';
import { messageModal } from '../messages/message-dialog.js';
import { payQrModal } from '../payments/pay-qr-dialog.js';
import { groupModal } from '../students/group-dialog.js';
import { pickStudent } from '../students/pick-student.js';
import { liveModal } from './live-mode.js';
import { cloud } from '../cloud/cloud-state.js';
import { screen } from '../shell/screens.js';
import { todayBanners } from './banners.js';
import './packs-panel.js';
import './pause-panel.js';
import './goals-panel.js';

const REFRESH_MS = 60000;
const REDRAW_AFTER_LINK_MS = 600;

const chip = (text, tone) => html`<span class="chip tone-${tone}">${text}</span>`;
const countChip = (n) => (n ? chip(String(n), 'accent') : chip('готово', 'green'));

function who(l, big = false) {
  const w = lessonWho(S.db, l);
  const face = w.group
    ? html`<span class="avatar group${big ? ' lg' : ''}" style="--g:${isColor(w.color) ? w.color : '#5B6CC2'}" aria-hidden="true">👥</span>`
    : avatar(w.s, big ? 'lg' : '');
  return { face, name: w.name, sub: w.sub };
}

// ---- 1. the nearest lesson ----

const BUTTONS = {
  enter: (l, links, main) => html`<a class="btn${main ? ' primary' : ''}" href="${links.video}" target="_blank" rel="noopener">Войти на урок</a>`,
  live: (l) => html`<button type="button" class="btn" data-act="td-live" data-lesson="${l.id}">▶ Режим урока</button>`,
  conduct: (l, links, main) => html`<button type="button" class="btn${main ? ' primary' : ''}" data-act="td-conduct" data-lesson="${l.id}">Провести урок</button>`,
  open: (l, links, main) => html`<button type="button" class="btn${main ? ' primary' : ''}" data-act="lesson-open" data-lesson="${l.id}">Открыть урок</button>`,
  board: (l, links) => html`<a class="btn" href="${links.board}" target="_blank" rel="noopener">Доска</a>`,
  msg: (l) => html`<button type="button" class="btn" data-act="msg-open" data-student="${l.studentId}">Написать</button>`,
  move: (l) => html`<button type="button" class="btn ghost" data-act="lesson-open" data-lesson="${l.id}">Перенести или отменить</button>`,
};

function facts(l, clock) {
  const s = stu(S.db, l.studentId);
  const f = lessonFacts(S.db, l, clock);
  const { text, tone } = chipText(balance(S.db, s), s.rate);
  return html`<div class="td-facts">${chip(text, tone)}
    ${f.lastNote ? html`<span class="td-fact"><span class="muted">В прошлый раз:</span> ${f.lastNote}</span>` : ''}
    ${f.assigned ? html`<span class="td-fact"><span class="muted">Задано:</span> ${f.assigned}</span>` : ''}
    ${f.repeat ? html`<span class="td-fact"><span class="muted">Повторить:</span> ${f.repeat}</span>` : ''}</div>`;
}

function nearest(clock) {
  const l = nearestLesson(S.db, clock);
  if (!l) {
    return html`<section class="panel td-next td-none">
      <h2>Уроков в расписании нет</h2>
      <p class="muted">Поставьте следующий урок — журнал напомнит о нём заранее.</p>
      <div class="row"><button type="button" class="btn primary" data-act="lesson-new">Поставить урок</button></div>
    </section>`;
  }
  const w = who(l, true);
  const s = stu(S.db, l.studentId);
  const links = linksFor(S.db, l, '');
  const today = l.date === clock.date;
  const warnings = today && S.db.teacher.precheck !== false ? precheck(S.db, l, clock) : [];
  // the place line is for lessons away from home
  const place = !l.gid && s.place !== 'mine' ? placeLine(s) : null;
  const next = laterToday(S.db, clock, l);
  return html`<section class="panel td-next">
    <div class="td-next-top">${chip(timingChip(l, clock), isCurrent(l, clock) ? 'live' : 'accent')}<span class="meta">Ближайший урок</span></div>
    <div class="td-next-time">${timeRange(l)}</div>
    ${warnings.length ? html`<div class="row">${warnings.map((f) => chip(`⚠ ${f.text}`, 'amber'))}</div>` : ''}
    <div class="td-who">${w.face}<div class="grow"><div class="td-name">${w.name}</div>
      <div class="meta">${[w.sub, `${l.dur || 60} мин`].filter(Boolean).join(' · ')}${l.gid ? '' : stuTimeNote(l, s, tutorTz(), clock.date)}</div>
      ${place ? html`<div class="meta">${place.text}</div>` : ''}</div></div>
    ${l.gid ? '' : facts(l, clock)}
    <div class="row td-buttons">${lessonButtons(l, clock, links).map((b) => BUTTONS[b.id](l, links, b.main))}</div>
    ${next.length ? html`<div class="row td-later"><span class="muted">Дальше сегодня:</span>
      ${next.map((x) => html`<button type="button" class="btn sm ghost" data-act="lesson-open" data-lesson="${x.id}">${x.time} ${firstName(lessonWho(S.db, x).name)}</button>`)}</div>` : ''}
  </section>`;
}

// ---- 2. quick actions ----

function quick() {
  const showGroup = S.db.groups.some((g) => !g.archived) || active(S.db).length > 1;
  return html`<div class="td-quick" role="toolbar" aria-label="Быстрые действия">
    <span class="meta">Быстрые действия</span>
    <button type="button" class="btn sm" data-act="hw-new">Задание</button>
    <button type="button" class="btn sm" data-act="td-pick" data-for="msg">Сообщение</button>
    <button type="button" class="btn sm" data-act="td-pick" data-for="qr">QR для оплаты</button>
    <button type="button" class="btn sm" data-act="td-student">Ученик</button>
    ${showGroup ? html`<button type="button" class="btn sm" data-act="td-group">Группа</button>` : ''}
    <button type="button" class="btn sm" data-act="td-pick" data-for="board">Доска</button>
  </div>`;
}

// ---- 3. action cards ----

function card(title, count, body, cls = '') {
  return html`<section class="panel td-card ${cls}"><h2>${title} ${count}</h2>${body}</section>`;
}

const row = (lead, main, acts) => html`<li class="td-row">${lead}<div class="grow">${main}</div><div class="td-acts">${acts}</div></li>`;

function checkCard() {
  const c = toCheck(S.db);
  const body = c.total ? html`<ul class="td-list">${c.rows.map((h) => {
    const s = stu(S.db, h.studentId);
    return row(avatar(s), html`<div class="td-line">${checkTitle(h)}</div><div class="meta">${s.name}${answerNote(h)}</div>`,
      html`<button type="button" class="btn sm primary" data-act="hw-check" data-id="${h.id}">Проверить</button>`);
  })}</ul>${c.more ? html`<button type="button" class="link-btn" data-act="go" data-to="homework">Все задания (${c.total}) →</button>` : ''}`
    : html`<p class="muted">Новых работ нет.</p>`;
  return card('Проверить задания', countChip(c.total), body);
}

function markCard(clock) {
  const list = unmarkedNow(S.db, clock);
  const body = list.length ? html`<ul class="td-list">${list.slice(0, CARD_MAX).map((l) => {
    const w = who(l);
    const acts = l.gid
      ? html`<button type="button" class="btn sm primary" data-act="td-conduct" data-lesson="${l.id}">Отметить</button>`
      : html`<button type="button" class="btn sm primary" data-act="td-quick" data-lesson="${l.id}" data-state="done">✓ Был</button>
        <button type="button" class="btn sm" data-act="td-quick" data-lesson="${l.id}" data-state="missed">Не был</button>
        <button type="button" class="btn sm ghost" data-act="td-conduct" data-lesson="${l.id}">Отчёт…</button>`;
    return row(w.face, html`<div class="td-line">${w.name}</div><div class="meta">${markRowText(l, clock.date)}</div>`, acts);
  })}</ul>${list.length > CARD_MAX ? html`<button type="button" class="link-btn" data-act="go" data-to="schedule">и ещё ${list.length - CARD_MAX} — в расписании</button>` : ''}`
    : html`<p class="muted">Все прошедшие уроки отмечены.</p>`;
  return card('Отметить занятия', countChip(list.length), html`${body}${markAll(clock)}`);
}

// For a tutor back from holidays: every past lesson at once, one undo for all. One lesson has "✓ Был".
function markAll(clock) {
  const n = pastToMarkCount(S.db, clock);
  return n > 1 ? html`<div class="row td-mark-all"><button type="button" class="btn sm" data-act="td-mark-all">Отметить все прошедшие как проведённые (${n})</button></div>` : '';
}

function remindCard(clock) {
  const r = toRemind(S.db, clock);
  if (!r.total) return '';
  const body = html`<ul class="td-list">${r.rows.map((l) => {
    const s = stu(S.db, l.studentId);
    return row(avatar(s), html`<div class="td-line">${s.name}</div><div class="meta">${remindRowText(l, clock.date, offered('bot'))}</div>`, html`
      ${phoneDigits(s.phone) ? html`<button type="button" class="btn sm" data-act="td-rem" data-lesson="${l.id}" data-via="wa">WhatsApp</button>` : ''}
      <button type="button" class="btn sm" data-act="td-rem" data-lesson="${l.id}" data-via="tg">Telegram</button>
      <button type="button" class="btn sm" data-act="td-rem" data-lesson="${l.id}" data-via="ok" title="Уже напомнили" aria-label="Уже напомнили">✓</button>`);
  })}</ul>${offered('bot') ? html`<p class="hint">Подключите ученика к Telegram-боту — напоминания будут уходить сами.</p>` : ''}`;
  return card('Напомнить об уроке', countChip(r.total), body);
}

function payCard(clock) {
  const p = toPay(S.db, clock);
  const body = p.total ? html`<ul class="td-list">${p.rows.map((s) => {
    const { text, tone } = chipText(balance(S.db, s), s.rate);
    return row(avatar(s), html`<div class="td-line">${s.name}</div><div>${chip(text, tone)}</div>`, html`
      <button type="button" class="btn sm" data-act="msg-open" data-student="${s.id}" data-tpl="1">Напомнить</button>
      <button type="button" class="btn sm" data-act="pay-new" data-student="${s.id}">Оплата</button>`);
  })}</ul>${p.more ? html`<button type="button" class="link-btn" data-act="go" data-to="students">Все ученики →</button>` : ''}`
    : html`<p class="muted">Все оплатили вперёд.</p>`;
  return card('Напомнить об оплате', countChip(p.total), body);
}

// ---- 4. not to forget ----

function forget(clock) {
  const { overdue, idle } = toRemember(S.db, clock);
  if (!overdue.length && !idle.length) return '';
  return html`<section class="panel td-forget"><h2>Не забыть</h2><ul class="td-list">
    ${overdue.map((h) => {
      const s = stu(S.db, h.studentId);
      return row(html`<span class="td-ic" aria-hidden="true">📝</span>`, html`<div class="td-line">${overdueTitle(h)}</div>
        <div class="meta">${s.name} · срок был ${shortDate(h.due, clock.date)}</div>`,
      html`<button type="button" class="btn sm" data-act="go" data-to="student" data-student="${s.id}">Открыть</button>`);
    })}
    ${idle.map((s) => row(avatar(s), html`<div class="td-line">${s.name}</div><div class="meta">следующий урок не назначен</div>`,
      html`<button type="button" class="btn sm" data-act="td-plan" data-student="${s.id}">Поставить</button>`))}
  </ul></section>`;
}

// ---- 5. money of the month ----

// sum: kopecks
const tile = (title, sum, meta, tone = '') => html`<div class="tile-money${tone ? ` tone-${tone}` : ''}"><div class="tile-title">${title}</div>
  <div class="tile-sum">${rubK(sum)}</div><div class="meta">${meta}</div></div>`;

function money(clock) {
  const m = monthBlock(S.db, clock);
  return html`<section class="panel td-money">
    <div class="panel-head"><h2>${m.title}</h2><button type="button" class="link-btn" data-act="go" data-to="payments">Оплаты →</button></div>
    <div class="money-tiles td-tiles">
      ${tile('Получено', m.received, 'пришло оплат за месяц')}
      ${tile('Заработано', m.earned, `стоимость проведённых уроков · прогноз ${rubK(m.forecast)}`)}
      ${tile('Должны вам', m.owed, m.owingText, m.owed > 0 ? 'red' : '')}
    </div></section>`;
}

// ---- 6. today's lessons ----

function lessonsToday(clock) {
  const list = todayLessons(S.db, clock);
  const body = list.length ? html`<ul class="td-list">${list.map((l) => {
    const w = who(l);
    const c = todayChip(S.db, l, clock);
    return html`<li><button type="button" class="td-lesson" data-act="${l.gid ? 'slot-open' : 'lesson-open'}" data-lesson="${l.id}" title="${[w.name, w.sub].filter(Boolean).join(' · ')}">
      <span class="td-time">${timeRange(l)}</span>${w.face}
      <span class="grow"><span class="td-line">${w.name}</span>${w.sub ? html`<span class="meta">${w.sub}</span>` : ''}</span>
      <span class="pill st-${c.tone}">${c.text}</span></button></li>`;
  })}</ul>` : html`<p class="muted">Сегодня уроков нет.</p>`;
  return html`<section class="panel td-today">
    <div class="panel-head"><h2>Уроки сегодня</h2><button type="button" class="link-btn" data-act="go" data-to="schedule">Расписание →</button></div>
    ${body}</section>`;
}

// ---- 7. free windows ----

function windows(clock) {
  const list = freeWindows(S.db, clock);
  return html`<section class="panel td-windows"><h2>Свободные окна ${chip('7 дней', 'plain')}</h2>
    ${list.length ? html`<div class="td-slots">${list.map((w) => {
      const label = windowLabel(w, clock.date);
      return html`<button type="button" class="td-slot" data-act="td-window" data-date="${w.date}" data-from="${w.from}">
        <span class="meta">${label.day}</span><b>${label.range}</b></button>`;
    })}</div><p class="hint">Нажмите на окно, чтобы поставить урок.</p>` : html`<p class="muted">Свободных окон от часа на неделе нет.</p>`}
  </section>`;
}

// ---- 8. events ----

function events() {
  const list = (S.db.feed || []).slice(0, FEED_SHOWN);
  const now = Date.now();
  const tz = tutorTz();
  const synced = cloud.on && cloud.last ? html`<span class="meta">синхр. в ${hm(cloud.last, tz)}</span>` : '';
  return html`<section class="panel td-feed"><div class="panel-head"><h2>События</h2>${synced}</div>
    ${list.length ? html`<ul class="td-list">${list.map((e) => row(html`<span class="td-ic" aria-hidden="true">${feedIcon(e.kind)}</span>`,
      html`<div class="td-line">${e.text}</div><div class="meta">${feedAge(e.at, now, tz)}</div>`,
      e.sid && stu(S.db, e.sid) ? html`<button type="button" class="btn sm ghost" data-act="go" data-to="student" data-student="${e.sid}">Открыть</button>` : ''))}</ul>`
    : html`<p class="muted">${feedEmpty(cloud.on)}</p>`}
  </section>`;
}

function draw() {
  quickLineKeep();
  const clock = clockNow();
  const n = todayLessons(S.db, clock).length;
  const actions = html`<button type="button" class="btn" data-act="voice-mark">🎤 Отметить</button>
    <button type="button" class="btn" data-act="pay-new">Записать оплату</button>
    <button type="button" class="btn primary" data-act="lesson-new">+ Урок</button>`;
  return html`${header(todayTitle(S.db.teacher, clock), todaySubtitle(longDayText(clock.date), n), actions)}
    <div class="td">
      ${quickLine()}
      ${todayBanners(clock)}
      ${nearest(clock)}
      ${quick()}
      <div class="td-cards">${checkCard()}${markCard(clock)}${remindCard(clock)}${payCard(clock)}</div>
      ${forget(clock)}
      ${money(clock)}
      <div class="td-pair">${lessonsToday(clock)}${windows(clock)}</div>
      ${events()}
    </div>`;
}

screen('today', { draw, after: quickLineAfter });

// ---- actions ----

function openUrl(url) {
  if (underHost()) nat('nativeOpen', url).catch(() => toast('Не получилось открыть ссылку'));
  else window.open(url, '_blank', 'noopener');
}

onClick('td-live', (el) => liveModal(el.dataset.lesson));
onClick('td-conduct', (el) => openConduct(el.dataset.lesson, (id) => setStatus(id, 'done')));
onClick('td-quick', (el) => setStatus(el.dataset.lesson, el.dataset.state));
onClick('td-mark-all', () => {
  if (!pastToMarkCount(S.db, clockNow())) return;
  change((db) => markDue(db, pastToMark(db, clockNow())), { ok: (r) => r.message, undo: 'Отметки сняты' });
});
onClick('td-plan', (el) => newLessonModal('', '', `s:${el.dataset.student}`));
onClick('td-window', (el) => newLessonModal(el.dataset.date, el.dataset.from));
onClick('td-student', () => runCommand('student'));

onClick('td-group', () => {
  if (active(S.db).length < 2) toast('Для группы нужно хотя бы два ученика');
  else groupModal();
});

const PICKS = {
  msg: ['Кому написать', (id) => messageModal(id)],
  qr: ['QR для оплаты', (id) => payQrModal(id)],
  board: ['Доска ученика', (id) => {
    const s = stu(S.db, id);
    const { board } = linksFor(S.db, { studentId: id }, '');
    if (board) openUrl(board);
    else if (s) go('student', id);
  }],
};

onClick('td-pick', (el) => {
  const [title, then] = PICKS[el.dataset.for];
  pickStudent(title, then);
});

// WhatsApp and Telegram carry the student's first message text; any of the three marks the
// lesson at its date and time as reminded.
onClick('td-rem', (el) => {
  const id = el.dataset.lesson;
  const via = el.dataset.via;
  const l = S.db.lessons.find((x) => x.id === id);
  const s = l && stu(S.db, l.studentId);
  if (!s) return;
  if (via !== 'ok') {
    const text = templates(S.db, s, clockNow())[0][1];
    openUrl(via === 'wa' ? waLink(s.phone, text) : tgLink(text));
  }
  const mark = () => change((db) => {
    const x = db.lessons.find((y) => y.id === id);
    if (x) x.rem = remMark(x);
  });
  if (via === 'ok') mark();
  else setTimeout(mark, REDRAW_AFTER_LINK_MS);
});

// The chip and the lists follow the clock, but never under the tutor's hands.
function refresh() {
  if (S.view !== 'today' || !S.db || modalOpen()) return;
  const f = document.activeElement;
  if (f && ['INPUT', 'TEXTAREA', 'SELECT'].includes(f.tagName)) return;
  render();
}

setInterval(refresh, REFRESH_MS);
