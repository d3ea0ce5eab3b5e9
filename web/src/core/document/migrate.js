// migrate: every document the page takes in (the file, a restored copy, another device's copy, a
// merge result, an imported task list) passes through here before anything reads it.

import { SCHEMA, COLLECTIONS } from './schema.js';
import { normTeacher } from './teacher.js';
import { DROP, claimOwn, claimNested } from './fields.js';
import { isDate, toNum, isPlainObject } from './formats.js';
import { IdSet, asId, whenOf, plausibleMoment } from './ids.js';
import { dayOfMs } from '../time/dates.js';
import { student } from './norm-student.js';
import { lessons, groups } from './norm-lesson.js';
import { payments, expenses, staff } from './norm-money.js';
import { homework, tests, bank, templates, hwrules, hwtpls } from './norm-homework.js';
import { courses, library, decks } from './norm-course.js';
import { feed, msgs, notes, shares, leads, lreqs, reviews, polls } from './norm-contact.js';

export const NOT_JOURNAL = 'Это не файл Урокодела';
export const NEWER = 'Журнал сохранён более новой версией программы. Обновите программу на этом компьютере.';

const RULES = {
  students: { kind: student },
  lessons, feed, groups, payments, homework, msgs, notes, shares, leads, tests, courses, library,
  expenses, bank, templates, polls, hwrules, hwtpls, lreqs, reviews, decks, staff,
};

function refuse(message, newer) {
  const e = new Error(message);
  if (newer) e.newer = true;
  return e;
}

function checkVersion(d) {
  if (!isPlainObject(d)) throw refuse(NOT_JOURNAL);
  const v = toNum(d.v);
  if (!(v >= 1)) throw refuse(NOT_JOURNAL);
  if (v > SCHEMA) throw refuse(NEWER, true);
}

// The moment a record was made, as far as the record itself tells: its identifier's time, its
// own `at`, else the identifier of the top-level record that holds it.
function madeAt(rec, owner) {
  let ms = whenOf(rec.id);
  if (Number.isNaN(ms)) ms = plausibleMoment(rec.at) ? rec.at : whenOf(owner && owner.id);
  return ms;
}

function context(env) {
  if (!env || !isDate(env.today) || !Number.isFinite(env.now)) {
    throw new TypeError('migrate needs env.today (YYYY-MM-DD) and env.now (ms)');
  }
  const report = { dropped: {}, restored: {}, newIds: 0, studentsDamaged: false };
  return {
    today: env.today,
    now: env.now,
    ids: new IdSet(),
    studentIds: new Set(),
    owner: null,
    report,
    dayFor(rec) {
      const ms = madeAt(rec, this.owner);
      return Number.isNaN(ms) ? this.today : dayOfMs(ms);
    },
    momentFor(rec) {
      const ms = madeAt(rec, this.owner);
      return Number.isNaN(ms) ? this.now : ms;
    },
    // count('dropped', coll, why, n) or count('restored', coll)
    count(what, coll, why, n = 1) {
      const c = why ? (report[what][coll] ||= {}) : report[what];
      const k = why || coll;
      c[k] = (c[k] || 0) + n;
    },
  };
}

// Records of a student that no longer exists are dropped: a student deleted on one device while
// its lesson was edited on another leaves such records after a merge. With no students at all
// nothing is dropped.
const TIED = ['lessons', 'payments', 'homework'];

function isOrphan(rec, cx) {
  return cx.studentIds.size > 0 && rec.studentId !== '' && !cx.studentIds.has(rec.studentId);
}

// But when the students list itself is damaged (an element that is not an object, a student
// without a usable identifier, a list that is not a list), a missing student may have been lost
// rather than deleted. Then nothing of theirs is dropped: each lost student comes back as a card
// with the defaults ("Без имени") under the old identifier, holding its lessons, payments and
// homework, and the report says so. The card makes the choice last: migrating again sees a
// student, not an orphan, so the result does not depend on how often a journal was migrated.
function restoreLost(d, cx) {
  const lost = [];
  for (const coll of TIED) {
    const value = d[coll];
    if (!Array.isArray(value)) continue;
    for (const src of value) {
      cx.owner = src;
      const rec = RULES[coll].kind(src, null, cx);
      if (rec === DROP || rec.studentId === '' || cx.studentIds.has(rec.studentId)) continue;
      if (!lost.includes(rec.studentId)) lost.push(rec.studentId);
      cx.count('restored', coll);
    }
  }
  cx.owner = null;
  if (lost.length) cx.report.restored.students = lost.length;
  return lost.map((id) => student({ id }, null, cx));
}

function normCollection(coll, d, cx) {
  const rule = RULES[coll];
  const value = d[coll];
  const isStudents = coll === 'students';
  if (!Array.isArray(value)) {
    if (value !== undefined) {
      cx.count('dropped', coll, 'notList');
      if (isStudents) cx.report.studentsDamaged = true;
    }
    if (!isStudents) return [];
  }
  let kept = [];
  const seen = rule.unique ? new Set() : null;
  for (let i = 0; i < (Array.isArray(value) ? value.length : 0); i++) {
    const src = value[i];
    cx.owner = src;
    const rec = rule.kind(src, null, cx);
    if (rec === DROP) {
      const why = isPlainObject(src) ? 'invalid' : 'notObject';
      cx.count('dropped', coll, why);
      if (isStudents && why === 'notObject') cx.report.studentsDamaged = true;
      continue;
    }
    if (isStudents && asId(src.id) === '') cx.report.studentsDamaged = true;
    if (rule.orphans && isOrphan(rec, cx)) {
      cx.count('dropped', coll, 'orphan');
      continue;
    }
    if (seen) {
      if (seen.has(rec.id)) {
        cx.count('dropped', coll, 'duplicate');
        continue;
      }
      seen.add(rec.id);
    }
    kept.push([rec, i]);
  }
  cx.owner = null;
  if (rule.order) kept.sort((a, b) => rule.order(a[0], b[0]));
  if (rule.max !== undefined && kept.length > rule.max) {
    cx.count('dropped', coll, 'limit', kept.length - rule.max);
    kept = rule.last ? kept.slice(kept.length - rule.max) : kept.slice(0, rule.max);
  }
  const out = kept.map(([rec]) => rec);
  for (let k = 0; k < kept.length; k++) claimOwn(rule.kind, out[k], cx.ids, `${coll}/${kept[k][1]}`);
  if (isStudents) {
    for (const s of out) cx.studentIds.add(s.id);
    if (cx.report.studentsDamaged) {
      for (const s of restoreLost(d, cx)) {
        claimOwn(rule.kind, s, cx.ids, 'students/restored');
        cx.studentIds.add(s.id);
        out.push(s);
        kept.push([s, 'restored']);
      }
    }
  }
  for (let k = 0; k < kept.length; k++) claimNested(rule.kind, out[k], cx.ids, `${coll}/${kept[k][1]}`);
  return out;
}

// The document and what was dropped or kept on the way:
// report = { dropped: {collection: {reason: count}}, restored: {students, lessons, payments,
//            homework: counts}, newIds: count of replaced identifiers, studentsDamaged }.
// Reasons: notList, notObject, invalid (a required field failed), orphan, duplicate, limit.
// env = {today: 'YYYY-MM-DD', now: ms}: only damaged records without a moment of their own use them.
export function migrateWithReport(d, env) {
  checkVersion(d);
  const cx = context(env);
  const out = { ...d };
  out.v = SCHEMA;
  out.demo = Boolean(d.demo);
  out.lastBackup = isDate(d.lastBackup) ? d.lastBackup : null;
  out.teacher = normTeacher(d.teacher);
  for (const coll of COLLECTIONS) out[coll] = normCollection(coll, d, cx);
  cx.report.newIds = cx.ids.replaced;
  return { doc: out, report: cx.report };
}

export function migrate(d, env) {
  return migrateWithReport(d, env).doc;
}
