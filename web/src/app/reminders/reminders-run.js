// Reminders on the page clock: the reload at a new day, lesson reminders, the evening reminder to
// mark the day's lessons, and the check of a lesson about to start (on its own minute clock).
// Notifications go to the host's notification area; a failing one counts as shown.

import { S } from '../shell/state.js';
import { nat } from '../shell/nat.js';
import { toast } from '../shell/toast.js';
import { modalOpen } from '../shell/modal.js';
import { deviceGet, deviceSet } from '../shell/device.js';
import { onTick, STOP } from '../shell/tick.js';
import { save, settleSave } from '../shell/persist.js';
import { tutorTz } from '../shell/tutor-time.js';
import { tutorClock } from '../../core/time/zones.js';
import { newDay, dueReminders, eveningReminder, dueChecks, checkNotice, readChecked, addChecked } from '../../core/views/reminders.js';

const CHECK_EVERY_MS = 60000;

// Lesson ids reminded while this page lives: a lesson moved after its reminder is not reminded
// again. A reload (the new day) starts afresh.
const reminded = new Set();
// The day the evening reminder ran in this page: an undo that takes the journal back to before
// it must not bring a second one.
let eveningDone = '';

export function notifyUser(title, text) {
  if (typeof globalThis.nativeNotify === 'function') nat('nativeNotify', title, text).catch(() => {});
  else toast(`${title}. ${text}`);
}

// Every screen, balance and list was drawn for the day the page opened on. A dialog may hold
// the tutor's unsaved input, so the reload waits for it to close.
function newDayTick(now) {
  if (!newDay(S.today, now, tutorTz()) || modalOpen()) return undefined;
  settleSave().then(() => window.location.reload());
  return STOP;
}

function remindTick(now) {
  for (const r of dueReminders(S.db, { now, tz: tutorTz(), reminded })) {
    for (const id of r.ids) reminded.add(id);
    notifyUser(r.title, r.text);
  }
}

// Done for the day whether or not anything is to be marked, so it comes once per day, at the
// first tick at or after its time.
function eveningTick(now) {
  const clock = tutorClock(S.db.teacher, now);
  const r = eveningReminder(S.db, clock);
  if (!r) return;
  if (r.title && eveningDone !== clock.date) notifyUser(r.title, r.text);
  eveningDone = clock.date;
  S.db.teacher.lastEvening = clock.date;
  save();
}

onTick('новый день', newDayTick);
onTick('напоминания', remindTick);
onTick('вечер', eveningTick);

// Errors are swallowed: a damaged record must not end the check for the rest of the day.
function precheckTick() {
  if (!S.db || S.saveBlocked) return;
  const now = Date.now();
  const tz = tutorTz();
  let due = [];
  let checked = readChecked(deviceGet('precheck'));
  try {
    due = dueChecks(S.db, { now, tz, checked });
  } catch {
    return;
  }
  for (const { key, lesson } of due) {
    checked = addChecked(checked, key);
    deviceSet('precheck', JSON.stringify(checked));
    try {
      const note = checkNotice(S.db, lesson, now, tz);
      if (note) notifyUser(note.title, note.text);
    } catch {
      // checked all the same: the same damage would fail again every minute
    }
  }
}

setInterval(precheckTick, CHECK_EVERY_MS);
