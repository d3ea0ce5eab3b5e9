// Weak topics: which exam numbers and topics a student loses in the tests and card self-checks of
// the last 120 days, and a variant made of the weak numbers.

import { bankAll, pickTasks, variantTest } from './bank.js';
import { addDays, dayOfMs, fmtDate } from '../time/dates.js';
import { cut } from '../text/text.js';
import { firstName } from '../text/words.js';

const PERIOD_DAYS = 120;

// Right answers and totals by key; each key's counter is made once and then only added to.
function tally() {
  const m = new Map();
  const counter = (key) => {
    let x = m.get(key);
    if (!x) m.set(key, (x = { key, right: 0, total: 0 }));
    return x;
  };
  return {
    counter,
    add(key, right, total) {
      const x = counter(key);
      x.right += right;
      x.total += total;
    },
    rows() {
      return [...m.values()].filter((x) => x.total > 0)
        .map((x) => ({ ...x, percent: Math.round((x.right / x.total) * 100) }))
        .sort((a, b) => a.percent - b.percent || b.total - a.total);
    },
  };
}

const numKey = (exam, subject, num) => `${exam} ${subject}: № ${num}`;

// {exam, subject, num} of a number row's key, or null.
export function parseNumKey(key) {
  const m = /^(\S+) (.+): № (\d+)$/.exec(key);
  return m ? { exam: m[1], subject: m[2], num: Number(m[3]) } : null;
}

// {topics, nums}: rows {key, right, total, percent}, weakest first. A result is judged question by
// question only when its list of wrong answers is complete (not empty, or the score is full) and
// the test still has as many questions; otherwise it counts as a share of the test's topic.
// Wrong answers are known by their question's text, so two questions with the same text in one
// test are judged together. A card self-check counts under "Карточки: {deck}"; its moment is
// placed on the calendar by UTC, which moves the 120-day edge by a few hours at most.
export function diagOf(db, s, today) {
  const since = addDays(today, -PERIOD_DAYS);
  const topics = tally();
  const nums = tally();
  const numsOf = new Map(); // "{exam} {subject}" → number → its counter, so that keys are made once
  const numCounters = (bank) => {
    const prefix = `${bank.exam} ${bank.subject}`;
    let inner = numsOf.get(prefix);
    if (!inner) numsOf.set(prefix, (inner = new Map()));
    return (num) => {
      let c = inner.get(num);
      if (!c) inner.set(num, (c = nums.counter(numKey(bank.exam, bank.subject, num))));
      return c;
    };
  };
  for (const t of db.tests || []) {
    let counters = null; // per question: its topic's and its number's counters, made once per test
    for (const r of t.results || []) {
      if (r.studentId !== s.id || !(r.date >= since)) continue;
      const wrong = Array.isArray(r.wrong) ? r.wrong : null;
      const qs = Array.isArray(t.questions) ? t.questions : [];
      if (wrong && (wrong.length || r.score === r.total) && qs.length === r.total) {
        const missed = new Set(wrong);
        if (!counters) {
          const numOf = t.bank ? numCounters(t.bank) : null;
          counters = qs.map((q) => {
            const topic = q.topic || t.topic;
            return [topic ? topics.counter(topic) : null, q.num && numOf ? numOf(q.num) : null];
          });
        }
        for (let i = 0; i < qs.length; i++) {
          const right = missed.has(cut(String(qs[i].q), 300)) ? 0 : 1;
          for (const c of counters[i]) {
            if (!c) continue;
            c.right += right;
            c.total += 1;
          }
        }
      } else if (t.topic) {
        topics.add(t.topic, Number(r.score) || 0, Number(r.total) || 0);
      }
    }
  }
  for (const d of db.decks || []) {
    const p = d.progress && Object.prototype.hasOwnProperty.call(d.progress, s.id) ? d.progress[s.id] : null;
    const c = p && p.test;
    if (!c || !(Number(c.total) > 0) || !Number.isFinite(c.at) || dayOfMs(c.at) < since) continue;
    topics.add(`Карточки: ${d.title}`, Number(c.score) || 0, Number(c.total));
  }
  return { topics: topics.rows(), nums: nums.rows() };
}

// Green from 75 %, amber from 50 %, red below.
export const diagTone = (percent) => (percent >= 75 ? 'green' : percent >= 50 ? 'amber' : 'red');

export const WEAK_BELOW = 75;
const WEAK_MAX = 8;
const PER_NUM = 2;
export const NOTHING_IN_BANK = 'В банке нет заданий этих номеров';

// The numbers below 75 %, at most 8 in row order, of the exam and subject of the weakest one.
export function weakNums(diag) {
  const weak = diag.nums.filter((r) => r.percent < WEAK_BELOW).slice(0, WEAK_MAX).map((r) => parseNumKey(r.key)).filter(Boolean);
  if (!weak.length) return [];
  const [{ exam, subject }] = weak;
  return weak.filter((w) => w.exam === exam && w.subject === subject);
}

// The test "Вариант по слабым номерам", opened to the student at once: {test} or {error}.
// Up to two random tasks of each weak number. env = {today, now, random}.
export function weakVariant(db, s, env) {
  const nums = weakNums(diagOf(db, s, env.today));
  if (!nums.length) return { error: NOTHING_IN_BANK };
  const { exam, subject } = nums[0];
  const all = bankAll(db).filter((t) => t.exam === exam && t.subject === subject);
  const tasks = pickTasks(nums.map((w) => ({ tasks: all.filter((t) => t.num === w.num), n: PER_NUM })), env.random);
  if (!tasks.length) return { error: NOTHING_IN_BANK };
  const test = variantTest({ exam, subject, tasks, title: `${exam}, слабые номера: ${firstName(s.name)}, ${fmtDate(env.today)}` }, env);
  test.cab = { [s.id]: env.now };
  test.instant = true;
  return { test };
}
