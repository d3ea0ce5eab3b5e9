// "Начать свой журнал": a new empty journal under the tutor's name. What the tutor set for herself
// while trying the example (theme, time zone, reminders, the tray) stays: only the example goes.

import { blank } from './schema.js';

const KEPT = ['theme', 'tz', 'remind', 'evening', 'eveningAt', 'closeToTray', 'quickMark', 'boardWin', 'telemetry'];

export function ownJournal(old, name) {
  const next = blank();
  const was = (old && old.teacher) || {};
  for (const k of KEPT) if (k in was && typeof was[k] === typeof next.teacher[k]) next.teacher[k] = was[k];
  next.teacher.name = String(name || '').trim();
  return next;
}
