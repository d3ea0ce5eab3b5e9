// The recurring homework runs 6 seconds after the page starts and then every hour; a rule added
// in its dialog runs at once (rules-dialog.js).

import { S } from '../shell/state.js';
import { dueRules, hwRuleTick } from '../../core/teaching/hw-rules.js';
import { changeFromElsewhere } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { reportError } from '../shell/errors.js';

const FIRST_MS = 6000;
const EVERY_MS = 3600000;

function run() {
  if (!S.db || S.saveBlocked) return;
  try {
    const e = env();
    if (!dueRules(S.db, e.today).length) return;
    changeFromElsewhere((db) => {
      hwRuleTick(db, e);
    });
  } catch (err) {
    reportError('Повторяющиеся задания: ' + ((err && err.stack) || err));
  }
}

export function startHwRules() {
  setTimeout(() => {
    run();
    setInterval(run, EVERY_MS);
  }, FIRST_MS);
}
