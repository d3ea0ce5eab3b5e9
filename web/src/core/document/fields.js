// The vocabulary the record tables are written in. A kind reads one field of an input record:
// kind(value, record, cx) gives the value to store, undefined to leave the field out, or DROP to
// drop the whole record. cx is the migration context (the day and moment to repair with).

import { cut, asText, isBlank } from '../text/text.js';
import { isDate, isTime, isColor, toNum, isPlainObject } from './formats.js';
import { safeUrl } from '../text/urls.js';

export const DROP = Symbol('drop');

export const keep = (v) => v;

// A text, "" when missing; with def, a blank text becomes def.
export function text(max = Infinity, def) {
  return (v) => {
    const s = cut(asText(v), max);
    return def !== undefined && isBlank(s) ? def : s;
  };
}

// A trimmed name; empty becomes def.
export function name(def, max = Infinity) {
  return (v) => cut(asText(v).trim(), max).trim() || def;
}

// A text or nothing; with nonEmpty, "" is nothing too.
export function optText(max = Infinity, nonEmpty = false) {
  return (v) => {
    if (typeof v !== 'string' && !(typeof v === 'number' && Number.isFinite(v))) return undefined;
    const s = cut(asText(v), max);
    return nonEmpty && s === '' ? undefined : s;
  };
}

// A text that must say something, or the record goes.
export function reqText(max = Infinity) {
  return (v) => {
    const s = cut(asText(v), max);
    return isBlank(s) ? DROP : s;
  };
}

// A number held in [min, max]; not a number gives def (undefined: the field is left out).
export function num({ def, min = -Infinity, max = Infinity, round = false } = {}) {
  return (v) => {
    let n = toNum(v);
    if (!Number.isFinite(n)) return def;
    if (round) n = Math.round(n);
    n = Math.min(max, Math.max(min, n));
    return n === 0 ? 0 : n; // no -0
  };
}

// true/false; def decides what anything else becomes ("true unless false", "false unless true").
export function flag(def) {
  return def ? (v) => v !== false : (v) => v === true;
}

// 1 when set, else left out.
export const bit = (v) => (v ? 1 : undefined);

export function oneOf(values, def) {
  return (v) => (values.includes(v) ? v : def);
}

export const url = (v) => safeUrl(v);

export function color(def) {
  return (v) => (isColor(v) ? v : def);
}

export const optDate = (v) => (isDate(v) ? v : undefined);
export const reqDate = (v) => (isDate(v) ? v : DROP);
export const dateOrEmpty = (v) => (isDate(v) ? v : '');
// A damaged date is repaired from the record's own creation moment, not from the clock.
export const dateOrDay = (v, rec, cx) => (isDate(v) ? v : cx.dayFor(rec));

// Where the record carries no creation moment (link identifiers are random), today it is.
export const dateOrToday = (v, _rec, cx) => (isDate(v) ? v : cx.today);

export const reqTime = (v) => (isTime(v) ? v : DROP);

export const reqMoment = (v) => {
  const n = toNum(v);
  return Number.isFinite(n) ? n : DROP;
};
// A missing moment is the record's creation moment when its identifier tells it, else now.
export const momentOrNow = (v, rec, cx) => {
  const n = toNum(v);
  return Number.isFinite(n) ? n : cx.momentFor(rec);
};

// A list of texts: numbers become texts, blanks and other values are left out; at most max,
// each cut to len; trimmed and without repeats when asked.
export function texts({ max = Infinity, len = Infinity, trim = false, unique = false } = {}) {
  return (v) => {
    if (!Array.isArray(v)) return [];
    const out = [];
    for (const x of v) {
      if (out.length >= max) break;
      let s = asText(x);
      if (trim) s = s.trim();
      s = cut(s, len);
      if (isBlank(s) || (unique && out.includes(s))) continue;
      out.push(s);
    }
    return out;
  };
}

// A nested record. Its table lists the fields kept (open: all other fields are kept too).
// ids: the record takes part in the document's identifier rule (see claimOwn).
export function record(fields, { open = false, ids = false, valid } = {}) {
  const entries = Object.entries(fields);
  const kind = (src, _parent, cx) => {
    if (!isPlainObject(src)) return DROP;
    let out;
    if (open) {
      out = { ...src };
    } else {
      out = {};
      if (ids && src.id !== undefined) out.id = src.id;
    }
    for (const [k, f] of entries) {
      const v = f(src[k], src, cx);
      if (v === DROP) return DROP;
      if (v !== undefined) out[k] = v;
      else if (k in out) delete out[k];
    }
    return valid && !valid(out) ? DROP : out;
  };
  kind.ids = ids;
  kind.nested = entries.filter(([, f]) => f.item && f.item.claims);
  kind.claims = ids || kind.nested.length > 0;
  return kind;
}

// A list of items of one kind: items the kind drops are left out, then at most max are kept,
// the first ones or the last ones. orAbsent: a value that is not a list leaves the field out.
export function list(item, { max = Infinity, last = false, orAbsent = false } = {}) {
  const kind = (v, parent, cx) => {
    if (!Array.isArray(v)) return orAbsent ? undefined : [];
    const out = [];
    for (const x of v) {
      const r = item(x, parent, cx);
      if (r !== DROP && r !== undefined) out.push(r);
    }
    if (out.length <= max) return out;
    return last ? out.slice(out.length - max) : out.slice(0, max);
  };
  kind.item = item;
  return kind;
}

// A nested object, or def (null, or undefined to leave it out) when it is not one or fails.
export function object(rec, def) {
  return (v, parent, cx) => {
    const r = rec(v, parent, cx);
    return r === DROP ? def : r;
  };
}

// A map keyed by a student (or voter) whose values are rebuilt by kind; a non-map becomes {}.
export function byKey(kind) {
  return (v, parent, cx) => {
    const out = {};
    if (!isPlainObject(v)) return out;
    for (const k of Object.keys(v)) {
      if (k === '__proto__') continue; // JSON may carry it as a key; assigning it would not add one
      const r = kind(v[k], parent, cx);
      if (r !== DROP && r !== undefined) out[k] = r;
    }
    return out;
  };
}

// Identifier rule, in two steps so that records others refer to win: first every record of a
// collection claims its own identifier (claimOwn), then their nested records claim theirs in list
// order (claimNested). A nested record reusing a student's identifier thus cannot take it away
// (the student would lose every lesson and payment).
export function claimOwn(kind, rec, ids, place) {
  if (kind.ids) rec.id = ids.claim(rec.id, place);
}

export function claimNested(kind, rec, ids, place) {
  for (const [k, f] of kind.nested) {
    const items = rec[k];
    if (!Array.isArray(items)) continue;
    for (let i = 0; i < items.length; i++) {
      claimOwn(f.item, items[i], ids, `${place}/${k}/${i}`);
      claimNested(f.item, items[i], ids, `${place}/${k}/${i}`);
    }
  }
}
