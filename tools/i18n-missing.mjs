// Lists the page's Russian texts that the English or Kazakh dictionary has no entry for.
// Reads the string and template literals of web/src/app and web/src/core; a template's inserted
// values show as {?}, and such a text counts as covered when an entry has its shape.
// Usage: node tools/i18n-missing.mjs [en|kk] [--json]   (both languages by default)
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { i18nKey } from '../web/src/core/i18n/key.js';
import { squeeze } from '../web/src/core/i18n/lookup.js';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const langs = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const asJson = process.argv.includes('--json');
const CYRILLIC = /\p{Script=Cyrillic}/u;
// Printed pages stay Russian: they are for parents.
const SKIP_DIRS = new Set(['print', 'student', 'board']);
// The language list is written in every language at once and never translated.
const SKIP_FILES = new Set(['lang-select.js', 'i18n-lang.js']);

function files(dir) {
  const out = [];
  for (const name of readdirSync(dir)) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) {
      if (!SKIP_DIRS.has(name)) out.push(...files(p));
    } else if (name.endsWith('.js') && !SKIP_FILES.has(name)) out.push(p);
  }
  return out;
}

// String and template literals with their line; comments and regular expressions are passed over
// well enough for our own sources (a regex literal holding a quote is rare and only adds noise).
function literals(src) {
  // one escape at i: "\u00a0" as its character, any other as the character after the backslash
  const escaped = (i, put) => {
    if (src[i + 1] === 'u' && /^[0-9a-fA-F]{4}$/.test(src.slice(i + 2, i + 6))) {
      put(String.fromCharCode(parseInt(src.slice(i + 2, i + 6), 16)));
      return i + 6;
    }
    put(src[i + 1]);
    return i + 2;
  };
  const out = [];
  let i = 0;
  let line = 1;
  const stack = [];
  const push = (text, at) => out.push({ text, line: at });
  while (i < src.length) {
    const c = src[i];
    if (c === '\n') line++;
    if (c === '/' && src[i + 1] === '/') {
      while (i < src.length && src[i] !== '\n') i++;
      continue;
    }
    if (c === '/' && src[i + 1] === '*') {
      const end = src.indexOf('*/', i + 2);
      line += (src.slice(i, end).match(/\n/g) || []).length;
      i = end + 2;
      continue;
    }
    if (c === "'" || c === '"') {
      let j = i + 1;
      let s = '';
      while (j < src.length && src[j] !== c && src[j] !== '\n') {
        if (src[j] === '\\') j = escaped(j, (c) => { s += c; }); else s += src[j++];
      }
      push(s, line);
      i = j + 1;
      continue;
    }
    if (c === '`' || (c === '}' && stack.length && stack[stack.length - 1] === 0)) {
      if (c === '}') stack.pop();
      let j = i + 1;
      let s = '';
      const at = line;
      while (j < src.length && src[j] !== '`' && !(src[j] === '$' && src[j + 1] === '{')) {
        if (src[j] === '\n') line++;
        if (src[j] === '\\') j = escaped(j, (c) => { s += c; }); else s += src[j++];
      }
      push(s + (src[j] === '$' ? '\u0000' : ''), at);
      if (src[j] === '$') { stack.push(0); i = j + 2; } else i = j + 1;
      continue;
    }
    if (stack.length) {
      if (c === '{') stack[stack.length - 1]++;
      if (c === '}') stack[stack.length - 1]--;
    }
    i++;
  }
  return out;
}

// Template pieces are joined back with {?} where a value went in, then cut at tags into texts
// and the attribute values the overlay translates.
function texts(src) {
  const joined = [];
  let cur = null;
  for (const l of literals(src)) {
    if (cur) cur.text += '{?}' + l.text;
    else cur = { ...l };
    if (!cur.text.endsWith('\u0000')) { joined.push(cur); cur = null; } else cur.text = cur.text.slice(0, -1);
  }
  const out = [];
  for (const { text, line } of joined) {
    if (!CYRILLIC.test(text)) continue;
    if (!/[<>]/.test(text)) { out.push({ text, line }); continue; }
    for (const m of text.matchAll(/(?:placeholder|title|aria-label)="([^"]*)"/g)) out.push({ text: m[1], line });
    for (const m of text.replace(/<[^>]*>?/g, '\u0001').split('\u0001')) out.push({ text: m, line });
  }
  // a value glued to a word is markup (an icon, a nested template), not part of the text
  return out.map((t) => ({ ...t, text: squeeze(t.text.replace(/^[^<]*>|<[^>]*$/g, '')).replace(/^\{\?\}(?=\S)|(?<=\S)\{\?\}$/g, '') }))
    .filter((t) => CYRILLIC.test(t.text) && !/^[{}?\s]*$/.test(t.text));
}

const escapeRe = (s) => s.replace(/[.*+?^$()|[\]\\{}]/g, '\\$&');
function covered(text, dict, keys) {
  if (dict[text] !== undefined || dict[i18nKey(text).pattern] !== undefined) return true;
  if (!text.includes('{?}')) return false;
  const re = new RegExp('^' + text.split('{?}').map((p) => escapeRe(i18nKey(p).pattern)).join('.+?') + '$');
  return keys.some((k) => re.test(k));
}

const all = new Map();
for (const dir of ['web/src/app', 'web/src/core']) {
  for (const f of files(join(root, dir))) {
    for (const t of texts(readFileSync(f, 'utf8'))) {
      if (!all.has(t.text)) all.set(t.text, `${relative(root, f)}:${t.line}`);
    }
  }
}
const missing = {};
for (const lang of langs.length ? langs : ['en', 'kk']) {
  const dict = JSON.parse(readFileSync(join(root, `web/i18n/${lang}.json`), 'utf8'));
  const keys = Object.keys(dict);
  missing[lang] = [...all].filter(([text]) => !covered(text, dict, keys));
  if (!asJson) {
    console.log(`${lang}: ${missing[lang].length} of ${all.size} texts without an entry`);
    for (const [text, where] of missing[lang]) console.log(`  ${where}  ${text}`);
  }
}
if (asJson) console.log(JSON.stringify(Object.fromEntries(Object.entries(missing).map(([l, m]) => [l, m.map(([t]) => t)])), null, 1));
