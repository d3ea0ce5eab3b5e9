// Homework templates: a task text with its answer key, saved from the new-homework dialog and
// picked there again; newest first, at most 300.

import { uid } from '../document/ids.js';
import { cut } from '../text/text.js';

export const HWTPL_MAX = 300;
const NAME_MAX = 60;
const TEXT_MAX = 4000;

const firstLine = (text) => cut(String(text).split(/\r\n|\r|\n/)[0].trim(), NAME_MAX);

// "Из шаблона…" lists a template by its name, marked when it has a key.
export const hwTplLabel = (t) => (t.name || firstLine(t.title)) + (t.key ? ' · с ключом' : '');

// A template with the same task gets the key and the time; otherwise a new one goes first.
// {message} or {error}. env = {now, random}.
export function saveHwTpl(db, { title, key }, env) {
  const text = cut(String(title ?? '').trim(), TEXT_MAX);
  if (!text) return { error: 'Сначала напишите задание' };
  const k = cut(String(key ?? '').trim(), TEXT_MAX);
  const same = db.hwtpls.find((t) => t.title === text);
  if (same) {
    same.key = k;
    same.at = env.now;
    return { message: 'Шаблон обновлён' };
  }
  db.hwtpls.unshift({ id: uid(env.now, env.random), name: firstLine(text), title: text, key: k, at: env.now });
  if (db.hwtpls.length > HWTPL_MAX) db.hwtpls.length = HWTPL_MAX;
  return { message: 'Шаблон сохранён — выберите его в следующий раз в «Из шаблона…»' };
}

// A name cleared by the tutor goes back to the task's first line.
export function renameHwTpl(db, id, name) {
  const t = db.hwtpls.find((x) => x.id === id);
  if (t) t.name = cut(String(name ?? '').trim(), NAME_MAX) || firstLine(t.title);
}

export function deleteHwTpl(db, id) {
  db.hwtpls = db.hwtpls.filter((t) => t.id !== id);
}
