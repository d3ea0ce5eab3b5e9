// Files in the cloud: a file of the materials store sealed under a key of its own and uploaded;
// the journal keeps the blob's id and the key, and pages list them.

import { S } from '../shell/state.js';
import { save } from '../shell/persist.js';
import { nat, errText } from '../shell/nat.js';
import { toast } from '../shell/toast.js';
import { readMaterial } from '../materials/material-files.js';
import { fromB64, toB64 } from '../../core/sync/b64.js';
import { sealBytes, openBytes } from '../../core/sync/seal.js';
import { toB64url, fromB64url } from '../../core/links/page-key.js';
import { pendingFiles } from '../../core/links/hw-link.js';
import { api } from '../cloud/cloud-api.js';
import { random } from './link-base.js';

const BLOB_ID = /^[A-Za-z0-9_-]{6,64}$/;

// {blob, key} of the uploaded file; null when the file is not on this device (another device
// that has it will upload it); throws when the upload failed.
async function upload(rel) {
  let b64;
  try {
    b64 = await readMaterial(rel);
  } catch {
    return null;
  }
  const key = random(32);
  const { json } = await api('POST', '/v1/blobs', { data: sealBytes(fromB64(String(b64)), key, random) });
  if (!BLOB_ID.test(String(json.id))) throw new Error('сервер не дал имени файла');
  return { blob: String(json.id), key: toB64url(key) };
}

// Uploads the files of these records that lie here and have no cloud copy, in order, and writes
// blob and key into the record found again by find(record) in the journal as it is then (the
// tutor may have changed it meanwhile). Stops at the first failure: {changed, error}.
async function uploadAll(records, find) {
  let changed = false;
  for (const rec of records) {
    let got;
    try {
      got = await upload(rec.rel);
    } catch (e) {
      if (changed) save();
      return { changed, error: errText(e) };
    }
    if (!got) continue;
    const now = find(rec);
    if (!now || now.blob) continue;
    Object.assign(now, got);
    changed = true;
  }
  if (changed) save();
  return { changed, error: '' };
}

const hwFile = (hid) => (f) => {
  const h = S.db.homework.find((x) => x.id === hid);
  return h && Array.isArray(h.files) ? h.files.find((x) => x.id === f.id) : undefined;
};

// A homework's files that are not in the cloud yet.
export function uploadHomeworkFiles(hid) {
  const h = S.db.homework.find((x) => x.id === hid);
  return uploadAll(h ? pendingFiles(h.files) : [], hwFile(hid));
}

const materialOf = (sid) => (m) => {
  const s = S.db.students.find((x) => x.id === sid);
  return s && Array.isArray(s.materials) ? s.materials.find((x) => x.id === m.id) : undefined;
};

// For the cabinets of these students: their open tasks' files and the materials shown in the
// cabinet, found in one pass. Stops at the first failure: {error}.
export async function uploadCabinetFiles(sids) {
  const tasks = S.db.homework.filter((h) => sids.has(h.studentId) && h.status !== 'checked' && pendingFiles(h.files).length).map((h) => h.id);
  for (const hid of tasks) {
    const r = await uploadHomeworkFiles(hid);
    if (r.error) return r;
  }
  for (const s of S.db.students) {
    if (!sids.has(s.id) || !Array.isArray(s.materials)) continue;
    const shown = s.materials.filter((m) => m.kind === 'file' && !m.hide && m.rel && !m.blob);
    if (!shown.length) continue;
    const r = await uploadAll(shown, materialOf(s.id));
    if (r.error) return r;
  }
  return { error: '' };
}

// A homework file that is not on this device: its cloud copy, saved under "Задания" and opened.
export async function openCloudFile(name, blob, key) {
  try {
    const k = fromB64url(key);
    if (!BLOB_ID.test(blob) || !k || k.length !== 32) throw new Error('файла нет в облаке');
    const { json } = await api('GET', '/v1/b/' + blob);
    const bytes = typeof json.data === 'string' ? openBytes(json.data, k) : null;
    if (!bytes) throw new Error('файл из облака не открылся');
    const rel = await nat('nativeSaveMaterial', 'Задания', name, toB64(bytes));
    await nat('nativeOpenMaterial', rel);
  } catch (e) {
    toast('Файл не открылся: ' + errText(e));
  }
}
