// Price changes switch on their day by themselves: 4 seconds after the page starts, then every
// hour.

import { S } from '../shell/state.js';
import { dueRates, rateTick } from '../../core/money/price-change.js';
import { changeFromElsewhere } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { reportError } from '../shell/errors.js';

const FIRST_MS = 4000;
const EVERY_MS = 3600000;

function run() {
  if (!S.db || S.saveBlocked) return;
  try {
    const e = env();
    if (!dueRates(S.db, e.today).length) return;
    changeFromElsewhere((db) => {
      rateTick(db, e);
    });
  } catch (err) {
    reportError('Новые цены: ' + ((err && err.stack) || err));
  }
}

export function startRates() {
  setTimeout(() => {
    run();
    setInterval(run, EVERY_MS);
  }, FIRST_MS);
}
