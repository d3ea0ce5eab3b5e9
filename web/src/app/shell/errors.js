// The single entry for errors: the session's list, the queue of reports, the host's log and at
// most one error message on screen per 15 seconds.

import { S } from './state.js';
import { nat } from './nat.js';
import { toast } from './toast.js';
import { errClean, errQueue } from '../../core/text/errqueue.js';
import { cut } from '../../core/text/text.js';

const ERRLOG_MAX = 50;
const ERROR_TOAST_GAP_MS = 15000;

// quiet: the reason is already shown where it belongs (the cloud badge and panel), so the general
// message would only hide it.
export function reportError(text, { quiet = false } = {}) {
  const raw = String(text);
  // Cleaned everywhere: the log and the session list both end up in files sent for support.
  const clean = errClean(raw);
  S.errLog.push(`${new Date().toLocaleString('ru-RU')} ${clean}`);
  if (S.errLog.length > ERRLOG_MAX) S.errLog.splice(0, S.errLog.length - ERRLOG_MAX);
  S.errQ = errQueue(S.errQ, raw);
  if (S.NATIVE) nat('nativeLog', 'ERROR', cut(clean, 4000)).catch(() => {});
  const now = Date.now();
  if (!quiet && now - S.lastErrToast >= ERROR_TOAST_GAP_MS) {
    S.lastErrToast = now;
    toast('Произошла ошибка. Данные не пострадали; подробности в «Данные › Диагностика».');
  }
}

const fileOf = (url) => String(url || '').split(/[?#]/)[0].split('/').pop();

export function catchUncaught(win) {
  win.addEventListener('error', (ev) => {
    const stack = ev.error && ev.error.stack ? '\n' + ev.error.stack : '';
    reportError(`${ev.message} (${fileOf(ev.filename)}:${ev.lineno})${stack}`);
  });
  win.addEventListener('unhandledrejection', (ev) => {
    const r = ev.reason;
    reportError('Необработанная ошибка: ' + ((r && (r.stack || r.message)) || String(r)));
  });
}
