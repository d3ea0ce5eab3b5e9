// Identifiers: new ones for new records, and replacements that migration derives from the input.

// The random tail has a fixed length: eight base-36 characters (about 41 bits), so even a year of
// lessons made in one millisecond practically never repeats an identifier.
const TAIL = 8;

// random(n) gives n random bytes; the page passes n => crypto.getRandomValues(new Uint8Array(n)).
export function uid(now, random) {
  let tail = '';
  while (tail.length < TAIL) {
    for (const b of random(TAIL * 2)) {
      // 252 = 7 × 36: dropping the last four byte values keeps every character equally likely
      if (b < 252 && tail.length < TAIL) tail += (b % 36).toString(36);
    }
  }
  return Math.floor(now).toString(36) + tail;
}

export function famKey(now, random) {
  return 'f' + uid(now, random);
}

const STAMPED = /^[0-9a-z]{9,}$/;
const FROM = Date.UTC(2015, 0, 1);
const UNTIL = Date.UTC(2050, 0, 1);

// Moments a journal can hold: from long before this program to the last moment uid() writes in
// eight characters that whenOf can still tell from a replacement.
export function plausibleMoment(ms) {
  return typeof ms === 'number' && ms >= FROM && ms < UNTIL;
}

// The moment an identifier made by uid() was created, or NaN when the text does not look like one.
// Migration dates repaired records by it instead of by the clock, so two devices agree.
export function whenOf(id) {
  if (typeof id !== 'string' || !STAMPED.test(id)) return NaN;
  const ms = parseInt(id.slice(0, 8), 36);
  return plausibleMoment(ms) ? ms : NaN;
}

function fnv1a(s, seed) {
  let h = seed;
  for (let i = 0; i < s.length; i++) {
    h ^= s.charCodeAt(i);
    h = Math.imul(h, 0x01000193);
  }
  return (h >>> 0).toString(36).padStart(7, '0');
}

// A replacement is a function of the old identifier and the record's place, never of the clock:
// the record merge compares documents migrated on different devices by identifier.
// A uid's time part is kept so records still sort by creation; others start with "z", which
// whenOf never reads as a moment.
export function derivedId(old, place, attempt = 0) {
  const key = `${typeof old === 'string' ? old : JSON.stringify(old) ?? ''}\u0000${place}\u0000${attempt}`;
  const tail = fnv1a(key, 0x811c9dc5) + fnv1a(key, 0x050c5d1f);
  return Number.isNaN(whenOf(old)) ? 'z' + tail : old.slice(0, 8) + tail;
}

// An identifier as text: a number written by hand or by an old version keeps its digits, so the
// records that refer to it (their references are read as text too) still find it. '' = none.
export function asId(v) {
  if (typeof v === 'string') return v;
  return typeof v === 'number' && Number.isFinite(v) ? String(v) : '';
}

// The identifiers of one document: the first record to show an identifier keeps it, a later one
// with the same identifier, or one with none, gets a derived replacement.
export class IdSet {
  constructor() {
    this.seen = new Set();
    this.replaced = 0;
  }

  claim(raw, place) {
    const id = asId(raw);
    if (id !== '' && !this.seen.has(id)) {
      this.seen.add(id);
      return id;
    }
    let attempt = 0;
    let next = derivedId(raw, place, attempt);
    while (this.seen.has(next)) next = derivedId(raw, place, ++attempt);
    this.seen.add(next);
    this.replaced++;
    return next;
  }
}
