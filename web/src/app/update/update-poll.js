// The page's side of updates: at start the two settings go to the host, then every minute the
// host's state is read, the screen redrawn when it changed, and the automatic step run.

import { S } from '../shell/state.js';
import { nat, errText } from '../shell/nat.js';
import { render } from '../shell/render.js';
import { modalOpen } from '../shell/modal.js';
import { reportError } from '../shell/errors.js';
import { offer, offered } from '../shell/offered.js';
import { localTime } from '../shell/clock.js';
import { clockNow } from '../shell/tutor-time.js';
import { autoAction, mayCountDown, lessonNow, SNOOZE_MIN } from '../../core/update/auto-step.js';
import { U, INPUT_EVENTS, autoOn, pilotOn, featureBusy, snooze } from './update-state.js';
import { startCountdown } from './countdown.js';
import { installNow } from './install.js';
import { tellWhatIsNew } from './whats-new.js';

const POLL_MS = 60000;
const TRAY_PAUSE_MS = 400;

// A host without the updater (another shell, an older host) offers none of it.
offer('updates', () => typeof globalThis.nativeUpdateInfo === 'function');

const busy = () => !S.db || featureBusy() || lessonNow(S.db.lessons, clockNow());

async function autoStep() {
  const now = Date.now();
  const action = autoAction({
    info: U.info, auto: autoOn(), localTime: localTime(now), countingDown: U.countingDown,
    now, snoozeUntil: U.snoozeUntil, busy: busy(),
  });
  if (action === 'download') {
    await nat('nativeDownloadUpdate');
    return;
  }
  if (action !== 'install') return;
  if (await nat('nativeWindowHidden')) {
    // a failure is reported once an hour, not at every poll
    await installNow('tray', TRAY_PAUSE_MS).catch((e) => {
      snooze(SNOOZE_MIN.failed);
      throw e;
    });
    return;
  }
  if (mayCountDown(modalOpen(), U.lastInput, Date.now())) startCountdown(U.info.version);
}

// Reads the host's state; redraws when it changed and no dialog would lose what is typed in it.
// An answer that came while a dialog was open is drawn by the first poll after it closes.
let drawn = '';
export async function pollUpdates() {
  U.info = await nat('nativeUpdateInfo');
  const text = JSON.stringify(U.info);
  if (text === drawn || modalOpen()) return;
  drawn = text;
  render();
}

async function pollAndStep() {
  try {
    await pollUpdates();
    await autoStep();
  } catch (e) {
    reportError('Автообновление: ' + errText(e));
  }
}

export function startUpdates() {
  if (!offered('updates')) return;
  for (const type of INPUT_EVENTS) {
    document.addEventListener(type, () => {
      U.lastInput = Date.now();
    }, { capture: true, passive: true });
  }
  nat('nativeSetAutoUpdate', autoOn()).catch(() => {});
  if (pilotOn()) nat('nativeSetPilot', true).catch(() => {});
  tellWhatIsNew();
  pollAndStep();
  setInterval(pollAndStep, POLL_MS);
}
