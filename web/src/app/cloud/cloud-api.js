// The page's one request function to the journal server: through the host's nativeCloud, whose
// answer comes back later through window.__cloudDone.

import { nat, errText } from '../shell/nat.js';

let seq = 0;
const waiting = new Map();

globalThis.__cloudDone = (id, result) => {
  const done = waiting.get(id);
  if (!done) return;
  waiting.delete(id);
  done(result && typeof result === 'object' ? result : { error: 'ответ сервера не прочитан' });
};

function serverError(status, json) {
  const err = json && typeof json.error === 'object' && json.error ? json.error : {};
  const e = new Error(typeof err.message === 'string' && err.message ? err.message : 'ошибка сервера ' + status);
  e.status = status;
  e.code = err.code;
  return e;
}

// Resolves {status, json} for every answer below 400 and for 409; rejects otherwise.
export async function api(method, path, body) {
  const id = String(++seq);
  const answer = new Promise((resolve) => waiting.set(id, resolve));
  try {
    await nat('nativeCloud', id, method, path, body === undefined || body === null ? '' : JSON.stringify(body));
  } catch (e) {
    waiting.delete(id);
    throw new Error(errText(e));
  }
  const r = await answer;
  if (r.error) throw new Error(r.error);
  let json = {};
  try {
    const v = r.body ? JSON.parse(r.body) : {};
    if (v && typeof v === 'object' && !Array.isArray(v)) json = v;
  } catch {
    // an empty or unreadable body reads as an empty object
  }
  if (r.status >= 400 && r.status !== 409) throw serverError(r.status, json);
  return { status: r.status, json };
}
