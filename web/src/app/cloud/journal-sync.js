// One journal sync: download, decide with the merge rules, upload the result when it differs,
// then fold in what was edited here meanwhile.

import { S } from '../shell/state.js';
import { settleSave, changeFromElsewhere, maySync } from '../shell/persist.js';
import { migrate } from '../../core/document/migrate.js';
import { same } from '../../core/sync/merge.js';
import { syncOutcome, foldLocal, bigLoss } from '../../core/sync/sync-rules.js';
import { sealSecret, openSecret } from '../../core/sync/seal.js';
import { cloud } from './cloud-state.js';
import { api } from './cloud-api.js';
import { stashGet, stashSet } from './cloud-store.js';

const ATTEMPTS = 4;

export const mig = (d) => migrate(d, { today: S.today, now: Date.now() });
const random = (n) => crypto.getRandomValues(new Uint8Array(n));

// Thrown when the upload would remove most students or payments: the tutor decides.
export class LossError extends Error {
  constructor(loss) {
    const part = (what, l) => `${what}: ${l.left} из ${l.had}`;
    const text = [loss.students && part('учеников', loss.students), loss.payments && part('оплат', loss.payments)].filter(Boolean).join(', ');
    super('после объединения с облаком в журнале останется ' + text + ' — нужно ваше решение');
    this.loss = loss;
    this.signature = text;
  }
}

async function readBase() {
  try {
    const text = await stashGet('sync-base');
    return text ? JSON.parse(text) : null;
  } catch {
    return null;
  }
}

// The merged journal reaches the disk before the base and the revision: were it the other way
// round, a crash in between would leave a base that already holds another device's edits next
// to a journal without them, and the next cycle would read them as deleted here.
async function afterSync(gen, result, rev, start, startRev, notes) {
  if (gen !== cloud.gen) return; // superseded: a newer cycle owns the link now
  const replaced = !same(result, start);
  const now = replaced ? foldLocal(start, S.db, result, mig) : result;
  if (replaced) changeFromElsewhere(() => now);
  await settleSave();
  if (!S.storageOk) throw new Error('журнал не сохранился на диск — синхронизация подождёт');
  await stashSet('sync-base', JSON.stringify(result));
  await stashSet('sync-rev', String(rev));
  cloud.rev = rev;
  if (!replaced) {
    if (S.dbRev === startRev) cloud.syncedRev = startRev;
  } else if (same(now, result)) {
    cloud.syncedRev = S.dbRev;
  } else {
    notes.again = true; // edits made here during the cycle still have to go up
  }
}

// notes collects what the caller should know: {rewound, again}.
export async function syncJournal(gen, notes = {}) {
  for (let attempt = 0; attempt < ATTEMPTS; attempt++) {
    const startRev = S.dbRev;
    const start = structuredClone(S.db);
    const got = await api('GET', '/v1/sync');
    const base = await readBase();
    const remoteRev = Number.isInteger(got.json.rev) ? got.json.rev : 0;
    const remote = remoteRev > 0 && typeof got.json.data === 'string' ? mig(openSecret(got.json.data, cloud.key)) : null;
    const out = syncOutcome({ base, local: start, remote, remoteRev, lastRev: cloud.rev, mig });
    if (out.rewound) notes.rewound = true;
    if (!out.upload) return afterSync(gen, out.result, remoteRev, start, startRev, notes);
    if (!maySync() || gen !== cloud.gen) return undefined;
    const loss = bigLoss(out.rewound ? null : base, out.result);
    if (loss && !cloud.lossOk) throw new LossError(loss);
    const put = await api('PUT', '/v1/sync', { baseRev: remoteRev, data: sealSecret(out.result, cloud.key, random) });
    if (put.status === 409) continue; // another device uploaded meanwhile: merge again
    cloud.lossOk = false;
    return afterSync(gen, out.result, put.json.rev, start, startRev, notes);
  }
  throw new Error('журнал часто меняется на другом устройстве — синхронизация повторится через минуту');
}
