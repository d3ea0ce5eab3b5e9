// What a cabinet shows: everything about one student the journal puts into the page sealed for
// that student's (or parent's) cabinet, and what a parent's cabinet changes in both.
// ctx = {now, today, tz (the tutor's zone), server (the journal server's address), qrPng (text →
// PNG data address)}.

import { stu, groupName } from '../document/lookups.js';
import { balance } from '../money/balance.js';
import { packNow, packText } from '../money/packs.js';
import { payCheck, cleanRequisites } from '../money/requisites.js';
import { payString } from '../money/gostqr.js';
import { qrDefaults } from '../money/payqr.js';
import { subjOf } from '../money/prices.js';
import { stateOf, endMs } from '../teaching/lessons.js';
import { linksFor } from '../teaching/lesson-links.js';
import { hwFirstLine } from '../teaching/homework.js';
import { decksPayload } from '../teaching/decks.js';
import { wallToUtc, lessonForStudent, iso, hm } from '../time/zones.js';
import { absDay, fmtDate, addDays } from '../time/dates.js';
import { firstName, nb, lw, rub } from '../text/words.js';
import { cut } from '../text/text.js';
import { stable } from '../sync/merge.js';
import { pageFiles } from './hw-link.js';
import { cabinetQuestions } from './test-link.js';

const LESSONS = 8;
const HISTORY = 12;
const HW = 8;
const NOTES = 10;
const GRADED = 8;
const TESTS = 6;
const PAYMENTS = 6;
const CHAT = 80;

// "долг 2 урока", "3 урока"
export function balanceText(b) {
  return b < 0 ? `долг ${nb(-b)} ${lw(b)}` : `${nb(b)} ${lw(b)}`;
}

export const cabinetsOf = (db, sid) => db.shares.filter((x) => x.kind === 'cab' && x.studentId === sid);
export const studentCabinet = (db, sid) => cabinetsOf(db, sid).find((x) => x.role !== 'parent');
export const parentCabinet = (db, sid) => cabinetsOf(db, sid).find((x) => x.role === 'parent');

const byStart = (a, b) => (a.date !== b.date ? (a.date < b.date ? -1 : 1) : a.time < b.time ? -1 : a.time > b.time ? 1 : 0);
// Newest first, as the payments screen lists them.
const newestPaid = (a, b) => (a.date !== b.date ? (a.date < b.date ? 1 : -1) : a.id < b.id ? 1 : a.id > b.id ? -1 : 0);

// "пт, 5 марта, 16:00", or the student's own clock: "пт, 5 марта, 18:00 (по вашему времени)".
function whenText(l, s, tz) {
  const there = lessonForStudent(l, s, tz);
  return there ? `${absDay(there.date)}, ${there.time} (по вашему времени)` : `${absDay(l.date)}, ${l.time}`;
}

// One pass over the journal gives every student's records: a cycle builds all its cabinets from it.
export function studentIndex(db) {
  const at = (map, sid) => {
    let list = map.get(sid);
    if (!list) map.set(sid, (list = []));
    return list;
  };
  const ix = { lessons: new Map(), homework: new Map(), msgs: new Map(), notes: new Map(), results: new Map(), quiz: new Map(), payments: new Map() };
  for (const l of db.lessons) at(ix.lessons, l.studentId).push(l);
  for (const p of db.payments) if (!p.burn) at(ix.payments, p.studentId).push(p);
  for (const h of db.homework) at(ix.homework, h.studentId).push(h);
  for (const m of db.msgs) if (m.sid && !m.gid) at(ix.msgs, m.sid).push(m);
  for (const n of db.notes) at(ix.notes, n.studentId).push(n);
  for (const t of db.tests) {
    for (const r of t.results) at(ix.results, r.studentId).push({ t, r });
    if (t.cab && typeof t.cab === 'object') for (const sid of Object.keys(t.cab)) at(ix.quiz, sid).push(t);
  }
  return ix;
}

const of = (map, sid) => map.get(sid) || [];

// A planned lesson dated after today has not ended; one dated before yesterday has (no lesson
// lasts a day); only the ones between are timed.
function notOver(l, ctx, yesterday) {
  if (l.status !== 'planned' || l.date < yesterday) return false;
  return l.date > ctx.today || endMs(l, ctx.tz) > ctx.now;
}

function upcoming(db, s, lessons, ctx) {
  const yesterday = addDays(ctx.today, -1);
  return lessons
    .filter((l) => notOver(l, ctx, yesterday))
    .sort(byStart)
    .slice(0, LESSONS)
    .map((l) => {
      const links = linksFor(db, l, ctx.server);
      const own = !l.gid && subjOf(s, l.subj);
      return {
        id: l.id, start: wallToUtc(l.date, l.time, ctx.tz), when: whenText(l, s, ctx.tz), dur: l.dur || 60,
        group: l.gid ? groupName(db, l.gid) || '' : '', subj: own ? own.name : '', topic: l.note || '', meet: links.video, board: links.board,
      };
    });
}

function history(lessons) {
  return lessons
    .filter((l) => l.status !== 'planned')
    .sort(byStart)
    .slice(-HISTORY)
    .reverse()
    .map((l) => ({ date: l.date, status: stateOf(l), topic: l.note || '', grade: l.grade || '', remark: l.remark || '' }));
}

function tasks(db, homework, today) {
  return homework
    .filter((h) => h.status !== 'checked')
    .sort((a, b) => (a.due < b.due ? -1 : a.due > b.due ? 1 : 0))
    .slice(0, HW)
    .map((h) => {
      const out = { id: h.id, text: cut(h.title, 3000), due: h.due, late: h.status === 'assigned' && h.due < today, sent: h.status === 'submitted', files: pageFiles(h.files) };
      if (h.test && db.tests.some((t) => t.id === h.test)) out.test = h.test;
      return out;
    });
}

function graded(homework) {
  return homework
    .filter((h) => h.status === 'checked')
    .sort((a, b) => (b.checkedAt || 0) - (a.checkedAt || 0))
    .slice(0, GRADED)
    .map((h) => ({ title: cut(hwFirstLine(h), 120), grade: h.grade || '', comment: cut(h.comment || '', 600) }));
}

function results(mine) {
  const out = mine.map(({ t, r }) => ({ title: t.title, score: r.score, total: r.total, date: r.date, at: r.at || 0 }));
  out.sort((a, b) => (a.date !== b.date ? (a.date < b.date ? 1 : -1) : b.at - a.at));
  return out.slice(0, TESTS).map(({ at, ...r }) => r);
}

function notes(list, tz) {
  return list
    .slice()
    .sort((a, b) => b.at - a.at)
    .slice(0, NOTES)
    .map((n) => ({ text: n.text, date: fmtDate(iso(n.at, tz)) }));
}

function chat(msgs) {
  const mine = msgs.filter((m) => m.via !== 'copy');
  return mine.slice(-CHAT).map((m) => {
    const voice = m.voice && m.voice.blob && m.voice.key ? m.voice : null;
    let t = m.text || '';
    if (!t && m.hw) t = '📎 Домашнее задание';
    else if (!t && m.voice && !voice) t = '🎤 Голосовое сообщение';
    const out = { d: m.dir, t, at: m.at };
    if (m.who === 'parent') out.w = 'p';
    if (voice) out.v = { blob: voice.blob, key: voice.key, mime: voice.mime || '', dur: voice.dur || 0 };
    return out;
  });
}

// Tests opened in this student's cabinet, with the student's last result of each.
function quiz(s, tests) {
  const out = [];
  for (const t of tests) {
    if (!t.questions.length) continue;
    const mine = t.results.filter((r) => r.studentId === s.id);
    const last = mine[mine.length - 1];
    out.push({ id: t.id, title: t.title, questions: cabinetQuestions(t), last: last ? { score: last.score, total: last.total, date: last.date } : null });
  }
  return out;
}

// The student's materials not hidden from the cabinet: links, and files with a cloud copy.
function library(s) {
  const out = [];
  for (const m of Array.isArray(s.materials) ? s.materials : []) {
    if (m.hide) continue;
    if (m.kind === 'link' && /^https?:\/\//i.test(m.url || '')) out.push({ title: m.title, url: m.url });
    else if (m.kind === 'file' && m.blob && m.key) out.push({ title: m.title, name: m.title, mime: m.mime || '', size: m.size || 0, blob: m.blob, key: m.key });
  }
  return out;
}

function payBlock(db, s, b, ctx) {
  if (!payCheck(db.teacher.pay).ok) return undefined;
  const p = cleanRequisites(db.teacher.pay);
  const d = qrDefaults(db, s, ctx.today);
  return {
    sum: rub(d.sum), what: b < 0 ? balanceText(b) : '4 урока', to: `${p.name}, ${p.bank}`, purpose: d.purpose,
    qr: ctx.qrPng(payString(p, { sum: d.sum, purpose: d.purpose })), acc: p.acc, bic: p.bic,
  };
}

function packLine(db, s, today) {
  const pn = packNow(db, s, today);
  return pn ? packText(pn) : '';
}

const MONEY = ['pay', 'payments', 'balanceText', 'rate', 'pack'];
const NOT_FOR_PARENTS = ['courses', 'quiz', 'library', 'decks', 'slots', 'gchat'];

// The content of the cabinet `share` (of kind "cab") of student s; ctx.index: studentIndex(db)
// when many cabinets are built at once.
export function cabinetContent(db, s, share, ctx) {
  const ix = ctx.index || studentIndex(db);
  const lessons = of(ix.lessons, s.id);
  const homework = of(ix.homework, s.id);
  const b = balance(db, s);
  const own = linksFor(db, { studentId: s.id }, ctx.server);
  const c = {
    student: s.name,
    first: firstName(s.name),
    subject: [s.subject, s.level].filter(Boolean).join(', '),
    teacher: db.teacher.name || '',
    balance: b,
    balanceText: balanceText(b),
    rate: s.rate ? rub(s.rate) : '',
    lessons: upcoming(db, s, lessons, ctx),
    history: history(lessons),
    hw: tasks(db, homework, ctx.today),
    notes: notes(of(ix.notes, s.id), ctx.tz),
    graded: graded(homework),
    tests: results(of(ix.results, s.id)),
    pack: packLine(db, s, ctx.today),
    payments: of(ix.payments, s.id).slice().sort(newestPaid).slice(0, PAYMENTS).map((p) => ({ date: p.date, amount: p.amount, lessons: p.lessons })),
    chat: chat(of(ix.msgs, s.id)),
    slots: [],
    meet: own.video,
    board: own.board,
    updated: `${fmtDate(iso(ctx.now, ctx.tz))}, ${hm(ctx.now, ctx.tz)}`,
    quiz: quiz(s, of(ix.quiz, s.id)),
    library: library(s),
    decks: decksPayload(db, s),
  };
  const pay = payBlock(db, s, b, ctx);
  if (pay) c.pay = pay;
  if (share.role === 'parent') {
    c.role = 'parent';
    for (const k of NOT_FOR_PARENTS) c[k] = [];
    delete c.achNext;
  } else if (parentCabinet(db, s.id)) {
    c.hideMoney = true;
    for (const k of MONEY) delete c[k];
  }
  return c;
}

// What decides whether a cabinet is sent again: its canonical text without the time of building.
export const cabinetStamp = (content) => stable({ ...content, updated: '' });

// The cabinets to push: shares of kind "cab" whose student exists.
export const liveCabinets = (db) => db.shares.filter((x) => x.kind === 'cab' && stu(db, x.studentId));
