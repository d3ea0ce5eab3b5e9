// Wrong PINs and recovery codes share one counter, kept on the device so that a reload does not
// start it afresh. Every fifth wrong entry refuses further attempts for a while, longer each time
// until a right entry: 30 seconds, then 1, 2, 5, 10 and at most 15 minutes.

import { word } from '../text/words.js';

export const TRIES = 5;
export const WAITS_S = [30, 60, 120, 300, 600, 900];
export const FRESH = Object.freeze({ fails: 0, level: 0, until: 0 });

const count = (n, max) => (Number.isInteger(n) && n >= 0 ? Math.min(n, max) : 0);

// From device storage; a value that does not read is no state at all.
export function readAttempts(text) {
  let v = null;
  try {
    v = JSON.parse(text);
  } catch {
    // nothing kept, or not by this page
  }
  if (!v || typeof v !== 'object') return FRESH;
  return { fails: count(v.fails, TRIES), level: count(v.level, WAITS_S.length), until: Number.isFinite(v.until) ? v.until : 0 };
}

const waitOf = (level) => WAITS_S[Math.min(Math.max(level - 1, 0), WAITS_S.length - 1)] * 1000;

// Milliseconds until the next attempt is allowed, 0 when it is. A clock set back cannot make the
// wait longer than the refusal was.
export function refusedMs(st, now) {
  if (!st.level || st.until <= now) return 0;
  return Math.min(st.until - now, waitOf(st.level));
}

// Counted before the check, so closing the page during the check still counts it.
export const begun = (st) => ({ ...st, fails: st.fails + 1 });

// A wrong entry (already counted by begun): -> {state, waitS} with waitS 0 while attempts remain.
export function wrong(st, now) {
  if (st.fails < TRIES) return { state: st, waitS: 0 };
  const waitS = WAITS_S[Math.min(st.level, WAITS_S.length - 1)];
  return { state: { fails: 0, level: Math.min(st.level + 1, WAITS_S.length), until: now + waitS * 1000 }, waitS };
}

// "30 секунд", "1 минуту", "5 минут": after "через".
export function waitText(s) {
  if (s < 60) return `${s} ${word(s, 'секунду', 'секунды', 'секунд')}`;
  const m = Math.round(s / 60);
  return `${m} ${word(m, 'минуту', 'минуты', 'минут')}`;
}
