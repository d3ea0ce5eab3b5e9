// The page's requests to the journal server that served it: the sealed content, files and
// answers. Paths are relative to the page's own address (/s/<name>), so the server may live under
// any prefix.

import { openSecret, openBytes, sealTo } from '../core/sync/seal.js';
import { fromB64 } from '../core/sync/b64.js';

export const random = (n) => crypto.getRandomValues(new Uint8Array(n));

export const BROKEN = 'Ссылка неполная или повреждена — попросите новую';
export const EXPIRED = 'Срок ссылки истёк — попросите новую';
const GONE = 'Ссылка больше не работает — попросите новую';
const OFFLINE = 'Нет связи с сервером — проверьте интернет и попробуйте ещё раз';

const api = (path) => new URL('../' + path, location.href).href;

// An Error with the server's Russian message when it gave one.
async function failure(res, fallback) {
  let message = fallback;
  try {
    const body = await res.json();
    if (body && body.error && typeof body.error.message === 'string' && body.error.message) message = body.error.message;
  } catch {
    // the status says enough
  }
  const e = new Error(message);
  e.status = res.status;
  return e;
}

async function request(path, init) {
  try {
    return await fetch(api(path), { cache: 'no-store', credentials: 'omit', referrerPolicy: 'no-referrer', ...init });
  } catch {
    throw new Error(OFFLINE);
  }
}

// {kind, content, pub}: the page's content opened with the key; an Error with the text to show.
export async function loadPage(id, key) {
  const res = await request('v1/s/' + id);
  if (res.status === 410) throw new Error(EXPIRED);
  if (res.status === 404) throw new Error(GONE);
  if (!res.ok) throw await failure(res, 'Страница не открылась — попробуйте позже');
  const body = await res.json().catch(() => null);
  let content;
  try {
    content = openSecret(body && body.data, key);
  } catch {
    throw new Error(BROKEN);
  }
  const pub = fromB64(body && body.pub);
  return { kind: String(body.kind || ''), content: content && typeof content === 'object' ? content : {}, pub: pub && pub.length === 32 ? pub : null };
}

// The bytes of a file in the cloud, opened with its own key.
export async function loadFile(blob, key) {
  if (!/^[A-Za-z0-9_-]{1,64}$/.test(String(blob))) throw new Error('Файл не найден');
  const res = await request('v1/b/' + blob);
  if (!res.ok) throw await failure(res, 'Файл не открылся — попробуйте позже');
  const body = await res.json().catch(() => null);
  const bytes = body && typeof body.data === 'string' ? openBytes(body.data, key) : null;
  if (!bytes) throw new Error('Файл не открылся — попросите репетитора прислать его ещё раз');
  return bytes;
}

// The biggest answer the server takes for a homework or a cabinet, and for a test.
export const BIG_POST = 32 * 1024 * 1024;
export const SMALL_POST = 64 * 1024;

// Seals the message to the tutor and sends it; kind: what it is, for the tutor's inbox.
export async function sendAnswer(id, pub, kind, message, cap) {
  if (!pub) throw new Error(BROKEN);
  const sealed = sealTo(JSON.stringify(message), pub, random);
  const body = JSON.stringify({ ...sealed, kind });
  if (body.length > cap) throw new Error('Ответ слишком большой — уберите часть фото или файлов');
  const res = await request('v1/s/' + id, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body });
  if (res.status === 410) throw new Error(EXPIRED);
  if (!res.ok) throw await failure(res, 'Не отправилось — попробуйте ещё раз');
}
