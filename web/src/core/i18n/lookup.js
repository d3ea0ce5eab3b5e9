// A page text in another language: the exact entry, else its pattern's entry with the values
// written in that language, else a few shapes made of translatable parts. Nothing when none fits.

import { i18nKey } from './key.js';
import { writeValue } from './values.js';

const CYRILLIC = /\p{Script=Cyrillic}/u;
const PLACEHOLDER = /\{[dWMPwmtn]\}/g;
const MAX_DEPTH = 2;

const isUpper = (c) => c !== c.toLowerCase() && c === c.toUpperCase();
const isLower = (c) => c !== c.toUpperCase() && c === c.toLowerCase();

export const squeeze = (text) => String(text).replace(/\s+/g, ' ').trim();

function fromPattern(text, lang, dict) {
  const { pattern, values } = i18nKey(text);
  const entry = Object.prototype.hasOwnProperty.call(dict, pattern) ? dict[pattern] : null;
  if (entry === null || !values.length) return null;
  let i = 0;
  const out = entry.replace(PLACEHOLDER, (p) => (i < values.length ? writeValue(values[i++], lang) : p));
  return isUpper(text[0]) && isLower(out[0]) ? out[0].toUpperCase() + out.slice(1) : out;
}

const SHAPES = [
  // "Сегодня · 3 урока": each part on its own
  (s, t) => {
    const parts = s.split(' · ');
    if (parts.length < 2) return null;
    const done = parts.map((p) => t(p));
    return done.some((d) => d !== null) ? done.map((d, i) => d ?? parts[i]).join(' · ') : null;
  },
  // "Ученик: Нина"
  (s, t) => {
    const m = /^([^:]{2,60}): (.+)$/.exec(s);
    const label = m && t(m[1] + ':');
    return label === null || !m ? null : `${label} ${t(m[2]) ?? m[2]}`;
  },
  // "Добрый вечер, Нина"
  (s, t, exact) => {
    const m = /^([^,]{3,40}), (.+)$/.exec(s);
    const phrase = m && exact(m[1]);
    return phrase === null || !m ? null : `${phrase}, ${t(m[2]) ?? m[2]}`;
  },
  // "Оплаты (за месяц)"
  (s, t, exact) => {
    const m = /^(.+?) \(([^()]+)\)$/.exec(s);
    const head = m && exact(m[1]);
    return head === null || !m ? null : `${head} (${t(m[2]) ?? m[2]})`;
  },
  // "✓ Проведён"
  (s, t) => {
    const m = /^([^\p{L}\p{N}\s]{1,3}) (.+)$/u.exec(s);
    const rest = m && t(m[2]);
    return rest === null || !m ? null : `${m[1]} ${rest}`;
  },
  // "Далее →", "Сохраняем…"
  (s, t) => {
    const m = /^(.+?) ?(→|…)$/.exec(s);
    const head = m && t(m[1]);
    return head === null || !m ? null : head + (m[2] === '→' ? ' →' : '…');
  },
];

// dict: the language's dictionary (Russian text or pattern → translation). keep(text): true for
// texts that are the journal's own (a student's name that happens to be an interface word), which
// stay as they are whole and as parts of a shape.
export function i18nStr(text, lang, dict, keep = () => false) {
  if (!dict) return null;
  const exact = (s) => (Object.prototype.hasOwnProperty.call(dict, s) ? dict[s] : null);
  const tr = (s, depth) => {
    if (!CYRILLIC.test(s) || keep(s)) return null;
    const direct = exact(s) ?? fromPattern(s, lang, dict);
    if (direct !== null || depth >= MAX_DEPTH) return direct;
    for (const shape of SHAPES) {
      const out = shape(s, (part) => tr(part, depth + 1), (part) => (keep(part) ? null : exact(part)));
      if (out !== null) return out;
    }
    return null;
  };
  return tr(squeeze(text), 0);
}
