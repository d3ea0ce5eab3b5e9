// The page's one state object: the journal, its saving state and the shell's view state.

import { monday } from '../../core/time/dates.js';
import { tutorClock } from '../../core/time/zones.js';

// Until the journal names the tutor's zone, the device's; boot sets it again from the journal.
const today = tutorClock(undefined, Date.now()).date;

export const S = {
  // the journal and its saving
  db: undefined, // the Journal document; undefined until boot has one
  dbRev: 0, // bumped by every save and every replacement from elsewhere
  saveBlocked: false, // the journal file did not open: nothing may be written
  loadError: '', // why it did not open
  unreadable: null, // the text that did not open, when the host gave one
  storageOk: true, // false from a failed save until the next good one
  lastSize: 0, // length of the last saved text
  undoSnap: null, // {db: text, at} taken by snap() before a change
  errLog: [], // this run's error lines, newest last, at most 50
  errQ: [], // cleaned reports waiting for the journal server, at most 30
  lastErrToast: -Infinity,
  NATIVE: false, // under the desktop host
  info: null, // nativeInfo: folders and version
  announce: null, // an announcement from the journal server, raw

  // the shell
  today, // fixed while the page lives; the page reloads at a new day
  view: 'today',
  weekStart: monday(today),
  hwFilter: 'open',
  payMonth: today.slice(0, 7),
  openStudent: null,
  studentFilter: '',
  showArchive: false, // the students list shows the archive
  wholeDay: false, // the schedule shows 06:00–24:00
  studentTab: 'lessons',
  studentTabFor: null,
  hist: { state: 'idle', list: [] }, // the history panel: idle, loading, ready, absent
  locked: false, // the PIN lock covers the page
};
