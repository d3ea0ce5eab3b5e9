// Field kinds that several record tables share.

import { DROP, record, list, keep, text, num } from './fields.js';
import { toNum, isPlainObject } from './formats.js';
import { derivedId, asId } from './ids.js';

export function matches(re) {
  return (v) => typeof v === 'string' && re.test(v);
}

// A reference to a student (or a group): read as identifiers are, so an identifier written as a
// number still finds its record; always a text, "" for none.
export const ref = (v) => asId(v);
export const reqRef = (v) => asId(v) || DROP;

export const nonEmptyString = (v) => (typeof v === 'string' && v !== '' ? v : undefined);

// A length in minutes: 0, a negative or a non-number gives def.
export function minutes(def) {
  return (v) => {
    const n = toNum(v);
    return Number.isFinite(n) && n > 0 ? n : def;
  };
}

export const weekDay = num({ min: 0, max: 6, round: true, def: 0 });

export function only(value) {
  return (v) => (v === value ? value : undefined);
}

// A list kept as it is, elements other than plain objects left out.
export function objects(max = Infinity) {
  return (v) => (Array.isArray(v) ? v.filter(isPlainObject).slice(0, max) : undefined);
}

// A board of the built-in kind: {id, key} or nothing.
const WB_ID = matches(/^[A-Za-z0-9]{12,40}$/);
const WB_KEY = matches(/^[A-Za-z0-9_-]{43}$/);
export const whiteboard = (v) =>
  isPlainObject(v) && WB_ID(v.id) && WB_KEY(v.key) ? { id: v.id, key: v.key } : undefined;

const BLOB = matches(/^[A-Za-z0-9_-]{1,64}$/);

// Attached files keep their identifier, or get one derived from their holder and place; they
// stay out of the document-wide identifier rule.
export function attachments(max) {
  const items = list(
    record({
      id: keep,
      name: (v) => {
        const s = text(120)(v);
        return s === '' ? DROP : s;
      },
      mime: text(80),
      size: keep,
      rel: keep,
      blob: (v) => (BLOB(v) ? v : undefined),
      key: text(60),
    }),
    { max },
  );
  return (v, holder, cx) => {
    const out = items(v, holder, cx);
    for (let i = 0; i < out.length; i++) {
      if (typeof out[i].id !== 'string' || out[i].id === '') out[i].id = derivedId(holder.id, `files/${i}`);
    }
    return out;
  };
}
