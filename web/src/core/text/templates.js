// Message texts made from the journal: the five built-in ones, the tutor's own templates with
// their {placeholders}, and the share links of WhatsApp and Telegram. clock: {date, time, tz},
// the tutor's wall clock.

import { MON_N, fmtDate, dayWord, monthKey } from '../time/dates.js';
import { firstName, lw, nb, rub } from './words.js';
import { balance, famOthers } from '../money/balance.js';
import { stu } from '../document/lookups.js';
import { nextLesson } from '../teaching/lessons.js';
import { linksFor } from '../teaching/lesson-links.js';
import { lessonForStudent, tzShift } from '../time/zones.js';
import { monthStats } from '../money/summaries.js';
import { hwFirstLine } from '../teaching/homework.js';
import { waDigits } from '../teaching/chain-texts.js';

const hasParent = (s) => Boolean(s.parent && String(s.parent).trim());

const greeting = (s) => (hasParent(s) ? 'Здравствуйте!' : `Здравствуйте, ${firstName(s.name)}!`);

const signature = (db) => (db.teacher.name ? `\n\n${db.teacher.name}` : '');

// "завтра в 16:00", or the student's own day and time with " по вашему времени" when his clock
// differs from the tutor's; his "today" is the tutor's now on his clock.
function lessonWhen(l, s, clock) {
  const his = lessonForStudent(l, s, clock.tz);
  if (!his) return `${dayWord(l.date, clock.date)} в ${l.time}`;
  const hisToday = tzShift(clock.date, clock.time, clock.tz, s.tz).date;
  return `${dayWord(his.date, hisToday)} в ${his.time} по вашему времени`;
}

const lessonsText = (n) => `${nb(n)} ${lw(n)}`;

const openHomework = (db, s) => db.homework.filter((h) => h.studentId === s.id && h.status === 'assigned');

// Built-in links are those of the lesson itself; boards of the journal server need its address,
// which the page does not have yet.
const linksOf = (db, l) => linksFor(db, l, '');

function reminder(db, s, clock, g) {
  const l = nextLesson(db, s.id, clock.date);
  if (!l) return `${g} Давайте договоримся о времени следующего урока. Какие дни вам удобны?`;
  const { video, board } = linksOf(db, l);
  const lines = [`${g} Напоминаю: урок ${lessonWhen(l, s, clock)}.`];
  if (video) lines.push(`Ссылка на урок: ${video}`);
  if (board) lines.push(`Доска: ${board}`);
  return lines.join('\n');
}

// Whether the student's account ever held paid lessons: nothing can have run out before that.
function everPaid(db, s) {
  const ids = new Set([s.id, ...famOthers(db, s).map((x) => x.id)]);
  return s.start > 0 || db.payments.some((p) => ids.has(p.studentId) && p.lessons > 0);
}

function payment(db, s, g) {
  const b = balance(db, s);
  const rate = s.rate || 0;
  let state;
  if (b < 0) state = `Долг за проведённые уроки: ${lessonsText(-b)}`;
  else if (b === 0) state = everPaid(db, s) ? 'Оплаченные уроки закончились' : 'Занятия пока не оплачены';
  else state = `На балансе осталось ${lessonsText(b)}`;
  return `${g} ${hasParent(s) ? `Занятия: ${s.name}. ` : ''}${state}. Пакет из 8 уроков стоит ${rub(8 * rate)}, 4 урока — ${rub(4 * rate)}.`;
}

function homework(db, s, g) {
  const open = openHomework(db, s);
  if (!open.length) return `${g} Новых домашних заданий нет.`;
  return [`${g} Домашнее задание:`, ...open.map((h) => `• ${h.title} (до ${fmtDate(h.due)})`)].join('\n');
}

const oneDecimal = (x) => String(Math.round(x * 10) / 10).replace('.', ',');

function monthReport(db, s, clock, g) {
  const m = monthStats(db, s.id, monthKey(clock.date), clock.date);
  const month = MON_N[+clock.date.slice(5, 7) - 1].toLowerCase();
  let done = `• Проведено уроков: ${m.done}`;
  if (m.missed) done += `, пропущено: ${m.missed}`;
  if (m.planned) done += `, впереди ещё ${m.planned}`;
  let hw = `• Домашние задания: сдано ${m.hwDone} из ${m.hwAll}`;
  if (m.avg !== null) hw += `, средняя оценка ${oneDecimal(m.avg)}`;
  const lines = [`${g} Отчёт о занятиях за ${month}. Ученик: ${s.name}.`, done, hw];
  if (m.tests.length) lines.push(`• Тесты: ${m.tests.join('; ')}`);
  lines.push(`• Оплачено уроков вперёд: ${nb(Math.max(0, balance(db, s)))}`);
  return lines.join('\n');
}

function move(db, s, clock, g) {
  const l = nextLesson(db, s.id, clock.date);
  return `${g} ${l ? `Урок ${lessonWhen(l, s, clock)} нужно перенести.` : 'Нужно перенести урок.'} Предлагаю другое время: … Подойдёт?`;
}

// The five built-in texts as [name, text]; index 1 is the payment reminder.
export function templates(db, s, clock) {
  const g = greeting(s);
  const sig = signature(db);
  return [
    ['Напоминание об уроке', reminder(db, s, clock, g)],
    ['Оплата', payment(db, s, g)],
    ['Домашнее задание', homework(db, s, g)],
    ['Отчёт за месяц', monthReport(db, s, clock, g)],
    ['Перенос урока', move(db, s, clock, g)],
  ].map(([name, text]) => [name, text + sig]);
}

export const PAYMENT_TAB = 1;

// The group's earliest planned lesson dated today or later, of a member still studying.
function groupNext(db, g, clock) {
  const ids = new Set(groupMembers(db, g).map((s) => s.id));
  let best;
  for (const l of db.lessons) {
    if (l.gid !== g.id || l.status !== 'planned' || l.date < clock.date || !ids.has(l.studentId)) continue;
    if (!best || l.date + l.time < best.date + best.time) best = l;
  }
  return best;
}

export const groupMembers = (db, g) => (g.members || []).map((id) => stu(db, id)).filter((s) => s && !s.archived);

// One text for every member of a group: no names (it goes to a shared chat or to each family
// alike), the next lesson on the tutor's clock with its links, and the signature.
export function groupTemplate(db, g, clock) {
  const l = groupNext(db, g, clock);
  const lines = ['Здравствуйте!'];
  if (l) {
    const { video, board } = linksOf(db, l);
    lines[0] += ` Напоминаю: следующее занятие группы — ${dayWord(l.date, clock.date)} в ${l.time}.`;
    if (video) lines.push(`Ссылка на урок: ${video}`);
    if (board) lines.push(`Доска: ${board}`);
  }
  return lines.join('\n') + signature(db);
}

// The placeholders of own templates: key, the hint shown to the tutor, and the value, computed
// only when a text asks for it.
const PLACEHOLDERS = [
  ['имя', 'имя ученика', (db, s) => firstName(s.name)],
  ['ученик', 'имя и фамилия', (db, s) => s.name],
  ['баланс', 'оплаченные уроки, например «3 урока»', (db, s) => lessonsText(Math.max(0, balance(db, s)))],
  ['долг', 'долг в рублях или «нет»', (db, s) => {
    const b = balance(db, s);
    return b < 0 ? rub(-b * (s.rate || 0)) : 'нет';
  }],
  ['пакет', 'стоимость 8 уроков', (db, s) => rub(8 * (s.rate || 0))],
  ['урок', 'следующий урок: «завтра в 16:00»', (db, s, clock) => {
    const l = nextLesson(db, s.id, clock.date);
    return l ? lessonWhen(l, s, clock) : 'пока не назначен';
  }],
  ['ссылка', 'ссылка на видеоурок', (db, s, clock) => {
    const l = nextLesson(db, s.id, clock.date);
    return l ? linksOf(db, l).video : '';
  }],
  ['доска', 'ссылка на доску', (db, s, clock) => {
    const l = nextLesson(db, s.id, clock.date);
    return l ? linksOf(db, l).board : '';
  }],
  ['дз', 'открытые домашние задания', (db, s) => {
    const open = openHomework(db, s);
    return open.length ? open.map((h) => `• ${hwFirstLine(h)} (до ${fmtDate(h.due)})`).join('\n') : 'нет';
  }],
  ['подпись', 'ваше имя', (db) => db.teacher.name || ''],
];

const VALUE = new Map(PLACEHOLDERS.map(([key, , fn]) => [key, fn]));

// [key, hint] for the template editor.
export const PLACEHOLDER_HINTS = Object.freeze(PLACEHOLDERS.map(([key, hint]) => Object.freeze([key, hint])));

// The tutor's own templates as stored; the journal may come from another device or an older
// version, so anything that is not a {name, text} record is passed over.
export function ownTemplates(teacher) {
  const list = teacher && Array.isArray(teacher.msgTpl) ? teacher.msgTpl : [];
  return list.filter((t) => t && typeof t.name === 'string' && typeof t.text === 'string');
}

// An own template filled for a student: keys in any case, unknown ones left as written.
export function msgFill(text, db, s, clock) {
  const filled = String(text).replace(/\{([^{}\n]+)\}/g, (whole, key) => {
    const fn = VALUE.get(key.trim().toLowerCase());
    return fn ? fn(db, s, clock) : whole;
  });
  return filled.replace(/\r\n/g, '\n').replace(/\n{3,}/g, '\n\n').trim();
}

// The phone's digits for WhatsApp ('' with fewer than 10; a leading 8 of 11 digits becomes 7).
export const phoneDigits = waDigits;

// Share links are built by URL so that no text can change their address. URLSearchParams writes
// a space as "+", which the messengers may show literally; a literal plus is already "%2B", so
// every "+" left is a space.
function shareUrl(base, params) {
  const url = new URL(base);
  url.search = new URLSearchParams(params).toString().replace(/\+/g, '%20');
  return url.href;
}

// WhatsApp's click-to-chat link, or null when the phone has fewer than 10 digits; without a text
// it only opens the chat.
export function waLink(phone, text) {
  const digits = phoneDigits(phone);
  if (!digits) return null;
  return text === undefined ? `https://wa.me/${digits}` : shareUrl(`https://wa.me/${digits}`, { text });
}

export const tgLink = (text) => shareUrl('https://t.me/share/url', text === undefined ? { url: ' ' } : { url: ' ', text });

// The host opens no longer address. A Cyrillic letter takes six characters of a link, so a report
// of some 650 letters already does not fit.
export const SHARE_LINK_MAX = 4096;

// The link to open for a text sent by WhatsApp ('wa') or Telegram ('tg'): {url, copy}. A text too
// long for the link leaves it out (copy: the text must reach the chat by the clipboard).
export function shareLink(via, phone, text) {
  const make = (t) => (via === 'wa' ? waLink(phone, t) : tgLink(t));
  const url = make(text);
  if (!url || url.length <= SHARE_LINK_MAX) return { url, copy: false };
  return { url: make(undefined), copy: true };
}
