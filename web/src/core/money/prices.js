// What a student's lesson costs: the main price on a date and the extra prices (tariffs and
// extra subjects) a lesson may name.

import { toNum } from '../document/formats.js';

const byId = (list, id) => (Array.isArray(list) && id ? list.find((x) => x && x.id === id) : undefined);

export const tariffOf = (s, id) => byId(s && s.tariffs, id);
export const subjOf = (s, id) => byId(s && s.subjects, id);

// The lesson's tariff, else its extra subject; group lessons use neither.
export function lessonEntry(s, lesson) {
  if (lesson.gid) return undefined;
  return tariffOf(s, lesson.tariff) || subjOf(s, lesson.subj);
}

// The price of an extra entry, or 0 when it has none (a subject whose price was left empty).
export function entryPrice(entry) {
  const p = entry ? toNum(entry.price) : NaN;
  return Number.isFinite(p) && p > 0 ? p : 0;
}

// The price a choice of tariff or subject shows: its own, or the main price, at which a lesson with
// an entry without a price is charged.
export const entryShown = (s, entry) => entryPrice(entry) || s.rate || 0;

// The price of one lesson of the main subject on a date: the change in force then, so that a new
// price never rewrites past income.
export function rateAt(s, date) {
  const rate = s.rate || 0;
  const changes = Array.isArray(s.rates) ? [...s.rates].sort((a, b) => (a.from < b.from ? -1 : a.from > b.from ? 1 : 0)) : [];
  if (!changes.length) return rate;
  let k = -1;
  for (let i = 0; i < changes.length; i++) if (changes[i].from <= date) k = i;
  // before every change: the price the first one replaced; a change written without it (an older
  // version, another device) gives no price before it, and its own price is the best reading
  if (k < 0) return changes[0].prev || changes[0].rate || 0;
  // the tutor may have corrected the current price by hand since the last change was applied
  if (k === changes.length - 1 && changes[k].ok) return rate;
  return changes[k].rate || 0;
}
