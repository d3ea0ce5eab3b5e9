// Lesson mode: the clock and the bar over the time of a lesson, the plan as ticks, and the fields
// the tutor fills in while teaching.

import { pad } from '../time/dates.js';
import { cut } from '../text/text.js';

const SOON_MS = 5 * 60000;

// "07:05": minutes (two digits at least) and seconds of a span.
export function mmss(ms) {
  const s = Math.floor(Math.max(0, ms) / 1000);
  return `${pad(Math.floor(s / 60))}:${pad(s % 60)}`;
}

// {time, note, share (0…1), mark ('', 'soon', 'over')} at now; moments in milliseconds.
export function liveClock(start, end, now) {
  if (now < start) return { time: `−${mmss(start - now)}`, note: 'до начала', share: 0, mark: '' };
  const time = mmss(now - start);
  if (now < end) {
    return { time, note: `осталось ${mmss(end - now)}`, share: (now - start) / (end - start), mark: end - now <= SOON_MS ? 'soon' : '' };
  }
  return { time, note: `время вышло ${mmss(now - end)} назад`, share: 1, mark: 'over' };
}

// The plan's lines as ticks, blank lines left out and leading numbering ("1.", "2)") removed.
export function planLines(plan) {
  return String(plan || '').split('\n').map((x) => x.replace(/^\s*\d+\s*[.)]\s*/, '').trim()).filter(Boolean);
}

// The fields of the right column: name in the dialog → [field of the lesson, limit, removed when empty].
export const LIVE_FIELDS = Object.freeze({
  note: ['note', 300, false],
  lnote: ['lnote', 4000, true],
  remark: ['remark', 1000, true],
  vocab: ['vocab', 4000, true],
});

// Writes typed values into the lesson: cut to their limits; empty private notes, remark and words go.
export function writeLive(l, values) {
  for (const [name, v] of Object.entries(values)) {
    const field = LIVE_FIELDS[name];
    if (!field) continue;
    const [key, max, drop] = field;
    const text = cut(String(v), max);
    if (drop && !text.trim()) delete l[key];
    else l[key] = text;
  }
}

// The list of ticked line numbers after a tick changes.
export function toggleTick(ticks, i, on) {
  const set = new Set(Array.isArray(ticks) ? ticks : []);
  if (on) set.add(i);
  else set.delete(i);
  return [...set].sort((a, b) => a - b);
}
