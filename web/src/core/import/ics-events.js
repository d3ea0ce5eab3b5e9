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
const DAY = 24 * HOUR;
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

// The wall time read as UTC: within a day of the moment whatever the zone, so it tells cheaply
// whether the exact (and costly) conversion is needed at all.
const wallOf = (t) => Date.UTC(t.year, t.month - 1, t.day, t.hour, t.minute);
const FAR = 'far'; // a moment far from the window, never compared exactly

// An event as the expansion needs it, or null for one without a start or a title, or an all-day
// one. near(t): whether a wall time may fall in the window.
function readEvent(c, ctx, near) {
  const startProp = c.getFirstProperty('dtstart');
  const name = title(c);
  if (!startProp || !name) return null;
  const dt = startProp.getFirstValue();
  if (!dt || typeof dt.isDate !== 'boolean' || dt.isDate) return null;
  const rr = c.getFirstPropertyValue('rrule') || null;
  const repeats = Boolean(rr) || c.hasProperty('rdate');
  const ridProp = c.getFirstProperty('recurrence-id');
  const rid = ridProp ? ridProp.getFirstValue() : null;
  const ev = {
    comp: c,
    ctx,
    title: name,
    startProp,
    repeats,
    uid: String(c.getFirstPropertyValue('uid') || ''),
    rid: rid ? (near(rid) ? moment(rid, ridProp, ctx) : FAR) : null,
    rr,
    cancel: String(c.getFirstPropertyValue('status') || '').toUpperCase() === 'CANCELLED',
    start: near(dt) ? moment(dt, startProp, ctx) : FAR,
    len: HOUR,
  };
  if (ev.start === FAR && !repeats) return ev;
  // Start and end named the same way differ by their wall times (a lesson's length on the clock);
  // named differently, by their moments.
  const endProp = c.getFirstProperty('dtend');
  const endTime = endProp && endProp.getFirstValue();
  let len = NaN;
  if (endTime && !endTime.isDate) {
    const same = endTime.zone === dt.zone && endProp.getParameter('tzid') === startProp.getParameter('tzid');
    len = same ? wallOf(endTime) - wallOf(dt) : moment(endTime, endProp, ctx) - moment(dt, startProp, ctx);
  }
  const dur = c.getFirstPropertyValue('duration');
  if (len > 0) ev.len = len;
  else if (dur && dur.toSeconds() > 0) ev.len = dur.toSeconds() * 1000;
  return ev;
}

// The excluded starts of a series: moments of date-times, and days of dates.
function excluded(ev, ctx, near) {
  const at = new Set();
  const days = new Set();
  for (const p of ev.comp.getAllProperties('exdate')) {
    for (const t of p.getValues()) {
      if (t.isDate) days.add(dayKey(t));
      else if (near(t)) at.add(moment(t, p, ctx));
    }
  }
  return { at, days };
}

const gcd = (a, b) => (b ? gcd(b, a % b) : a);
const lcm = (a, b) => (a / gcd(a, b)) * b;

// A later start for the walk of a rule without COUNT: the first start moved on by whole periods
// of the rule (days, weeks, months or years times INTERVAL), to about two periods before the
// window. The occurrences from there on are the rule's own (its weeks, months and years keep
// their places, the weekday, day and month taken from the start stay), and the moved start itself
// lies before the window, so a start that is no occurrence adds nothing. ical.js walks every
// occurrence from the first start, about 13 µs each: a twice-weekly lesson kept for five years
// would cost a few milliseconds per series, a whole export seconds.
function fastForward(start, rule, from) {
  if (rule.count || start.isDate) return start;
  const every = Math.max(1, rule.interval || 1);
  const target = new Date(from);
  const ty = target.getUTCFullYear();
  const tm = target.getUTCMonth() + 1;
  const startDay = Date.UTC(start.year, start.month - 1, start.day);
  const days = Math.floor((Date.UTC(ty, tm - 1, target.getUTCDate()) - startDay) / DAY);
  const at = (y, m, d) => new ICAL.Time({ year: y, month: m, day: d, hour: start.hour, minute: start.minute, second: start.second, isDate: false }, start.zone);
  const byDays = (period) => {
    const k = Math.floor(days / period) - 2;
    if (k <= 0) return start;
    const d = new Date(startDay + k * period * DAY);
    return at(d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate());
  };
  if (rule.freq === 'DAILY') return byDays(every);
  if (rule.freq === 'WEEKLY') return byDays(7 * every);
  if (rule.freq === 'MONTHLY') {
    // a 29th, 30th or 31st exists in every month only a year apart
    const step = start.day > 28 ? lcm(every, 12) : every;
    const k = Math.floor(((ty - start.year) * 12 + tm - start.month) / step) - 2;
    if (k <= 0) return start;
    const m = start.month - 1 + k * step;
    return at(start.year + Math.floor(m / 12), (m % 12) + 1, start.day);
  }
  if (rule.freq === 'YEARLY' && !(start.month === 2 && start.day === 29)) {
    const k = Math.floor((ty - start.year) / every) - 2;
    return k <= 0 ? start : at(start.year + k * every, start.month, start.day);
  }
  return start;
}

// The starts of a series from ical.js's walk, up to `to`; an occurrence counts as its series'
// start day for a date EXDATE.
function seriesStarts(ev, from, to, near, log) {
  const ctx = ev.ctx;
  const out = [];
  if (ev.rr && SUB_DAILY.has(ev.rr.freq)) return [ev.start];
  // ical.js 2.2 puts BYWEEKNO occurrences in the wrong weeks (checked against python-dateutil);
  // calendar services do not write such rules, so only the first start is taken.
  if (ev.rr && ev.rr.parts && ev.rr.parts.BYWEEKNO) {
    log.push(`${ev.uid}: BYWEEKNO not expanded`);
    return [ev.start];
  }
  const ex = excluded(ev, ctx, near);
  let it;
  try {
    const first = ev.startProp.getFirstValue();
    const rules = ev.comp.getAllProperties('rrule');
    const dtstart = rules.length === 1 ? fastForward(first, ev.rr, from) : first;
    it = new ICAL.RecurExpansion({ component: ev.comp, dtstart });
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
    const wall = wallOf(t);
    if (wall < from - DAY) continue;
    if (wall >= to + DAY) break;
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
  const near = (t) => {
    const w = wallOf(t);
    return w >= from - DAY && w < to + DAY;
  };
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
          const ev = readEvent(c, ctx, near);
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
    const starts = ev.repeats ? seriesStarts(ev, from, to, near, log) : [ev.start];
    for (const m of starts) {
      if (!(m >= from && m < to)) continue;
      if (ev.repeats && moved.has(`${ev.uid}\n${m}`)) continue;
      instances.push({ title: ev.title, start: m, len: ev.len, rec: ev.repeats });
    }
  }
  instances.sort((a, b) => a.start - b.start);
  return { events: count, instances, log };
}
