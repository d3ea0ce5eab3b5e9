// Which cabinets a sync cycle sends: those whose content differs from what was last sent for
// them in this run (sent: share id → canonical text), so an unchanged cabinet is not sent again
// and the first cycle after a start sends each once.

import { stu } from '../document/lookups.js';
import { cabinetContent, cabinetStamp, liveCabinets, studentIndex } from './cabinet.js';

// [{share, content, stamp}] of the cabinets to send; ctx as cabinetContent takes it.
export function cabinetsToPush(db, sent, ctx) {
  const index = studentIndex(db);
  const out = [];
  for (const share of liveCabinets(db)) {
    const content = cabinetContent(db, stu(db, share.studentId), share, { ...ctx, index });
    const stamp = cabinetStamp(content);
    if (sent.get(share.id) !== stamp) out.push({ share, content, stamp });
  }
  return out;
}
