// The tutor's own message templates (teacher.msgTpl): the samples offered, the list's short
// view, saving and deleting.

import { uid } from '../document/ids.js';
import { cut } from './text.js';
import { ownTemplates } from './templates.js';

export const TPL_MAX = 50;
export const TPL_NAME_MAX = 60;
export const TPL_TEXT_MAX = 3000;

export const NEW_TPL_TEXT = 'Здравствуйте, {имя}! \n{подпись}';

export const SAMPLES = Object.freeze([
  ['Поздравление с праздником', 'Здравствуйте, {имя}! Поздравляю с праздником! Желаю здоровья, сил и хорошего настроения. Увидимся на уроке {урок}.\n\n{подпись}'],
  ['Каникулы', 'Здравствуйте, {имя}! Впереди каникулы — хорошего отдыха! Следующий урок: {урок}. Если планы изменятся, напишите, пожалуйста, заранее.\n\n{подпись}'],
  ['Напоминание об оплате', 'Здравствуйте, {имя}! Напоминаю об оплате занятий. Долг: {долг}. Пакет из 8 уроков — {пакет}.\n\n{подпись}'],
].map((x) => Object.freeze(x)));

// The samples whose names are not among the templates yet.
export function missingSamples(teacher) {
  const names = new Set(ownTemplates(teacher).map((t) => t.name));
  return SAMPLES.filter(([name]) => !names.has(name));
}

// The list shows the beginning of each text.
export const tplPreview = (text) => (text.length > 90 ? `${cut(text, 90)}…` : text);

const clean = (f) => ({ name: cut(String(f.name || '').trim(), TPL_NAME_MAX), text: cut(String(f.text || '').trim(), TPL_TEXT_MAX) });
const byId = (db, id) => (id ? ownTemplates(db.teacher).find((t) => t.id === id) : undefined);

// f: {id (of the template being changed, or ''), name, text} → why it cannot be saved, or ''.
// A 51st template is refused rather than pushing an older one out.
export function templateProblem(db, f) {
  const { name, text } = clean(f);
  if (!name || !text) return 'Нужны название и текст';
  if (!byId(db, f.id) && ownTemplates(db.teacher).length >= TPL_MAX) return `Шаблонов уже ${TPL_MAX} — удалите ненужный`;
  return '';
}

// Saves a template that templateProblem let through; returns it.
export function saveTemplate(db, f, env) {
  const { name, text } = clean(f);
  const old = byId(db, f.id);
  if (old) {
    old.name = name;
    old.text = text;
    return old;
  }
  if (!Array.isArray(db.teacher.msgTpl)) db.teacher.msgTpl = [];
  const t = { id: uid(env.now, env.random), name, text };
  db.teacher.msgTpl.push(t);
  return t;
}

export function deleteTemplate(db, id) {
  const list = Array.isArray(db.teacher.msgTpl) ? db.teacher.msgTpl : [];
  const i = list.findIndex((t) => t && t.id === id);
  if (i >= 0) list.splice(i, 1);
  return i >= 0;
}
