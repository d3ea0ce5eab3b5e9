// Merging two cards of one student: everything of the card merged in (a) goes to the card kept (b),
// its lessons and payments converted to b's price so that the money adds up, and a is removed.

import { STUDENT_REFS, detachStudent, has, keepOnly, serverLeftovers } from './student-refs.js';
import { units, charged } from '../money/charge.js';
import { round2 } from '../money/round.js';
import { uid } from '../document/ids.js';
import { touch } from '../document/derived.js';
import { cut } from '../text/text.js';
import { SUBJECTS_MAX, TARIFFS_MAX } from '../views/student-form.js';

// b's empty fields take a's; so do the ones a card may have only one of.
const TAKEN_WHEN_EMPTY = [
  'subject', 'level', 'phone', 'parent', 'link', 'board', 'tz', 'address', 'place', 'travel', 'payer', 'examDate',
  'goal', 'xplan', 'wb', 'weak', 'survey', 'agreed', 'fam', 'refBy',
];
const APPENDED = ['materials', 'mocks', 'ctrls'];

const blank = (v) => v === undefined || v === null || v === '' || v === 0 || (Array.isArray(v) && !v.length);
const sameName = (x, y) => String(x ?? '').trim().toLowerCase() === String(y ?? '').trim().toLowerCase();
const isMap = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// The length most of a's individual lessons have.
function usualDur(db, a) {
  const count = new Map();
  for (const l of db.lessons) if (l.studentId === a.id && !l.gid && l.dur > 0) count.set(l.dur, (count.get(l.dur) || 0) + 1);
  let best = 0;
  let most = 0;
  for (const [dur, n] of count) if (n > most) [best, most] = [dur, n];
  return best || db.teacher.dur || 60;
}

// a's entries (extra subjects or tariffs) into b's list: one of the same name is b's own, others are
// added while there is room. Gives a's entry id → b's entry id, or '' for none (the main price).
function joinEntries(a, b, key, max) {
  const ids = new Map();
  for (const x of Array.isArray(a[key]) ? a[key] : []) {
    const list = Array.isArray(b[key]) ? b[key] : (b[key] = []);
    let mine = list.find((y) => sameName(y.name, x.name));
    if (!mine && list.length < max) list.push((mine = { ...x }));
    ids.set(x.id, mine ? mine.id : '');
  }
  return ids;
}

// a's main subject as b's extra subject, when b teaches another: b's one of that name, or a new one
// at a's price and usual length; '' when b has no room for it.
function subjectFor(db, a, b, env) {
  if (!a.subject || !b.subject || sameName(a.subject, b.subject)) return '';
  const list = Array.isArray(b.subjects) ? b.subjects : (b.subjects = []);
  const have = list.find((y) => sameName(y.name, a.subject));
  if (have) return have.id;
  if (list.length >= SUBJECTS_MAX) return '';
  const x = { id: uid(env.now, env.random), name: cut(a.subject.trim(), 60), price: a.rate || b.rate || 0, dur: usualDur(db, a) };
  list.push(x);
  return x.id;
}

// The record of a doubled group slot that stays: a charged one, else a missed one, else the first.
const RANK = (l) => (charged(l) ? 0 : l.status === 'missed' ? 1 : 2);

function joinText(values, sep, max) {
  const seen = [];
  for (const v of values) {
    const t = typeof v === 'string' ? v.trim() : '';
    if (t && !seen.includes(t)) seen.push(t);
  }
  return cut(seen.join(sep), max);
}

// b's group lessons that now come twice in one slot (both cards were in the group) become one; the
// lessons dropped are replaced in what pointed at them by the one kept.
function collapseDoubled(db, b) {
  const slots = new Map();
  for (const l of db.lessons) {
    if (l.studentId !== b.id || !l.gid) continue;
    const key = `${l.gid}\n${l.date}\n${l.time}`;
    if (slots.has(key)) slots.get(key).push(l);
    else slots.set(key, [l]);
  }
  const dropped = new Map();
  for (const records of slots.values()) {
    if (records.length < 2) continue;
    const kept = records.reduce((best, l) => (RANK(l) < RANK(best) ? l : best));
    for (const [field, sep, max] of [['note', '; ', Infinity], ['grade', '/', 10], ['remark', '; ', 1000]]) {
      const text = joinText([kept, ...records.filter((l) => l !== kept)].map((l) => l[field]), sep, max);
      if (text || field === 'note') kept[field] = text;
    }
    for (const l of records) if (l !== kept) dropped.set(l.id, kept.id);
  }
  if (!dropped.size) return;
  keepOnly(db.lessons, (l) => !dropped.has(l.id));
  for (const h of db.homework) if (dropped.has(h.lesson)) h.lesson = dropped.get(h.lesson);
  for (const r of db.reviews) if (dropped.has(r.lessonId)) r.lessonId = dropped.get(r.lessonId);
}

// Two entries of one keyed object: which stays.
const WINS = {
  later: (kept, merged) => (Number(merged) > Number(kept) ? merged : kept),
  'later-at': (kept, merged) => ((merged && merged.at) > (kept && kept.at) ? merged : kept),
  kept: (kept) => kept,
  'kept-per-lesson': (kept, merged) => (isMap(kept) && isMap(merged) ? { ...merged, ...kept } : kept),
};

// Everything the table lists moves from a to b (shares apart: see moveLinks).
function moveRefs(db, a, b) {
  for (const ref of STUDENT_REFS) {
    if (ref.in === 'shares') continue;
    for (const r of Array.isArray(db[ref.in]) ? db[ref.in] : []) {
      if (r === null || typeof r !== 'object') continue;
      const v = r[ref.field];
      if (ref.kind === 'owned' || ref.kind === 'field') {
        if (v === a.id) r[ref.field] = b.id;
      } else if (ref.kind === 'nested') {
        for (const x of Array.isArray(r[ref.list]) ? r[ref.list] : []) if (x && x[ref.field] === a.id) x[ref.field] = b.id;
      } else if (ref.kind === 'keyed') {
        if (!isMap(v) || !has(v, a.id)) continue;
        v[b.id] = has(v, b.id) ? WINS[ref.wins](v[b.id], v[a.id]) : v[a.id];
        delete v[a.id];
      } else if (Array.isArray(v) && v.includes(a.id)) {
        r[ref.field] = v.includes(b.id) ? v.filter((x) => x !== a.id) : v.map((x) => (x === a.id ? b.id : x));
      }
    }
  }
}

// a's links go to b unless b has one for the same thing (kind, role and what it opens); a's bot
// bindings go to b when b has none.
function moveLinks(db, a, b) {
  const key = (x) => `${x.kind}\n${x.role || ''}\n${x.ref || ''}`;
  const bHas = new Set(db.shares.filter((x) => x.studentId === b.id).map(key));
  for (const x of db.shares) {
    if (x.studentId !== a.id || bHas.has(key(x))) continue;
    x.studentId = b.id;
    bHas.add(key(x));
  }
  for (const f of ['tg', 'ptg']) if (!(b[f] && b[f].ref) && a[f] && a[f].ref) b[f] = { ...a[f] };
}

function moveCard(a, b, k) {
  for (const f of TAKEN_WHEN_EMPTY) if (blank(b[f]) && !blank(a[f])) b[f] = a[f];
  for (const f of APPENDED) if (Array.isArray(a[f]) && a[f].length) b[f] = [...(Array.isArray(b[f]) ? b[f] : []), ...a[f]];
  b.start = round2((Number(b.start) || 0) + (Number(a.start) || 0) * k);
  if (a.notes && a.notes.trim()) b.notes = b.notes && b.notes.trim() ? `${b.notes}\n\n${a.notes}` : a.notes;
  if (Array.isArray(a.plan) && a.plan.length) {
    const plan = Array.isArray(b.plan) ? b.plan : (b.plan = []);
    for (const p of a.plan) if (!plan.some((q) => q.t === p.t)) plan.push(p);
  }
  if (b.archived && !a.archived) b.archived = false;
}

// Moves everything of the card mergeId into the card keepId and removes the former. Gives what the
// journal server should forget ({links, refs}, as serverLeftovers), or null when there was nothing to
// merge. env = {now, random} for a new extra subject's identifier.
export function mergeStudents(db, keepId, mergeId, env) {
  const b = db.students.find((s) => s.id === keepId);
  const a = db.students.find((s) => s.id === mergeId);
  if (!a || !b || a === b) return null;
  const k = a.rate > 0 && b.rate > 0 && a.rate !== b.rate ? a.rate / b.rate : 1;
  const mainSubject = subjectFor(db, a, b, env);
  const subjects = joinEntries(a, b, 'subjects', SUBJECTS_MAX);
  const tariffs = joinEntries(a, b, 'tariffs', TARIFFS_MAX);
  for (const l of db.lessons) {
    if (l.studentId !== a.id) continue;
    if (k !== 1) l.charge = round2(units(l) * k);
    if (l.subj) {
      if (subjects.get(l.subj)) l.subj = subjects.get(l.subj);
      else delete l.subj;
    }
    if (l.tariff) {
      if (tariffs.get(l.tariff)) l.tariff = tariffs.get(l.tariff);
      else delete l.tariff;
    }
    if (!l.gid && !l.subj && mainSubject) l.subj = mainSubject;
  }
  if (k !== 1) for (const p of db.payments) if (p.studentId === a.id) p.lessons = round2((Number(p.lessons) || 0) * k);
  moveRefs(db, a, b);
  collapseDoubled(db, b);
  moveLinks(db, a, b);
  moveCard(a, b, k);
  // a card recommended by itself is recommended by nobody
  if (b.refBy === b.id) delete b.refBy;
  const left = serverLeftovers(db, a.id, a);
  const carried = new Set([b.tg && b.tg.ref, b.ptg && b.ptg.ref]);
  left.refs = left.refs.filter((r) => !carried.has(r));
  detachStudent(db, a.id);
  touch(db);
  return left;
}
