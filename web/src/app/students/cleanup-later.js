// The delayed withdrawal of a removed card's links from the journal server, with this device's
// storage keeping what is pending. What a quit left pending is taken up after the first journal
// sync of the next start, when the link is known to be on and the journal is the server's too.
// Bot bindings are not withdrawn: this build has no messenger bot.

import { S } from '../shell/state.js';
import { deviceGet, deviceSet } from '../shell/device.js';
import { stu } from '../../core/document/lookups.js';
import { withdrawals } from '../../core/students/withdrawals.js';
import { api } from '../cloud/cloud-api.js';
import { cloud } from '../cloud/cloud-state.js';
import { afterJournal } from '../cloud/sync-cycle.js';

const pending = withdrawals({
  api,
  later: (fn, ms) => setTimeout(fn, ms),
  store: { get: () => deviceGet('withdraw'), set: (text) => deviceSet('withdraw', text) },
  exists: (id) => Boolean(S.db && stu(S.db, id)),
  serverOn: () => cloud.on,
  now: () => Date.now(),
});

export const cleanupLater = (id, leftovers) => pending.cleanupLater(id, leftovers);

let resumed = false;
afterJournal.push(() => {
  if (resumed) return;
  resumed = true;
  pending.resume();
});
