// The control centre "Сегодня": which lessons count as current, upcoming and to mark, the wording
// of its chips, the cards of work waiting for the tutor and their caps, and the feed's look.
// Everything takes the tutor's clock {date, time} as a parameter.

import { stu, grp, active } from '../document/lookups.js';
import { balance, activeU } from '../money/balance.js';
import { lessonRub } from '../money/charge.js';
import { toMin, addDays, dayWord, fmtDate, DOW, weekday, monthKey } from '../time/dates.js';
import { visible, sortByStart, lessonSubject, lessonsDated } from '../teaching/lessons.js';
import { collapseSlots, slotOf } from '../teaching/slots.js';
import { hwFirstLine, answerVia } from '../teaching/homework.js';
import { monthMoney, MON_P } from '../money/payments.js';
import { firstName, word, lw } from '../text/words.js';
import { cut } from '../text/text.js';
import { iso } from '../time/zones.js';
import { repeatHint } from './today-repeat.js';

export const CARD_MAX = 6;
export const FORGET_MAX = 3;
export const FEED_SHOWN = 6;
const SOON_MIN = 60;
// Later than any date a lesson can have.
const LAST_DAY = '9999-12-31';

const capital = (s) => s.charAt(0).toUpperCase() + s.slice(1);
const nowMin = (clock) => toMin(clock.time);
const endMin = (l) => toMin(l.time) + (l.dur || 60);

// ---- head ----

export function greeting(hour) {
  if (hour < 5) return 'Доброй ночи';
  if (hour < 12) return 'Доброе утро';
  if (hour < 18) return 'Добрый день';
  return 'Добрый вечер';
}

export function todayTitle(teacher, clock) {
  const name = String((teacher && teacher.name) || '').trim();
  const hello = greeting(Math.floor(nowMin(clock) / 60));
  return name ? `${hello}, ${firstName(name)}` : hello;
}

// longDay: the date in the long Russian form ("среда, 5 марта"), made where the runtime's dates are.
export function todaySubtitle(longDay, n) {
  return capital(longDay) + (n ? ` · ${n} ${lw(n)} сегодня` : ' · сегодня уроков нет');
}

// ---- which lessons ----

// A group slot is planned when any of its records is.
export const isPlanned = (db, l) => (l.gid ? slotOf(db, l).some((x) => x.status === 'planned') : l.status === 'planned');

// Today's visible lessons by start, each group slot once.
export function todayLessons(db, clock, tutor) {
  return collapseSlots(sortByStart(lessonsDated(db, clock.date, clock.date).filter((l) => visible(db, l, tutor))));
}

export function isCurrent(l, clock) {
  return l.date === clock.date && toMin(l.time) <= nowMin(clock) && nowMin(clock) < endMin(l);
}

export function currentLesson(db, clock, tutor) {
  return todayLessons(db, clock, tutor).find((l) => isPlanned(db, l) && isCurrent(l, clock));
}

// Planned lessons later today or on a later day, soonest first, each slot once.
export function upcoming(db, clock, tutor) {
  const later = db.lessons.filter((l) => l.status === 'planned' && visible(db, l, tutor)
    && (l.date > clock.date || (l.date === clock.date && toMin(l.time) > nowMin(clock))));
  return collapseSlots(sortByStart(later));
}

export function nearestLesson(db, clock, tutor) {
  return currentLesson(db, clock, tutor) || upcoming(db, clock, tutor)[0];
}

// Today's other planned lessons starting after now.
export function laterToday(db, clock, shown, tutor) {
  return upcoming(db, clock, tutor).filter((l) => l.date === clock.date && (!shown || l.id !== shown.id));
}

// ---- the nearest lesson ----

// "5 минут", "1 ч", "1 ч 20 мин".
export function untilText(min) {
  if (min < 60) return `${min} ${word(min, 'минуту', 'минуты', 'минут')}`;
  const h = Math.floor(min / 60);
  const m = min % 60;
  return m ? `${h} ч ${m} мин` : `${h} ч`;
}

export function timingChip(l, clock) {
  if (isCurrent(l, clock)) return '● Идёт сейчас';
  if (l.date === clock.date) return `Сегодня · через ${untilText(toMin(l.time) - nowMin(clock))}`;
  return capital(dayWord(l.date, clock.date));
}

// Name, subtitle and colour of a lesson: a group slot's or the student's.
export function lessonWho(db, l) {
  const s = stu(db, l.studentId);
  const g = l.gid ? grp(db, l.gid) : undefined;
  if (l.gid) {
    const n = slotOf(db, l).length;
    return { group: true, name: g ? g.name : 'Группа', sub: `${(g && g.subject) || 'Группа'} · ${n} чел.`, color: g && g.color, s };
  }
  return { group: false, name: s ? s.name : '', sub: [lessonSubject(db, l), s && s.level].filter(Boolean).join(' · '), color: s && s.color, s };
}

// The facts of a single lesson: {lastNote, assigned, repeat} ('' or 0 when none).
export function lessonFacts(db, l, clock) {
  const s = stu(db, l.studentId);
  const done = db.lessons.filter((x) => x.studentId === s.id && x.status === 'done' && String(x.note || '').trim());
  const last = sortByStart(done).pop();
  const assigned = db.homework.filter((h) => h.studentId === s.id && h.status === 'assigned').length;
  const topics = repeatHint(db, s, clock.date);
  return {
    lastNote: last ? cut(last.note.trim(), 60) : '',
    assigned: assigned ? `${assigned} ${word(assigned, 'задание', 'задания', 'заданий')}` : '',
    repeat: topics.length ? cut(topics.join(', '), 90) : '',
  };
}

// The buttons of the nearest lesson, in order: [{id, main}]. Ids: enter, live, conduct, open,
// board, msg, move. links = {video, board}.
export function lessonButtons(l, clock, links) {
  const current = isCurrent(l, clock);
  const start = toMin(l.time) - nowMin(clock);
  const soon = l.date === clock.date && start > 0 && start <= SOON_MIN;
  const near = current || soon;
  const out = [];
  if (links.video) out.push({ id: 'enter', main: near });
  if (near) out.push({ id: 'live', main: false });
  if (current) out.push({ id: 'conduct', main: !links.video });
  if (!out.some((b) => b.main)) out.push({ id: 'open', main: true });
  if (links.board) out.push({ id: 'board', main: false });
  if (!l.gid) out.push({ id: 'msg', main: false });
  out.push({ id: 'move', main: false });
  return out;
}

// ---- action cards ----

// {rows (at most max), more: how many are left out}
const capped = (list, max = CARD_MAX) => ({ rows: list.slice(0, max), total: list.length, more: Math.max(0, list.length - max) });

// "Проверить задания": submitted works of existing students, earliest deadline first.
export function toCheck(db, tutor) {
  const ids = new Set(db.students.filter((s) => !tutor || s.tid === tutor).map((s) => s.id));
  const list = db.homework.filter((h) => h.status === 'submitted' && ids.has(h.studentId))
    .sort((a, b) => (a.due < b.due ? -1 : a.due > b.due ? 1 : 0));
  return capped(list);
}

// " · ответ в Telegram, фото: 2", or "".
export function answerNote(h) {
  if (!h.answer) return '';
  const via = answerVia(h.answer);
  const photos = Array.isArray(h.answer.photos) ? h.answer.photos.length : 0;
  return ` · ответ ${via === 'Telegram' ? 'в Telegram' : via}${photos ? `, фото: ${photos}` : ''}`;
}

export const checkTitle = (h) => cut(hwFirstLine(h), 70);

// "вчера, 16:00 · проведён или пропуск?"
export const markRowText = (l, today) => `${dayWord(l.date, today)}, ${l.time} · проведён или пропуск?`;

// The mark of a handled reminder: date and time run together, so a moved lesson no longer matches.
export const remMark = (l) => l.date + l.time;

// "Напомнить об уроке": single planned lessons tomorrow, or today more than an hour ahead, of
// students not archived, not on the bot and reachable by phone or parent; not yet reminded.
export function toRemind(db, clock, tutor) {
  const tomorrow = addDays(clock.date, 1);
  const list = lessonsDated(db, clock.date, tomorrow).filter((l) => {
    if (l.gid || l.status !== 'planned' || !visible(db, l, tutor) || l.rem === remMark(l)) return false;
    if (!(l.date === tomorrow || (l.date === clock.date && toMin(l.time) - nowMin(clock) > SOON_MIN))) return false;
    const s = stu(db, l.studentId);
    return !s.archived && !s.tg && Boolean(String(s.phone || '').trim() || String(s.parent || '').trim());
  });
  return capped(sortByStart(list));
}

// bot: whether this build has the bot to say the student lacks.
export const remindRowText = (l, today, bot) => `${dayWord(l.date, today)} в ${l.time}` + (bot ? ' · нет Telegram-бота' : '');

// "Напомнить об оплате": active students, each family once, in debt, or at 0 or below with a
// lesson planned from today to 14 days ahead; largest debt in money first.
export function toPay(db, clock, tutor) {
  const until = addDays(clock.date, 14);
  const soon = new Set(lessonsDated(db, clock.date, until).filter((l) => l.status === 'planned').map((l) => l.studentId));
  const list = activeU(db, tutor).map((s) => ({ s, b: balance(db, s) }))
    .filter(({ s, b }) => b < 0 || (b <= 0 && soon.has(s.id)))
    .sort((x, y) => x.b * (x.s.rate || 0) - y.b * (y.s.rate || 0));
  return capped(list.map((x) => x.s));
}

// "Не забыть": overdue homework and students without a next lesson, up to three each.
export function toRemember(db, clock, tutor) {
  const mine = active(db, tutor);
  const ids = new Set(mine.map((s) => s.id));
  const overdue = db.homework.filter((h) => h.status === 'assigned' && h.due < clock.date && ids.has(h.studentId))
    .sort((a, b) => (a.due < b.due ? -1 : a.due > b.due ? 1 : 0));
  const ahead = lessonsDated(db, clock.date, LAST_DAY).filter((l) => l.status === 'planned');
  const withLesson = new Set(ahead.map((l) => l.studentId));
  const groupsAhead = new Set(ahead.filter((l) => l.gid).map((l) => l.gid));
  const inGroup = (s) => db.groups.some((g) => !g.archived && groupsAhead.has(g.id) && (g.members || []).includes(s.id));
  const idle = mine.filter((s) => !withLesson.has(s.id) && !inGroup(s));
  return { overdue: overdue.slice(0, FORGET_MAX), idle: idle.slice(0, FORGET_MAX) };
}

export const overdueTitle = (h) => cut(hwFirstLine(h), 60);

// ---- money of the month ----

// {title, received, earned, forecast, owed, owing, owingText}; sums in kopecks
export function monthBlock(db, clock, tutor) {
  const month = monthKey(clock.date);
  const m = monthMoney(db, month, tutor);
  let ahead = 0;
  for (const l of lessonsDated(db, clock.date, `${month}-31`)) {
    if (l.status === 'planned' && monthKey(l.date) === month && stu(db, l.studentId)) ahead += lessonRub(db, l);
  }
  return {
    title: `Деньги в ${MON_P[Number(month.slice(5, 7)) - 1]}`,
    received: m.received,
    earned: m.earned,
    forecast: m.earned + ahead,
    owed: m.owed,
    owingText: m.owing ? `${m.owing} ${word(m.owing, 'ученик', 'ученика', 'учеников')}: уроки проведены, не оплачены` : 'долгов нет',
  };
}

// ---- today's lessons ----

// The status chip of a row of "Уроки сегодня": {text, tone}.
export function todayChip(db, l, clock) {
  if (isPlanned(db, l)) {
    if (isCurrent(l, clock)) return { text: 'идёт', tone: 'live' };
    if (endMin(l) <= nowMin(clock)) return { text: 'отметить', tone: 'due' };
    return { text: 'запланирован', tone: 'planned' };
  }
  const slot = slotOf(db, l);
  if (l.gid && slot.length > 1) return { text: `${slot.filter((x) => x.status === 'done').length} из ${slot.length} были`, tone: 'done' };
  if (l.status === 'done') return { text: 'проведён', tone: 'done' };
  return l.noshow ? { text: 'неявка', tone: 'noshow' } : { text: 'пропуск', tone: 'missed' };
}

// ---- free windows ----

// "Сегодня 15:00–21:00", "Завтра …", "Пт, 7 марта …": {day, range}.
export function windowLabel(w, today) {
  const day = w.date === today ? 'Сегодня' : w.date === addDays(today, 1) ? 'Завтра' : `${DOW[(weekday(w.date) + 6) % 7]}, ${fmtDate(w.date)}`;
  return { day, range: `${w.from}–${w.to}` };
}

// ---- the feed ----

const FEED_ICONS = { cancel: '🙅', hw: '📝', test: '✅', pay: '💳', lesson: '🎓', cab: '🔗', course: '🎓', move: '🔁', lead: '📥' };

export const feedIcon = (kind) => FEED_ICONS[kind] || '•';

// How long ago: now and at in milliseconds; an older entry shows its date on the tutor's clocks.
export function feedAge(at, now, tz) {
  const ms = Math.max(0, now - at);
  if (ms < 60000) return 'только что';
  if (ms < 3600000) return `${Math.floor(ms / 60000)} мин назад`;
  if (ms < 86400000) return `${Math.round(ms / 3600000)} ч назад`;
  return fmtDate(iso(at, tz));
}

// The empty feed; server: the journal server is on, which brings events from Telegram and links.
export const feedEmpty = (server) => `Здесь появятся оплаты, сданные задания, результаты тестов и отмены уроков${server ? ' из Telegram и по ссылкам' : ''}.`;
