// Homework: its states and badges, the screen's filters and order, giving, handing in, checking
// and returning, and the rules for attached and answer files.

import { addDays } from '../time/dates.js';
import { uid } from '../document/ids.js';
import { cut } from '../text/text.js';

export function hwState(h, today) {
  if (h.status === 'checked') return 'checked';
  if (h.status === 'submitted') return 'submitted';
  return h.due < today ? 'overdue' : 'assigned';
}

// {text, tone}
export function hwBadge(h, today) {
  switch (hwState(h, today)) {
    case 'checked':
      return { text: h.grade ? `оценка ${h.grade}` : 'проверено', tone: 'green' };
    case 'submitted':
      return { text: 'сдано', tone: 'amber' };
    case 'overdue':
      return { text: 'просрочено', tone: 'red' };
    default:
      return { text: 'выдано', tone: 'blue' };
  }
}

export const HW_FILTERS = Object.freeze([
  { id: 'open', title: 'В работе' },
  { id: 'submitted', title: 'Сданы' },
  { id: 'overdue', title: 'Просрочены' },
  { id: 'checked', title: 'Проверены' },
  { id: 'all', title: 'Все' },
]);

export function inFilter(h, filter, today) {
  switch (filter) {
    case 'submitted':
      return h.status === 'submitted';
    case 'overdue':
      return hwState(h, today) === 'overdue';
    case 'checked':
      return h.status === 'checked';
    case 'all':
      return true;
    default:
      return h.status !== 'checked';
  }
}

// Homework of existing students (on a device working under one tutor's role, that tutor's);
// pupil: one student's only, '' for all.
function counted(db, tutor, pupil) {
  const ids = new Set(db.students.filter((s) => (!tutor || s.tid === tutor) && (!pupil || s.id === pupil)).map((s) => s.id));
  return db.homework.filter((h) => ids.has(h.studentId));
}

export function hwCounts(db, today, tutor, pupil) {
  const all = counted(db, tutor, pupil);
  const out = {};
  for (const f of HW_FILTERS) out[f.id] = all.filter((h) => inFilter(h, f.id, today)).length;
  return out;
}

// By deadline: latest first for "Проверены" and "Все", earliest first otherwise.
export function hwList(db, filter, today, tutor, pupil) {
  const list = counted(db, tutor, pupil).filter((h) => inFilter(h, filter, today));
  const late = filter === 'checked' || filter === 'all';
  return list.sort((a, b) => (a.due === b.due ? 0 : (a.due < b.due) !== late ? -1 : 1));
}

// The students the screen's pupil filter offers: those with homework, by name.
export function hwPupils(db, tutor) {
  const have = new Set(counted(db, tutor).map((h) => h.studentId));
  return db.students.filter((s) => have.has(s.id)).sort((a, b) => a.name.localeCompare(b.name, 'ru'));
}

// Rows drawn at a time: a journal of years holds thousands of tasks, and a page of them all
// takes seconds to draw and scroll.
export const HW_PAGE = 100;

export const hwFirstLine = (h) => String(h.title).split('\n')[0];

export const HW_GRADES = Object.freeze(['5', '4', '3', '2', 'зачёт']);

export const KEY_MAX = 4000;

// A new assignment, or {error}. files: stored file records; env = {now, random}.
export function newHomework({ studentId, text, due, key, files = [], lesson }, env) {
  const title = String(text || '').trim() || files.map((f) => f.name).join(', ');
  if (!title) return { error: 'Опишите задание или прикрепите файл' };
  const h = { id: uid(env.now, env.random), studentId, title, due, status: 'assigned', grade: '', comment: '' };
  const k = cut(String(key || '').trim(), KEY_MAX);
  if (k) h.key = k;
  if (files.length) h.files = files;
  if (lesson) h.lesson = lesson;
  return { hw: h };
}

export function markSubmitted(h) {
  h.status = 'submitted';
}

// grade '' is "без оценки". The first check keeps its moment.
export function checkHomework(h, { grade, comment }, now) {
  h.grade = grade || '';
  h.comment = String(comment || '').trim();
  if (!(h.status === 'checked' && h.checkedAt)) h.checkedAt = now;
  h.status = 'checked';
}

export function returnHomework(h, today) {
  h.status = 'assigned';
  h.due = addDays(today, 2);
}

// ---- files ----

export const ATTACH_MAX = 5;
export const ATTACH_BYTES = 10 * 1024 * 1024;
export const ATTACH_ACCEPT = 'image/*,.pdf,.doc,.docx,.xls,.xlsx,.ppt,.pptx,.txt,.odt,.rtf,.mp3,.m4a';

// The files picked so far plus new ones, or {error} and nothing added. picked: [{name, size}].
export function addAttachments(current, picked) {
  for (const f of picked) if (f.size > ATTACH_BYTES) return { error: `«${f.name}» больше 10 МБ` };
  if (current.length + picked.length > ATTACH_MAX) return { error: `Не больше ${ATTACH_MAX} файлов` };
  return { files: current.concat(picked) };
}

export const fileExt = (name) => {
  const m = /\.([^.]+)$/.exec(String(name));
  return m ? m[1].toLowerCase() : '';
};

const AUDIO = { ogg: 'audio/ogg', oga: 'audio/ogg', webm: 'audio/webm', m4a: 'audio/mp4', mp3: 'audio/mpeg', wav: 'audio/wav' };

// The type to play an answer file in place with, or '' for a file to open.
export const audioType = (name) => AUDIO[fileExt(name)] || '';

export const answerVia = (a) => (a.via === 'tg' ? 'Telegram' : a.via === 'cab' ? 'в кабинете' : 'по ссылке');
