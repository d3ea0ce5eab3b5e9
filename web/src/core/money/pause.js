// A student's pause in lessons: from `from` to `to`, both days included.

import { isDate } from '../document/formats.js';

export function onPause(s, date) {
  const p = s && s.pause;
  return Boolean(p) && isDate(p.from) && isDate(p.to) && p.from <= date && date <= p.to;
}
