// Calendar texts → the timed starts in a window. ical.js reads the text and walks the recurrence
// (RRULE with BYDAY ordinals, WKST, BYSETPOS, COUNT, UNTIL; RDATE; EXDATE); here each wall time
// becomes a moment — a TZID the zone database knows (or a Windows name) through our zone
// functions, else the file's own VTIMEZONE, else the calendar's X-WR-TIMEZONE, else the device's
// time — and moved and cancelled occurrences are matched to their series by that moment, which
// holds even when an override names its time in another zone than the series.

import ICAL from 'ical.js';
import { knownZone, wallMoment } from './ics-zones.js';

export const TITLE_MAX = 120;
export const BROKEN = 'календарь повреждён';
const HOUR = 3600000;
const SUB_DAILY = new Set(['SECONDLY', 'MINUTELY', 'HOURLY']);
// Occurrences walked per series before the window is reached: a daily series begun a century ago.
const STEPS_MAX = 40000;

const dayKey = (t) => `${t.year}-${t.month}-${t.day}`;

// ctx: {xwr: the calendar's zone, device: the device's zone or ""}.
function moment(time, prop, ctx) {
  if (time.zone === ICAL.Timezone.utcTimezone) return time.toUnixTime() * 1000;
  const own = knownZone(prop && prop.getParameter('tzid'));
  if (own) return wallMoment(time, own);
  if (time.zone && time.zone !== ICAL.Timezone.localTimezone && time.zone.tzid) return time.toUnixTime() * 1000;
  const zone = knownZone(ctx.xwr) || knownZone(ctx.device);
  if (zone) return wallMoment(time, zone);
  return new Date(time.year, time.month - 1, time.day, time.hour, time.minute).getTime();
}

const title = (c) => {
  const s = c.getFirstPropertyValue('summary');
  return typeof s === 'string' ? s.replace(/\s+/g, ' ').trim().slice(0, TITLE_MAX).trim() : '';
};

// An event as the expansion needs it, or null for one without a start or a title, or an all-day one.
function readEvent(c, ctx) {
  const startProp = c.getFirstProperty('dtstart');
  const name = title(c);
  if (!startProp || !name) return null;
  const dt = startProp.getFirstValue();
  if (!dt || typeof dt.isDate !== 'boolean' || dt.isDate) return null;
  const start = moment(dt, startProp, ctx);
  const endProp = c.getFirstProperty('dtend');
  const end = endProp ? moment(endProp.getFirstValue(), endProp, ctx) : NaN;
  const dur = c.getFirstPropertyValue('duration');
  let len = HOUR;
  if (end > start) len = end - start;
  else if (dur && dur.toSeconds() > 0) len = dur.toSeconds() * 1000;
  const ridProp = c.getFirstProperty('recurrence-id');
  const rrule = c.getFirstPropertyValue('rrule');
  return {
    comp: c,
    ctx,
    title: name,
    start,
    startProp,
    len,
    uid: String(c.getFirstPropertyValue('uid') || ''),
    rid: ridProp ? moment(ridProp.getFirstValue(), ridProp, ctx) : null,
    rr: rrule || null,
    cancel: String(c.getFirstPropertyValue('status') || '').toUpperCase() === 'CANCELLED',
  };
}

// The excluded starts of a series: moments of date-times, and days of dates.
function excluded(ev, ctx) {
  const at = new Set();
  const days = new Set();
  for (const p of ev.comp.getAllProperties('exdate')) {
    for (const t of p.getValues()) {
      if (t.isDate) days.add(dayKey(t));
      else at.add(moment(t, p, ctx));
    }
  }
  return { at, days };
}

// The starts of a series from ical.js's walk, up to `to`; an occurrence counts as its series'
// start day for a date EXDATE.
function seriesStarts(ev, to, ctx, log) {
  const out = [];
  if (ev.rr && SUB_DAILY.has(ev.rr.freq)) return [ev.start];
  // ical.js 2.2 puts BYWEEKNO occurrences in the wrong weeks (checked against python-dateutil);
  // calendar services do not write such rules, so only the first start is taken.
  if (ev.rr && ev.rr.parts && ev.rr.parts.BYWEEKNO) {
    log.push(`${ev.uid}: BYWEEKNO not expanded`);
    return [ev.start];
  }
  const ex = excluded(ev, ctx);
  let it;
  try {
    it = new ICAL.Event(ev.comp).iterator();
  } catch (e) {
    log.push(`${ev.uid}: ${(e && e.message) || e}`);
    return [ev.start];
  }
  for (let steps = 0; ; steps++) {
    if (steps === STEPS_MAX) {
      log.push(`${ev.uid}: over ${STEPS_MAX} occurrences before the end of the window, skipped`);
      return [];
    }
    let t;
    try {
      t = it.next();
    } catch (e) {
      log.push(`${ev.uid}: ${(e && e.message) || e}`);
      break;
    }
    if (!t) break;
    const m = moment(t, ev.startProp, ctx);
    if (m >= to) break;
    if (ex.at.has(m) || ex.days.has(dayKey(t))) continue;
    out.push(m);
  }
  return out;
}

// The calendars of one text, as ical.js reads it; throws on a broken text.
function calendarsOf(text) {
  const root = ICAL.parse(text);
  const list = Array.isArray(root[0]) ? root : [root];
  return list.map((j) => new ICAL.Component(j)).filter((c) => c.name === 'vcalendar');
}

// texts → {events: how many timed events were read, instances: [{title, start, len, rec}] starting
// in [from, to) by start, log: English notes for the log} or {error, log} when a text is no
// calendar at all. device: the device's zone ("" when unknown).
export function icsInstances(texts, from, to, { device = '' } = {}) {
  const log = [];
  const events = [];
  for (const text of texts) {
    let cals;
    try {
      cals = calendarsOf(text);
    } catch (e) {
      log.push(String((e && e.message) || e));
      return { error: BROKEN, log };
    }
    for (const cal of cals) {
      const ctx = { xwr: cal.getFirstPropertyValue('x-wr-timezone'), device };
      for (const c of cal.getAllSubcomponents('vevent')) {
        try {
          const ev = readEvent(c, ctx);
          if (ev) events.push(ev);
        } catch (e) {
          log.push(`event skipped: ${(e && e.message) || e}`);
        }
      }
    }
  }
  const moved = new Set();
  for (const ev of events) if (ev.rid !== null && ev.uid) moved.add(`${ev.uid}\n${ev.rid}`);
  const instances = [];
  let count = 0;
  for (const ev of events) {
    if (ev.rid === null && ev.cancel) continue;
    if (ev.rid !== null) {
      if (ev.cancel) continue;
      count++;
      if (ev.start >= from && ev.start < to) instances.push({ title: ev.title, start: ev.start, len: ev.len, rec: true });
      continue;
    }
    count++;
    const repeats = Boolean(ev.rr) || ev.comp.hasProperty('rdate');
    const starts = repeats ? seriesStarts(ev, to, ev.ctx, log) : [ev.start];
    for (const m of starts) {
      if (m < from || m >= to) continue;
      if (repeats && moved.has(`${ev.uid}\n${m}`)) continue;
      instances.push({ title: ev.title, start: m, len: ev.len, rec: repeats });
    }
  }
  instances.sort((a, b) => a.start - b.start);
  return { events: count, instances, log };
}
