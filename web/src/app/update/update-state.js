// What the page knows about updates: the host's last answer, this computer's two settings, the
// version dismissed in the banner, the snooze, and the busy conditions other features hand in.

import { deviceGet, deviceSet } from '../shell/device.js';

export const U = {
  info: null, // nativeUpdateInfo's last answer
  dismissed: '', // "Позже" in the banner: this version until the page reloads
  snoozeUntil: 0, // no automatic installation before this moment (ms)
  countingDown: false,
  lastInput: Date.now(), // the last press, key, wheel or touch anywhere in the page
};

// What counts as the tutor's input: a press, a key, the wheel, a touch.
export const INPUT_EVENTS = ['pointerdown', 'keydown', 'wheel', 'touchstart'];

export const autoOn = () => deviceGet('autoupd') !== '0';
export const pilotOn = () => deviceGet('pilot') === '1';
export const setAuto = (on) => deviceSet('autoupd', on ? '1' : '0');
export const setPilot = (on) => deviceSet('pilot', on ? '1' : '0');

export const snooze = (minutes) => {
  U.snoozeUntil = Date.now() + minutes * 60000;
};

// The lesson board and voice recording, once they exist, hand in a check here: while any says
// true, a downloaded version is not installed by itself.
const busyChecks = [];
export const busyWhile = (isBusy) => busyChecks.push(isBusy);
export const featureBusy = () => busyChecks.some((isBusy) => isBusy());
