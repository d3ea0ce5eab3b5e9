// Files through the host: picked files stored among a student's materials, opened, read back.
// The attach field of homework dialogs keeps its picked files in the page until they are stored.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { addAttachments, ATTACH_ACCEPT } from '../../core/teaching/homework.js';
import { uid } from '../../core/document/ids.js';
import { nat, errText } from '../shell/nat.js';
import { env } from '../shell/clock.js';
import { toast } from '../shell/toast.js';

// The file's bytes as standard Base64.
export function readB64(file) {
  return new Promise((resolve, reject) => {
    const r = new FileReader();
    r.onload = () => resolve(String(r.result).replace(/^data:[^,]*,/, ''));
    r.onerror = () => reject(new Error('файл не прочитался'));
    r.readAsDataURL(file);
  });
}

// Stores each file in the student's folder; a file that fails is told with onFail(name, reason)
// and left out. Gives the homework file records of the ones stored.
export async function storeFiles(studentName, files, onFail) {
  const out = [];
  for (const f of files) {
    try {
      const rel = await nat('nativeSaveMaterial', studentName, f.name, await readB64(f));
      const e = env();
      out.push({ id: uid(e.now, e.random), name: f.name.slice(0, 120), mime: (f.type || '').slice(0, 80), size: f.size, rel });
    } catch (e) {
      onFail(f.name, errText(e));
    }
  }
  return out;
}

export function openMaterial(rel) {
  return nat('nativeOpenMaterial', rel).catch((e) => toast(errText(e)));
}

// Base64 of a stored file, for playing and showing it in place.
export const readMaterial = (rel) => nat('nativeReadMaterial', rel);

// ---- the attach field ----

export const canAttach = () => S.NATIVE;

// act: the prefix of the field's actions (act + '-pick', act + '-drop'); files: the picked files.
export function attachField(act, files) {
  if (!canAttach()) return '';
  return html`<div class="attach">
    <div class="row">
      <button type="button" class="btn sm" data-act="${act}-pick">📎 Фото или файл</button>
      <input type="file" multiple hidden accept="${ATTACH_ACCEPT}" data-change="${act}-files">
      ${files.map((f, i) => html`<span class="file-chip">${f.name}<button type="button" class="chip-x" data-act="${act}-drop" data-i="${i}" aria-label="Убрать файл">×</button></span>`)}
    </div>
  </div>`;
}

// The hidden input beside the pick button.
export function pickFiles(btn) {
  const input = btn.parentElement.querySelector('input[type=file]');
  if (input) input.click();
}

// Adds the input's files to `files` (a list the dialog owns); a refusal is toasted and adds none.
export function takeFiles(input, files) {
  const picked = [...input.files];
  input.value = '';
  const out = addAttachments(files, picked);
  if (out.error) {
    toast(out.error);
    return false;
  }
  files.splice(0, files.length, ...out.files);
  return true;
}

// Chips of stored files, each opening its file.
export function fileChips(files, act = 'file-open') {
  return files.map((f) => html`<button type="button" class="file-chip" data-act="${act}" data-rel="${f.rel || ''}" data-blob="${f.blob || ''}"
    data-key="${f.key || ''}" data-name="${f.name}" title="Открыть">📎 ${f.name}</button>`);
}
