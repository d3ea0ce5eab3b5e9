// Which journal a sync cycle keeps: the rules around the record merge (merge.js) that decide
// which of base, local and remote take part, and the second merge that keeps what was edited
// here while the cycle was on the network. `mig` is the journal migration with its clock.

import { merge3, same } from './merge.js';

// remote: the server's journal, opened and migrated, or null when the server has none.
// lastRev: the server revision of this device's last sync; base: the journal agreed on then.
// Gives {result, upload, rewound}; rewound means the server went back in time, so the base was
// not trusted and the tutor should hear of it.
export function syncOutcome({ base, local, remote, remoteRev, lastRev, mig }) {
  if (!remote) return { result: local, upload: true, rewound: false };
  // A server whose revision is below the one this device already synced lost journals (a
  // restored backup): what this device calls the base is unknown there, and merging against it
  // would read every record added since as deleted on the server.
  const rewound = remoteRev < lastRev;
  const trusted = rewound ? null : base;
  let result;
  // The example journal never overwrites a real one: before its first sync it gives way. Once a
  // base is stored, what the tutor has since typed into it is merged like any other edit.
  if (local.demo && !base) result = remote;
  else if (trusted && remoteRev === lastRev) result = local;
  else result = mig(merge3(trusted || undefined, local, remote));
  if (remote.demo === false && result.demo !== false) result = { ...result, demo: false };
  return { result, upload: !same(result, remote), rewound };
}

// start: this device's journal when the cycle began; now: the journal at its end; merged: the
// cycle's result. Edits made in between are merged in as this device's side.
export function foldLocal(start, now, merged, mig) {
  if (same(now, start)) return merged;
  return mig(merge3(start, now, merged));
}

const LOSS_LISTS = ['students', 'payments'];

// What an upload would remove of the base's students and payments, when that is more than half
// of them: {students: {had, left}, payments: {had, left}} with only the collections concerned,
// or null. Such a result comes from a mistake far more often than from a wish.
export function bigLoss(base, result) {
  if (!base) return null;
  let out = null;
  for (const name of LOSS_LISTS) {
    const had = Array.isArray(base[name]) ? base[name] : [];
    const kept = new Set((Array.isArray(result[name]) ? result[name] : []).map((r) => r && r.id));
    const left = had.filter((r) => r && kept.has(r.id)).length;
    if (had.length - left > had.length / 2) (out ||= {})[name] = { had: had.length, left };
  }
  return out;
}
