// The record merge of two devices' journals against the last version both agreed on (the base).
// There are no time stamps or tombstones: what changed and what was deleted shows only by
// comparing each side with the base. Pure: three JSON values in, a new value out.

// The collections merged record by record, keyed by `id`; every other top-level key is a field.
export const SYNC_LISTS = Object.freeze([
  'students', 'groups', 'lessons', 'payments', 'homework', 'tests', 'shares', 'feed', 'notes',
  'courses', 'library', 'msgs', 'templates', 'decks', 'staff', 'leads', 'bank', 'expenses',
  'reviews', 'lreqs', 'hwtpls', 'hwrules', 'polls',
]);

const LISTS = new Set(SYNC_LISTS);

// Values JSON writes as null. An object member holding one counts as missing, so a field that
// is null on one device and absent on the other is no change.
function isNil(v) {
  return v === undefined || v === null || typeof v === 'function' || typeof v === 'symbol' ||
    (typeof v === 'number' && !Number.isFinite(v));
}

const isObj = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// Canonical text: object keys sorted by code unit, members that are nil left out.
export function stable(v) {
  if (isNil(v)) return 'null';
  if (Array.isArray(v)) {
    let s = '[';
    for (let i = 0; i < v.length; i++) s += (i ? ',' : '') + stable(v[i]);
    return s + ']';
  }
  if (typeof v === 'object') {
    const keys = Object.keys(v).sort();
    let s = '{';
    let first = true;
    for (const k of keys) {
      if (isNil(v[k])) continue;
      s += (first ? '' : ',') + JSON.stringify(k) + ':' + stable(v[k]);
      first = false;
    }
    return s + '}';
  }
  return JSON.stringify(v);
}

// Equality by canonical text, without building the texts: a whole journal compares in one walk
// that stops at the first difference.
export function same(a, b) {
  if (a === b) return true;
  const na = isNil(a);
  const nb = isNil(b);
  if (na || nb) return na && nb;
  if (typeof a !== 'object' || typeof b !== 'object') return false;
  const arr = Array.isArray(a);
  if (arr !== Array.isArray(b)) return false;
  if (arr) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (!same(a[i], b[i])) return false;
    return true;
  }
  let n = 0;
  for (const k of Object.keys(a)) {
    if (isNil(a[k])) continue;
    if (!same(a[k], b[k])) return false;
    n++;
  }
  for (const k of Object.keys(b)) if (!isNil(b[k])) n--;
  return n === 0;
}

// "__proto__" is an ordinary key of a parsed document; plain assignment would not keep it.
function put(obj, k, v) {
  if (k === '__proto__') Object.defineProperty(obj, k, { value: v, enumerable: true, writable: true, configurable: true });
  else obj[k] = v;
}

const own = (o, k) => (isObj(o) && Object.prototype.hasOwnProperty.call(o, k) ? o[k] : undefined);

const dateText = (e) => (isObj(e) && typeof e.date === 'string' ? e.date : '');

// Test results have no identity of their own: they merge as sets of whole results. A result
// that either side removed since the base stays removed (an edit is a removal and an addition);
// every added one is kept once. Remote ones come first among equal dates.
function mergeResults(bv, lv, rv) {
  const text = (a) => new Set(a.map(stable));
  const base = text(Array.isArray(bv) ? bv : []);
  const inL = text(lv);
  const inR = text(rv);
  const seen = new Set();
  const out = [];
  for (const e of rv.concat(lv)) {
    const t = stable(e);
    if (seen.has(t)) continue;
    seen.add(t);
    if (!base.has(t) || (inL.has(t) && inR.has(t))) out.push(e);
  }
  return out.sort((a, b) => (dateText(a) < dateText(b) ? -1 : dateText(a) > dateText(b) ? 1 : 0));
}

const WHOLE = 'whole';

// Field by field against the base; `rules` names keys merged as one value (WHOLE) or with
// rules of their own one level down.
export function mergeObj(b, l, r, rules = {}) {
  const base = isObj(b) ? b : {};
  const lo = isObj(l) ? l : {};
  const ro = isObj(r) ? r : {};
  const keys = Object.keys(lo);
  for (const k of Object.keys(ro)) if (!Object.prototype.hasOwnProperty.call(lo, k)) keys.push(k);
  const out = {};
  for (const k of keys) {
    const lv = own(lo, k);
    const rv = own(ro, k);
    const bv = own(base, k);
    const rule = own(rules, k);
    let v;
    if (same(lv, rv)) v = lv;
    else if (same(lv, bv)) v = rv;
    else if (same(rv, bv)) v = lv;
    else if (k === 'results' && Array.isArray(lv) && Array.isArray(rv)) v = mergeResults(bv, lv, rv);
    else if (rule !== WHOLE && isObj(lv) && isObj(rv)) v = mergeObj(isObj(bv) ? bv : {}, lv, rv, isObj(rule) ? rule : {});
    else v = lv; // a true conflict: this device wins
    if (v !== undefined) put(out, k, v);
  }
  return out;
}

function index(list) {
  const m = new Map();
  if (!Array.isArray(list)) return m;
  for (const e of list) if (isObj(e) && typeof e.id === 'string' && e.id !== '') m.set(e.id, e);
  return m;
}

function mergeRecord(bv, lv, rv) {
  if (same(lv, rv)) return lv;
  if (same(lv, bv)) return rv;
  if (same(rv, bv)) return lv;
  if (lv === undefined) return rv; // deleted here, edited there: the edit survives
  if (rv === undefined) return lv;
  return mergeObj(bv, lv, rv);
}

// Record by record, keyed by `id`; this device's records keep their order, records known only
// remotely follow in the remote order.
export function mergeList(b, l, r) {
  const B = index(b);
  const L = index(l);
  const R = index(r);
  const out = [];
  const visited = new Set();
  for (const side of [L, R]) {
    for (const id of side.keys()) {
      if (visited.has(id)) continue;
      visited.add(id);
      const v = mergeRecord(B.get(id), L.get(id), R.get(id));
      if (v !== undefined) out.push(v);
    }
  }
  return out;
}

// The payment requisites are one value: a card number from one device and a bank from the other
// would make requisites that belong to no one.
const TOP_RULES = { teacher: { pay: WHOLE } };

function fields(doc) {
  const out = {};
  if (isObj(doc)) for (const k of Object.keys(doc)) if (!LISTS.has(k)) put(out, k, doc[k]);
  return out;
}

// Two whole documents against the base (missing: none). The result is not yet migrated.
export function merge3(base, local, remote) {
  const out = mergeObj(fields(base), fields(local), fields(remote), TOP_RULES);
  for (const name of SYNC_LISTS) out[name] = mergeList(own(base, name), own(local, name), own(remote, name));
  return out;
}
