// Lesson templates of the conduct chain: a topic, a comment and homework to fill in at once.

import { uid } from '../document/ids.js';
import { cut, isBlank } from '../text/text.js';

export function templatesSorted(db) {
  return (db.templates || []).slice().sort((a, b) => a.name.localeCompare(b.name, 'ru'));
}

// Why the fields cannot make a template, or ''.
export function templateError({ topic, remark, hw }) {
  return isBlank(topic || '') && isBlank(remark || '') && isBlank(hw || '') ? 'Заполните тему, комментарий или ДЗ — их и сохранит шаблон' : '';
}

// Saves the fields under a name (the typed one, else the topic, else "Шаблон урока"); one of the
// same name, letter case aside, is replaced. {error} or {message}. env = {now, random}.
export function saveTemplate(db, fields, env) {
  const error = templateError(fields);
  if (error) return { error };
  const { name, topic, remark, hw } = fields;
  const title = cut(String(name || '').trim() || String(topic || '').trim() || 'Шаблон урока', 80);
  const kept = { topic: cut(String(topic || '').trim(), 200), remark: cut(String(remark || '').trim(), 600), hw: cut(String(hw || '').trim(), 4000), at: env.now };
  if (!Array.isArray(db.templates)) db.templates = [];
  const same = db.templates.find((t) => t.name.toLowerCase() === title.toLowerCase());
  if (same) {
    Object.assign(same, kept);
    return { message: `Шаблон «${same.name}» обновлён` };
  }
  db.templates.push({ id: uid(env.now, env.random), name: title, ...kept });
  return { message: `Шаблон «${title}» сохранён — выберите его в следующий раз` };
}

export function deleteTemplate(db, id) {
  const t = (db.templates || []).find((x) => x.id === id);
  if (!t) return null;
  db.templates = db.templates.filter((x) => x !== t);
  return `Шаблон «${t.name}» удалён`;
}
