// The sync cycle and its schedule: at once, every 60 seconds, 5 seconds after a save, soon after
// the window comes back or the network returns, and after a failure in 10, 20 and 40 seconds.

import { S } from '../shell/state.js';
import { maySync } from '../shell/persist.js';
import { render } from '../shell/render.js';
import { modalOpen } from '../shell/modal.js';
import { reportError } from '../shell/errors.js';
import { errText } from '../shell/nat.js';
import { localTime } from '../shell/clock.js';
import { syncBadge, NET_ERROR, REWOUND } from '../../core/views/sync-badge.js';
import { cloud } from './cloud-state.js';
import { syncJournal, LossError } from './journal-sync.js';
import { pullInbox } from './inbox.js';

const BEAT_MS = 60000;
const LOST_MS = 240000;
const LOOPS = 3;

let timer = null;
let beat = null;
// Features that follow a good journal sync, in order (bot, cabinets, booking page, …); each
// gets the cycle's number.
export const afterJournal = [pullInbox];
// Redraws that show the link's state (the badge, the panel); set by the panel.
export const shown = { badge: () => {}, ask: () => {} };

export function cloudSoon(delay = 5000) {
  if (!cloud.on) return;
  clearTimeout(timer);
  timer = setTimeout(cloudCycle, delay);
}

function finishedView() {
  shown.badge();
  if (S.view === 'data' && !modalOpen()) render();
}

function failed(e) {
  const message = errText(e);
  cloud.err = message;
  if (e instanceof LossError) {
    // Asked once per run; the badge keeps the error until the tutor decides.
    if (cloud.asked !== e.signature) {
      cloud.asked = e.signature;
      shown.ask(e);
    }
    return;
  }
  cloud.fails++;
  if (e && (e.status === 401 || e.status === 403)) reportError('Облако: ' + message, { quiet: true });
  if (cloud.fails <= 3) cloudSoon(10000 * 2 ** (cloud.fails - 1));
}

let running = Promise.resolve();

// Resolves when the cycle that is running now (perhaps asked to loop once more) has ended.
export function cloudCycle() {
  // A cycle without an answer for this long lost it; it is superseded and drops its results.
  if (cloud.busy && Date.now() - cloud.busyAt > LOST_MS) cloud.busy = false;
  if (cloud.busy) {
    cloud.again = true;
    return running;
  }
  if (!cloud.on || !cloud.server || !maySync()) return Promise.resolve();
  running = runCycle(++cloud.gen);
  return running;
}

async function runCycle(gen) {
  cloud.busy = true;
  cloud.busyAt = Date.now();
  cloud.again = true;
  shown.badge();
  try {
    for (let loop = 0; loop < LOOPS && cloud.again && gen === cloud.gen; loop++) {
      cloud.again = false;
      const notes = {};
      try {
        await syncJournal(gen, notes);
      } catch (e) {
        if (gen === cloud.gen) failed(e);
        break;
      }
      if (gen !== cloud.gen) return;
      if (notes.rewound) {
        cloud.note = REWOUND;
        reportError('Облако: ' + REWOUND, { quiet: true });
      }
      cloud.err = '';
      cloud.fails = 0;
      cloud.offline = false;
      cloud.last = Date.now();
      let side = '';
      for (const next of afterJournal) {
        try {
          await next(gen);
        } catch (e) {
          const message = errText(e);
          if (!NET_ERROR.test(message)) {
            side = message;
            reportError('Облако: ' + message, { quiet: true });
          }
        }
        if (gen !== cloud.gen) return;
      }
      cloud.sideErr = side;
      if (notes.again) cloudSoon(3000);
    }
  } finally {
    if (gen === cloud.gen) {
      cloud.busy = false;
      cloud.again = false;
      finishedView();
    }
  }
}

// State for the badge: {state: busy|wait|err|note|ok, text}.
export const cloudSyncState = () => syncBadge(cloud, cloud.syncedRev !== S.dbRev, localTime);

export function startCycles() {
  if (beat) return;
  beat = setInterval(cloudCycle, BEAT_MS);
  cloudSoon(0);
}

export function stopCycles() {
  clearInterval(beat);
  clearTimeout(timer);
  beat = null;
  timer = null;
  cloud.gen++; // a cycle still on the network drops its results
  cloud.busy = false;
}

export function watchWindow(win, doc) {
  const back = () => {
    if (cloud.on && Date.now() - cloud.last > 15000) cloudSoon(500);
  };
  win.addEventListener('focus', back);
  doc.addEventListener('visibilitychange', () => {
    if (doc.visibilityState === 'visible') back();
  });
  win.addEventListener('online', () => {
    cloud.offline = false;
    cloud.fails = 0;
    cloudSoon(800);
  });
  win.addEventListener('offline', () => {
    cloud.offline = true;
    shown.badge();
  });
}
