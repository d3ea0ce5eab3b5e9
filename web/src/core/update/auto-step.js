// When the page may install a downloaded version by itself: never during a lesson, never while
// the tutor is at the keyboard, and a failed download is tried again only once in three hours.

import { toMin, addDays } from '../time/dates.js';

export const IDLE_MS = 3 * 60000;
export const COUNTDOWN_S = 15;
// Snoozes, in minutes: "Отложить", any input during the countdown, a failed installation.
export const SNOOZE_MIN = Object.freeze({ postpone: 120, input: 30, failed: 60 });
const AROUND_LESSON_MIN = 15;
const LESSON_WITHOUT_LENGTH_MIN = 60;

// A planned lesson of today or yesterday running now, from 15 minutes before its start to 15
// minutes after its end. clock: the tutor's {date, time}.
export function lessonNow(lessons, clock) {
  const yesterday = addDays(clock.date, -1);
  const now = toMin(clock.time);
  return lessons.some((l) => {
    if (l.status !== 'planned' || (l.date !== clock.date && l.date !== yesterday) || !l.time) return false;
    const start = toMin(l.time) - (l.date === yesterday ? 1440 : 0);
    const end = start + (Number(l.dur) > 0 ? Number(l.dur) : LESSON_WITHOUT_LENGTH_MIN);
    return now >= start - AROUND_LESSON_MIN && now < end + AROUND_LESSON_MIN;
  });
}

// The first minute of each three-hour period of the local clock ("HH:MM").
export const retryMinute = (localTime) => toMin(localTime) % 180 === 0;

// What the automatic step does now: 'download', 'install' (hidden window or idle countdown,
// decided by the caller) or nothing.
// s: {info, auto, localTime, countingDown, now, snoozeUntil, busy}
export function autoAction(s) {
  const { info } = s;
  if (!info || !info.available || !s.auto) return null;
  if (info.state === 'idle' || !info.state || (info.state === 'error' && retryMinute(s.localTime))) return 'download';
  if (info.state !== 'ready' || s.countingDown || s.now < s.snoozeUntil || s.busy) return null;
  return 'install';
}

// The countdown starts only with no dialog open and no input for three minutes.
export const mayCountDown = (dialogOpen, lastInput, now) => !dialogOpen && now - lastInput >= IDLE_MS;
