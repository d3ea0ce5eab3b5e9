// Shapes of the values stored as text: dates, times, colours, zone names.

const DATE = /^\d{4}-\d{2}-\d{2}$/;
const TIME = /^\d{2}:\d{2}$/;
const COLOR = /^#[0-9a-fA-F]{6}$/;
// Area/Location names of the zone database, plus the bare ones such as "UTC".
const ZONE = /^[A-Za-z][A-Za-z0-9_+-]*(\/[A-Za-z0-9_+-]+){0,2}$/;

// Only the shape: whether the day exists is not checked.
export function isDate(v) {
  return typeof v === 'string' && DATE.test(v);
}

export function isTime(v) {
  return typeof v === 'string' && TIME.test(v);
}

export function isColor(v) {
  return typeof v === 'string' && COLOR.test(v);
}

// A well-formed zone name is kept whatever this runtime's zone data says, so two devices with
// different zone data migrate a journal alike; the readers check the zone when they use it.
export function isZoneName(v) {
  return typeof v === 'string' && v.length <= 64 && ZONE.test(v);
}

// Numbers, and numbers written as text by older versions; anything else gives NaN.
export function toNum(v) {
  if (typeof v === 'number') return v;
  if (typeof v === 'string' && v.trim() !== '') return Number(v);
  return NaN;
}

export function isPlainObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}
