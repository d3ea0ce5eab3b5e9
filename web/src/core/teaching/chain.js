// The conduct-lesson chain's rules: what the dialog starts with, the values per participant that
// follow every choice, and the one change the final button makes.

import { balance } from '../money/balance.js';
import { addDays } from '../time/dates.js';
import { logEvent } from '../views/feed.js';
import { newHomework } from './homework.js';
import { uid } from '../document/ids.js';
import { grp, stu } from '../document/lookups.js';
import { slotOf } from './slots.js';
import { addGroupSlot } from './series.js';
import { addVocab, vocabPairs } from './vocab.js';
import { chainDoneMessage, chainFeedText, filesInReport, lessonReport, topicFromPlan } from './chain-texts.js';

const when = (l) => `${l.date} ${l.time}`;
const byWhen = (a, b) => (when(a) < when(b) ? -1 : when(a) > when(b) ? 1 : 0);

// The attendance a record stands at: 'done', 'missed' (excused) or 'noshow'; planned is 'done'.
export function attOf(l) {
  if (l.status === 'missed') return l.noshow ? 'noshow' : 'missed';
  return 'done';
}

// What was said of a lesson before the chain opens (a spoken or typed mark), laid over the choices
// it opens with: only what was said.
export function presetChoices(choices, lessonId, { status, topic, grade, remark, hw }) {
  if (status) choices.att[lessonId] = status;
  if (topic) choices.topic = topic;
  if (grade) choices.grade = grade;
  if (remark) choices.remark = remark;
  if (hw) {
    choices.hwOn = true;
    choices.hwText = hw;
  }
}

// What the dialog opens with. lesson: a record (of a group: its whole slot is taken).
// bot(s): the student gets messages through the bot.
export function chainOpen(db, lesson, today, bot = () => false) {
  const group = lesson.gid ? grp(db, lesson.gid) || null : null;
  const records = group
    ? slotOf(db, lesson).slice().sort((a, b) => stu(db, a.studentId).name.localeCompare(stu(db, b.studentId).name, 'ru'))
    : [lesson];
  const inSlot = new Set(records.map((r) => r.id));
  const mine = (l) => !inSlot.has(l.id) && (group ? l.gid === lesson.gid : !l.gid && l.studentId === lesson.studentId);
  const prev = db.lessons.filter((l) => mine(l) && when(l) < when(lesson) && String(l.note || '').trim()).sort(byWhen).pop();
  const later = db.lessons.filter((l) => mine(l) && l.status === 'planned' && when(l) > when(lesson));
  // The homework is due at the student's next lesson of any kind; a group's, at its next slot.
  const nextOnes = group
    ? later
    : db.lessons.filter((l) => l.studentId === lesson.studentId && !inSlot.has(l.id) && l.status === 'planned' && when(l) > when(lesson));
  const nextOne = nextOnes.sort(byWhen)[0];
  const due = nextOne ? nextOne.date : addDays(lesson.date, 3);

  let nextDate = addDays(lesson.date, 7);
  while (nextDate < today) nextDate = addDays(nextDate, 7);

  const students = records.map((r) => stu(db, r.studentId));
  const s0 = students[0];
  const after = db.teacher.after || {};
  const reachable = students.some(bot) || (!group && Boolean(String(s0.parent || '').trim() || String(s0.phone || '').trim()));
  return {
    lessonId: lesson.id,
    date: lesson.date,
    time: lesson.time,
    dur: lesson.dur || 60,
    group,
    records,
    prevTopic: prev ? prev.note.trim() : '',
    showNext: later.length === 0,
    reachable,
    choices: {
      att: Object.fromEntries(records.map((r) => [r.id, r.status === 'planned' ? 'done' : attOf(r)])),
      topic: lesson.note || topicFromPlan(lesson.plan),
      grade: lesson.grade || '',
      remark: lesson.remark || '',
      words: group ? '' : lesson.vocab || '',
      hwOn: after.hw !== false,
      hwText: '',
      due,
      repOn: after.rep !== false && reachable,
      report: null, // the text as the tutor typed it; null while it follows the choices
      nextOn: after.next !== false,
      nextDate,
      nextTime: lesson.time,
      payOn: true,
    },
  };
}

// Balances are taken after all of the slot's marks at once: siblings sharing one account in the
// same slot each see the account after both lessons.
function afterMarks(db, att) {
  const lessons = db.lessons.map((l) => {
    const a = att[l.id];
    return a ? { ...l, status: a === 'done' ? 'done' : 'missed', noshow: a === 'noshow' } : l;
  });
  return { ...db, lessons };
}

// Per record: {l, s, att, now, after, low, hw, pay}, and whether the payment step shows.
export function chainRows(db, model, ch) {
  const marked = afterMarks(db, ch.att);
  const rows = model.records.map((l) => {
    const s = stu(db, l.studentId);
    const att = ch.att[l.id];
    const after = balance(marked, s);
    return { l, s, att, now: balance(db, s), after, low: att !== 'missed' && after <= 0 };
  });
  const payShown = rows.some((r) => r.low);
  const text = String(ch.hwText || '').trim();
  for (const r of rows) {
    r.hw = ch.hwOn && r.att === 'done' && text ? text : '';
    r.pay = payShown && ch.payOn && r.low;
  }
  return { rows, payShown };
}

// ctx: {teacherName, qr, bot(s)}
export function rowReport(model, ch, r, ctx, hw = r.hw) {
  const v = { att: r.att, date: model.date, topic: ch.topic.trim(), grade: ch.grade, remark: ch.remark.trim(), hw, due: ch.due, pay: r.pay, after: r.after };
  return lessonReport(r.s, v, { teacherName: ctx.teacherName, qr: ctx.qr, bot: ctx.bot(r.s) });
}

// The report on screen: the first participant marked present, else the first record.
export function shownReport(model, ch, rows, ctx) {
  if (!model.group && ch.report !== null) return ch.report;
  const r = rows.find((x) => x.att === 'done') || rows[0];
  return rowReport(model, ch, r, ctx);
}

function bookNext(db, model, ch, env) {
  if (!model.showNext || !ch.nextOn || !ch.nextDate || !ch.nextTime) return null;
  if (model.group) {
    addGroupSlot(db, model.group, ch.nextDate, ch.nextTime, model.dur, env);
  } else {
    const s = stu(db, model.records[0].studentId);
    db.lessons.push({ id: uid(env.now, env.random), studentId: s.id, date: ch.nextDate, time: ch.nextTime, dur: model.dur, status: 'planned', noshow: false, note: '', charge: s.billing === 'hour' ? model.dur / 60 : 1 });
  }
  return { date: ch.nextDate, time: ch.nextTime };
}

// The final button, inside one change of the journal. files: the attachments already stored
// ({id, name, mime, size, rel}). ctx as for rowReport; env = {now, random, today}.
// Gives {message, bot: [{s, text, files}], manual: [{s, text}]}.
export function chainApply(db, model, ch, files, ctx, env) {
  const { rows } = chainRows(db, model, ch);
  const topic = ch.topic.trim();
  const single = !model.group;

  if (single && String(ch.words || '').trim()) {
    const { l, s } = rows[0];
    const n = addVocab(db, s, vocabPairs(ch.words), env);
    delete l.vocab;
    if (n) logEvent(db, 'lesson', `${s.name}: в словарик добавлено слов — ${n}`, s.id, env);
  }

  const names = files.map((f) => f.name);
  const typed = String(ch.hwText || '').trim();
  const task = ch.hwOn ? typed || names.join(', ') : '';
  const filesOnly = !typed && names.length > 0;
  let hwAdded = 0;
  const bot = [];
  const manual = [];
  for (const r of rows) {
    const { l, s } = r;
    l.status = r.att === 'done' ? 'done' : 'missed';
    l.noshow = r.att === 'noshow';
    l.note = topic;
    if (ch.grade) l.grade = ch.grade;
    else delete l.grade;
    if (ch.remark.trim()) l.remark = ch.remark.trim();
    else delete l.remark;

    const hw = r.att === 'done' ? task : '';
    if (hw) {
      const copies = files.map((f) => ({ ...f, id: uid(env.now, env.random) }));
      const made = newHomework({ studentId: s.id, text: hw, due: ch.due, files: copies, lesson: l.id }, env);
      db.homework.push(made.hw);
      hwAdded++;
    }

    if ((ch.repOn && r.att !== 'missed') || r.pay) {
      const toBot = ctx.bot(s);
      let text = single && ch.report !== null ? ch.report : rowReport(model, ch, r, ctx, hw);
      if (filesOnly) text = filesInReport(text, names, toBot);
      if (toBot) bot.push({ s, text, files: hw ? files : [] });
      else manual.push({ s, text });
    }
  }

  const next = bookNext(db, model, ch, env);
  const prevAfter = db.teacher.after || {};
  // A report step that started off only because nobody could be reached says nothing of the
  // tutor's wish: the remembered tick stays, as "next" does when its step is not shown.
  db.teacher.after = {
    hw: ch.hwOn,
    rep: model.reachable ? ch.repOn : prevAfter.rep !== false,
    next: model.showNext ? ch.nextOn : prevAfter.next !== false,
  };

  const present = rows.filter((r) => r.att === 'done').length;
  const s0 = rows[0].s;
  logEvent(db, 'lesson', chainFeedText({ group: model.group && model.group.name, present, n: rows.length, name: s0.name, topic }), single ? s0.id : '', env);

  const message = chainDoneMessage({ group: model.group ? model.group.name : '', present, n: rows.length, att: rows[0].att, hw: hwAdded > 0, next, bot: bot.length > 0 }, env.today);
  return { message, bot, manual };
}
