// The journal's own texts (names, titles, topics, notes): an interface word that is also one of
// them, such as a student called "Вера" or a test titled "Повторение", is left as typed.

import { squeeze } from './lookup.js';

const FIELDS = ['name', 'title', 'topic', 'note', 'notes', 'parent', 'parentName', 'subject', 'subjects', 'comment', 'text', 'label'];
const CYRILLIC = /\p{Script=Cyrillic}/u;
// The feed's entries are written by the program itself, in interface words.
const SKIP = new Set(['feed']);

export function journalTexts(db) {
  const out = new Set();
  const add = (v) => {
    if (typeof v === 'string' && CYRILLIC.test(v)) out.add(squeeze(v));
  };
  const record = (r) => {
    if (r && typeof r === 'object') for (const f of FIELDS) add(r[f]);
  };
  if (!db) return out;
  record(db.teacher);
  for (const [k, list] of Object.entries(db)) {
    if (Array.isArray(list) && !SKIP.has(k)) list.forEach(record);
  }
  return out;
}
