// The interface language of this computer and its dictionary, fetched from the app server before
// the first drawing so that no screen shows in Russian first.

import { reportError } from './errors.js';

const KEY = 'ud-lang';
export const LANGS = Object.freeze([['ru', 'Русский'], ['en', 'English'], ['kk', 'Қазақша']]);

// Anything but "en" or "kk" is Russian, the page's own language.
export function uiLang() {
  let v = null;
  try {
    v = localStorage.getItem(KEY);
  } catch {
    // storage switched off: Russian
  }
  return v === 'en' || v === 'kk' ? v : 'ru';
}

export function setUiLang(lang) {
  const next = lang === 'en' || lang === 'kk' ? lang : 'ru';
  if (next === uiLang()) return;
  try {
    localStorage.setItem(KEY, next);
  } catch {
    return; // not kept, so a reload would come back in the same language
  }
  location.reload();
}

let dict = null;
export const uiDict = () => dict;

// A dictionary that cannot be read leaves the page in Russian, with a line in the error log.
export async function i18nLoad() {
  const lang = uiLang();
  if (lang === 'ru') return;
  try {
    const res = await fetch(`i18n/${lang}.json`);
    if (!res.ok) throw new Error(`ответ ${res.status}`);
    const data = await res.json();
    if (!data || typeof data !== 'object' || Array.isArray(data)) throw new Error('не словарь');
    dict = data;
  } catch (e) {
    reportError(`Словарь языка ${lang} не загрузился: ${(e && e.message) || e}`);
  }
}
