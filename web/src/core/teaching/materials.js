// A student's materials: links and files, with the label each row shows.

import { fileExt } from './homework.js';
import { fixUrl } from '../text/urls.js';
import { uid } from '../document/ids.js';

const KINDS = [
  ['PDF', ['pdf']],
  ['Документ', ['doc', 'docx', 'odt', 'rtf']],
  ['Таблица', ['xls', 'xlsx', 'csv']],
  ['Презентация', ['ppt', 'pptx']],
  ['Аудио', ['mp3', 'm4a', 'wav', 'ogg', 'aac']],
  ['Видео', ['mp4', 'mov', 'avi', 'mkv', 'webm']],
  ['Картинка', ['jpg', 'jpeg', 'png', 'gif', 'webp', 'heic']],
];

export function kindLabel(m) {
  if (m.kind === 'link') return 'Ссылка';
  const ext = fileExt(m.title || m.rel);
  const k = KINDS.find(([, list]) => list.includes(ext));
  return k ? k[0] : 'Файл';
}

export const MATERIAL_BYTES = 50 * 1024 * 1024;

// The title of a link typed without one: its host without "www.", or the address itself.
export function linkTitle(url) {
  try {
    return new URL(url).hostname.replace(/^www\./, '') || url;
  } catch {
    return url;
  }
}

// A new link record, or {error}. env = {now, random, today}.
export function newLink(address, title, env) {
  if (!String(address || '').trim()) return { error: 'Вставьте ссылку' };
  const url = fixUrl(address);
  if (!url) return { error: 'Такую ссылку сохранить нельзя' };
  return { material: { id: uid(env.now, env.random), kind: 'link', title: String(title || '').trim() || linkTitle(url), url, added: env.today } };
}

export function newFileMaterial(name, rel, size, env) {
  return { id: uid(env.now, env.random), kind: 'file', title: name, rel, size, added: env.today };
}
