// The journal's history on this device: which records exist and which ones retention removes.
// Kinds: "day" (one a day), "manual" (saved by hand), "before" (the journal just before it was
// replaced: a return to a copy, a restore, a wipe, a new journal).

export const HIST_KEEP = 30;
// Manual and "before" records are kept apart, so a run of returns never pushes out copies saved
// by hand.
export const KEEP = { day: HIST_KEEP, manual: 5, before: 5 };

const PREFIX = { day: 'day:', manual: 'man:', before: 'before:' };

// A day record is named by the page's day; the others by their moment.
export function histId(kind, today, now) {
  return PREFIX[kind] + (kind === 'day' ? today : String(now));
}

export function histCounts(db) {
  return {
    students: db.students.filter((s) => !s.archived).length,
    lessons: db.lessons.length,
    payments: db.payments.length,
    homework: db.homework.length,
  };
}

// The record without the journal text. `why` tells a "before" record's occasion.
export function histMeta(id, kind, at, db, size, why) {
  const meta = { id, at, kind, size, counts: histCounts(db) };
  if (why) meta.why = why;
  return meta;
}

export function newestFirst(records) {
  return [...records].sort((a, b) => b.at - a.at || (a.id < b.id ? 1 : -1));
}

// Identifiers of the records beyond the newest KEEP of their kind.
export function histExpired(records) {
  const seen = { day: 0, manual: 0, before: 0 };
  const out = [];
  for (const r of newestFirst(records)) {
    const kind = r.kind in KEEP ? r.kind : 'before';
    if (++seen[kind] > KEEP[kind]) out.push(r.id);
  }
  return out;
}
