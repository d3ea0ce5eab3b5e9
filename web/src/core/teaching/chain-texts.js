// The wording of the conduct-lesson chain: the report to the student or parent, the lines that say
// where it goes, the confirmation, the feed entry, and sending a text by hand.

import { fmtDate, dayWord } from '../time/dates.js';
import { firstName, lw, nb, rub } from '../text/words.js';
import { cut } from '../text/text.js';

export const OUTCOME = Object.freeze({ done: 'проведён', noshow: 'не состоялся: ученик не пришёл', missed: 'пропущен' });

const hasParent = (s) => Boolean(s.parent && String(s.parent).trim());

// v: {att: 'done' | 'noshow' | 'missed', date, topic, grade, remark, hw, due, pay, after};
// ctx: {teacherName, bot: the student is connected to the bot, qr: payment requisites are valid}.
export function lessonReport(s, v, ctx = {}) {
  const parent = hasParent(s);
  const greet = parent ? 'Здравствуйте!' : `Здравствуйте, ${firstName(s.name)}!`;
  const lines = [`${greet} Урок ${fmtDate(v.date)}${parent ? ` (${s.name})` : ''} ${OUTCOME[v.att]}.`];
  if (v.att === 'done') {
    if (v.topic) lines.push(`Тема: ${v.topic}`);
    if (v.grade) lines.push(`Работа на уроке: ${v.grade}`);
    if (v.remark) lines.push(v.remark);
  }
  if (v.hw) lines.push('', `Домашнее задание (до ${fmtDate(v.due)}):`, v.hw);
  if (v.pay) {
    const rate = s.rate || 0;
    let line = v.after < 0 ? `Долг за занятия: ${nb(-v.after)} ${lw(v.after)} (${rub(-v.after * rate)})` : 'Оплаченные уроки закончились';
    line += `. Пакет из 4 уроков — ${rub(4 * rate)}, 8 уроков — ${rub(8 * rate)}.`;
    if (ctx.bot && ctx.qr) line += ' QR-код для оплаты — кнопка «💳 Оплатить» в боте.';
    lines.push('', line);
  }
  if (ctx.teacherName) lines.push('', ctx.teacherName);
  return lines.join('\n');
}

// The step's title.
export function reportTitle(group, s) {
  if (group) return 'Отчёт ученикам и родителям';
  return hasParent(s) ? 'Отчёт родителю' : 'Отчёт ученику';
}

// Under the report. connected: the participants connected to the bot; without: the others;
// bot: whether this build has the bot at all (without it nothing speaks of it).
export function reportWhere(group, connected, without, bot) {
  if (!bot) {
    return group
      ? 'Каждому участнику — свой текст с его балансом: после сохранения его можно будет скопировать.'
      : 'После сохранения откроется окно отправки в WhatsApp или Telegram.';
  }
  if (group) {
    let t = `В Telegram уйдёт каждому подключённому (${connected.length}), с его балансом.`;
    if (without.length) t += ` Без бота: ${without.map((s) => firstName(s.name)).join(', ')} — текст можно будет скопировать.`;
    return t;
  }
  return connected.length
    ? 'Уйдёт в Telegram-бот.'
    : 'Ученик не подключён к боту — после сохранения откроется окно отправки в WhatsApp или Telegram.';
}

// low: [{s, after}] of the participants who end at 0 or below.
export function payNote(low) {
  return low.map(({ s, after }) => `${s.name}: после урока ${after < 0 ? `долг ${nb(-after)} ${lw(after)}` : 'баланс 0'}`).join('; ')
    + '. Строка об оплате добавится в отчёт.';
}

// Homework of files only: the names in the report say where the files are.
export function filesInReport(text, names, bot) {
  const joined = names.join(', ');
  const where = bot ? (names.length > 1 ? 'в файлах ниже' : 'в файле ниже') : 'в кабинете ученика';
  return joined ? text.split(joined).join(where) : text;
}

// r: {group: name or '', present, n, att, hw, next: {date, time} or null, bot}
export function chainDoneMessage(r, today) {
  let t = 'Урок ';
  if (r.group) t += `отмечен: были ${r.present} из ${r.n}`;
  else t += { done: 'проведён', noshow: 'отмечен: неявка', missed: 'отмечен: пропуск' }[r.att];
  if (r.hw) t += ', ДЗ задано';
  if (r.next) t += `, следующий — ${dayWord(r.next.date, today)} в ${r.next.time}`;
  if (r.bot) t += ', отчёт отправлен в Telegram';
  return t;
}

export function chainFeedText({ group, present, n, name, topic }) {
  const who = group ? `группа «${group}» (${present} из ${n})` : name;
  return `Урок проведён: ${who}${topic ? ` — ${cut(topic, 80)}` : ''}`;
}

// The lesson plan's first line without its numbering or bullet, as a topic.
export function topicFromPlan(plan) {
  const first = String(plan || '').split('\n')[0];
  return cut(first.replace(/^[\s\d.)\-–—•·*]+/, '').trim(), 120);
}

// ---- sending by hand ----

// The dialog's title for the reports left to send by hand. Each report stays a text of its own,
// sent to its own family: no child's balance or grade reaches another.
export function shareTitle(manual) {
  const name = manual[0].s.name;
  return manual.length > 1 ? `Отчёт: ${name} (и ещё ${manual.length - 1})` : `Отчёт: ${name}`;
}

// bot: whether this build has the bot; without it there is nothing to say.
export const shareNote = (s, bot) => (bot ? `${s.name} пока не подключён(а) к Telegram-боту — отправьте сообщение сами.` : '');

// The phone's digits for WhatsApp, or '' with fewer than 10; 8XXXXXXXXXX becomes 7XXXXXXXXXX.
export function waDigits(phone) {
  let d = String(phone || '').replace(/\D/g, '');
  if (d.length === 11 && d[0] === '8') d = '7' + d.slice(1);
  return d.length >= 10 ? d : '';
}
