// The line under the month's money received: the tax on it as the tutor's tax mode counts it
// (teacher.tax: "npd" — the default, also for a value this version does not know — "usn6", "none").

import { rubK } from '../text/words.js';
import { percentKop } from './exact.js';

const PERCENT = { npd: 4, usn6: 6 };

// prep: the month in the prepositional case ("марте"); sum: the month's payments in kopecks.
export function receivedNote(prep, sum, mode) {
  const base = `пришло оплат в ${prep}`;
  if (mode === 'none') return base;
  const pc = PERCENT[mode] || PERCENT.npd;
  return `${base} · налог ${pc}% — ${rubK(percentKop(sum, pc))}`;
}
