// What to repeat with a student: the AI's weak topics first, then the exam numbers and topics he
// answers correctly less than 60 % of the time in tests of the last 120 days.

import { addDays } from '../time/dates.js';
import { cut } from '../text/text.js';

const PERIOD_DAYS = 120;
const WEAK_PERCENT = 60;
const MIN_TOTAL = 2;

function tally() {
  const m = new Map();
  return {
    add(key, right, total) {
      const x = m.get(key) || { key, right: 0, total: 0 };
      x.right += right;
      x.total += total;
      m.set(key, x);
    },
    rows() {
      return [...m.values()].filter((x) => x.total > 0)
        .map((x) => ({ ...x, percent: Math.round((x.right / x.total) * 100) }))
        .sort((a, b) => a.percent - b.percent || b.total - a.total);
    },
  };
}

// {topics, nums}: rows {key, right, total, percent}, weakest first. A result is judged question by
// question only when its list of wrong answers is complete (not empty, or the score is full) and
// the test still has as many questions; otherwise it counts as a share of the test's topic.
export function diagOf(db, s, today) {
  const since = addDays(today, -PERIOD_DAYS);
  const topics = tally();
  const nums = tally();
  for (const t of db.tests || []) {
    for (const r of t.results || []) {
      if (r.studentId !== s.id || !(r.date >= since)) continue;
      const wrong = Array.isArray(r.wrong) ? r.wrong : null;
      const qs = Array.isArray(t.questions) ? t.questions : [];
      if (wrong && (wrong.length || r.score === r.total) && qs.length === r.total) {
        for (const q of qs) {
          const right = wrong.includes(cut(String(q.q), 300)) ? 0 : 1;
          const topic = q.topic || t.topic;
          if (topic) topics.add(topic, right, 1);
          if (q.num && t.bank) nums.add(`${t.bank.exam} ${t.bank.subject}: № ${q.num}`, right, 1);
        }
      } else if (t.topic) {
        topics.add(t.topic, Number(r.score) || 0, Number(r.total) || 0);
      }
    }
  }
  return { topics: topics.rows(), nums: nums.rows() };
}

// Up to three topics to repeat.
export function repeatHint(db, s, today) {
  const out = [];
  const put = (key) => {
    if (key && !out.includes(key)) out.push(key);
  };
  for (const w of (s.weak && s.weak.items) || []) put(w.topic);
  if (out.length < 3) {
    const d = diagOf(db, s, today);
    for (const r of [...d.nums, ...d.topics]) if (r.percent < WEAK_PERCENT && r.total >= MIN_TOTAL) put(r.key);
  }
  return out.slice(0, 3);
}
