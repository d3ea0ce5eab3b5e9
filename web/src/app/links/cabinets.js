// Cabinets: a permanent page per student (and, when wanted, one for a parent), made, sent again,
// renewed and switched off here, and pushed on every sync cycle when its content changed.

import { S } from '../shell/state.js';
import { stu } from '../../core/document/lookups.js';
import { sealSecret } from '../../core/sync/seal.js';
import { fromB64url, toB64url } from '../../core/links/page-key.js';
import { cabinetContent, cabinetStamp, parentCabinet, studentCabinet, liveCabinets } from '../../core/links/cabinet.js';
import { cabinetsToPush } from '../../core/links/cabinet-push.js';
import { linkAddress, cabinetText, CAB_WARNING } from '../../core/links/link-texts.js';
import { logEvent } from '../../core/views/feed.js';
import { change, flushSave, save } from '../shell/persist.js';
import { errText } from '../shell/nat.js';
import { env } from '../shell/clock.js';
import { clockNow } from '../shell/tutor-time.js';
import { api } from '../cloud/cloud-api.js';
import { cloud } from '../cloud/cloud-state.js';
import { cloudSoon } from '../cloud/sync-cycle.js';
import { qrPng } from '../payments/qr-image.js';
import { serverBase, random } from './link-base.js';
import { uploadCabinetFiles } from './blobs.js';
import { shareModal } from './share-dialog.js';

const LINK_ID = /^[A-Za-z0-9]{6,20}$/;
const SYNC_SOON_MS = 2000;
const PARENT_SOON_MS = 500;

// share id → the canonical text last sent for it, in memory only: after a start every cabinet
// goes once.
const sent = new Map();

// Payment codes drawn once per text: every cycle builds every cabinet, and the picture of an
// unchanged payment is the same.
const codes = new Map();
const CODES_MAX = 2000;
function qrOnce(text) {
  let png = codes.get(text);
  if (png === undefined) {
    if (codes.size >= CODES_MAX) codes.clear();
    png = qrPng(text, []);
    codes.set(text, png);
  }
  return png;
}

const ctxOf = (base) => ({ now: Date.now(), today: S.today, tz: clockNow().tz, server: base, qrPng: qrOnce });

// A parent's cabinet changes what the student's shows: that one is sent again soon.
function studentCabinetAgain(sid) {
  const own = studentCabinet(S.db, sid);
  if (own) sent.delete(own.id);
  cloudSoon(PARENT_SOON_MS);
}

export async function showCabinetText(shareId) {
  const share = S.db.shares.find((x) => x.id === shareId);
  const s = share && stu(S.db, share.studentId);
  if (!s) return;
  const address = linkAddress(await serverBase(), share);
  shareModal({
    title: share.role === 'parent' ? `Кабинет родителя: ${s.name}` : `Кабинет ученика: ${s.name}`,
    text: cabinetText(s, share, address, Boolean(parentCabinet(S.db, s.id))),
    phone: s.phone,
    warning: CAB_WARNING,
  });
}

// role: "parent" for a parent's cabinet, else the student's.
export async function createCabinet(sid, role) {
  const s = stu(S.db, sid);
  if (!s) return;
  const base = await serverBase();
  const key = random(32);
  const draft = { kind: 'cab', studentId: s.id, ...(role === 'parent' ? { role: 'parent' } : {}) };
  const content = cabinetContent(S.db, s, draft, ctxOf(base));
  const { json } = await api('POST', '/v1/links', { kind: 'cab', data: sealSecret(content, key, random) });
  if (!LINK_ID.test(String(json.id))) throw new Error('сервер не дал имени ссылки');
  const share = { id: String(json.id), ref: '', key: toB64url(key), created: S.today, order: [], ...draft };
  sent.set(share.id, cabinetStamp(content));
  change((db) => {
    db.shares.push(share);
    logEvent(db, 'cab', `${role === 'parent' ? 'Кабинет родителя' : 'Кабинет ученика'}: создана ссылка для ${s.name}`, s.id, env());
  });
  flushSave();
  if (role === 'parent') studentCabinetAgain(s.id);
  else cloudSoon(SYNC_SOON_MS);
  await showCabinetText(share.id);
}

// Switching off: the server forgets the page (one it no longer knows is off already).
export async function cabinetOff(shareId) {
  const share = S.db.shares.find((x) => x.id === shareId);
  if (!share) return;
  try {
    await api('DELETE', '/v1/links/' + share.id);
  } catch (e) {
    if (e.status !== 404) throw e;
  }
  sent.delete(share.id);
  change((db) => {
    db.shares = db.shares.filter((x) => x.id !== shareId);
  });
  flushSave();
  if (share.role === 'parent') studentCabinetAgain(share.studentId);
}

// "Новая ссылка": the old address stops working, a new one is offered.
export async function cabinetRenew(shareId) {
  const share = S.db.shares.find((x) => x.id === shareId);
  if (!share) return;
  await cabinetOff(shareId);
  await createCabinet(share.studentId, share.role);
}

// One sync cycle's push: the files first, then every cabinet whose content changed. A page the
// server says is gone for this account is dropped; any other failure keeps it for the next cycle.
export async function pushCabinets(gen) {
  if (!cloud.on || !liveCabinets(S.db).length) return;
  const base = await serverBase();
  let failure = '';
  const up = await uploadCabinetFiles(new Set(liveCabinets(S.db).map((x) => x.studentId)));
  if (up.error) failure = 'Файл задания не загрузился: ' + up.error;
  if (gen !== cloud.gen) return;
  for (const { share, content, stamp } of cabinetsToPush(S.db, sent, ctxOf(base))) {
    const key = fromB64url(share.key);
    if (!key || key.length !== 32) continue;
    try {
      await api('PUT', '/v1/links/' + share.id, { data: sealSecret(content, key, random) });
      sent.set(share.id, stamp);
    } catch (e) {
      if (e.status === 404 && e.code === 'gone') {
        sent.delete(share.id);
        S.db.shares = S.db.shares.filter((x) => x.id !== share.id);
        save();
      } else if (!failure) {
        failure = errText(e);
      }
    }
    if (gen !== cloud.gen) return;
  }
  if (failure) throw new Error(failure);
}
