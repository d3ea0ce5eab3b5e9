// What to repeat with a student: the AI's weak topics first, then the exam numbers and topics he
// answers correctly less than 60 % of the time in the tests and card checks of the last 120 days.

import { diagOf } from '../teaching/diagnosis.js';

const WEAK_PERCENT = 60;
const MIN_TOTAL = 2;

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
