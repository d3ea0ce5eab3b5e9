// How the journal comes into the page and goes back out: boot, the deferred save, the blocked
// save after a failed load, the change helper with its rollback, and the one-step undo.

import { S } from './state.js';
import { nat, underHost, errText } from './nat.js';
import { reportError } from './errors.js';
import { tellAboutLastCrash } from './crash-notice.js';
import { toast, dropToast, dropToastWith } from './toast.js';
import { render } from './render.js';
import { env, localDay, localTime } from './clock.js';
import { clockNow } from './tutor-time.js';
import { monday } from '../../core/time/dates.js';
import { migrate, NOT_JOURNAL } from '../../core/document/migrate.js';
import { blank } from '../../core/document/schema.js';
import { demo } from '../../core/document/demo.js';
import { createSaver } from '../../core/document/saver.js';
import { UndoOffer } from '../../core/document/undo-offer.js';
import { attempt } from '../../core/document/rollback.js';
import { touch, mutating } from '../../core/document/derived.js';

const undo = new UndoOffer();

// The text of the journal as last written and the revision it had. Between user actions the
// journal usually is just that, so a change takes it as its "before" instead of writing out
// the whole journal again (about half a second for a journal of 20 MB).
let written = { text: null, rev: -1 };

// Told of every write as it is prepared (the journal server link hands itself in).
const onSerialize = [];
export const whenSaving = (fn) => onSerialize.push(fn);

function currentText() {
  return written.rev === S.dbRev && written.text !== null ? written.text : JSON.stringify(S.db);
}

const saver = createSaver({
  serialize() {
    if (!S.db) return null;
    const text = JSON.stringify(S.db);
    S.lastSize = text.length;
    written = { text, rev: S.dbRev };
    for (const fn of onSerialize) fn(); // with the journal server linked: a sync cycle five seconds after the last save
    return text;
  },
  write: (text) => nat('nativeSave', text),
  later: (fn, ms) => setTimeout(fn, ms),
  cancel: (t) => clearTimeout(t),
  report(outcome) {
    if (outcome.ok) {
      if (!S.storageOk) {
        S.storageOk = true;
        render();
      }
      return;
    }
    // Retries stay quiet: the banner tells the state, the log has the first failure.
    if (!outcome.first) return;
    const why = errText(outcome.error);
    S.storageOk = false;
    reportError('Сохранение: ' + why);
    toast('Не удалось сохранить: ' + why);
    render();
  },
});

// Parses and migrates a journal text; a text that is not JSON is not a journal.
export function parseJournal(text) {
  let d;
  try {
    d = JSON.parse(text);
  } catch {
    throw new Error(NOT_JOURNAL);
  }
  return migrate(d, { today: S.today, now: Date.now() });
}

export function save() {
  S.dbRev++;
  touch(S.db);
  saver.save();
}

export function flushSave() {
  saver.flush();
}

// A save that failed (a full disk) is tried again as soon as the tutor comes back to the window.
function retryOnReturn() {
  window.addEventListener('focus', () => saver.retry());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') saver.retry();
  });
}

// Every pending change on disk, for the host's close and for page hide.
export function settleSave() {
  return saver.settle();
}

const warn = (msg) => (S.storageOk ? msg : msg + '. Внимание: браузер не сохраняет данные');

export function commit(message) {
  save();
  render();
  if (message) toast(warn(message));
}

export function snap() {
  try {
    S.undoSnap = { db: currentText(), at: Date.now() };
  } catch {
    S.undoSnap = null;
  }
}

export function commitU(message, note) {
  const taken = S.undoSnap;
  S.undoSnap = null;
  save();
  render();
  if (!message) return;
  if (!taken) {
    toast(warn(message));
    return;
  }
  const token = undo.offer(taken.db, note || '', Date.now());
  toast(warn(message), { label: 'Отменить', tag: token, run: () => undoChange(token) });
}

function undoChange(token) {
  const offer = undo.take(token, Date.now());
  if (!offer) return;
  dropToast();
  S.db = JSON.parse(offer.snap);
  save();
  render();
  toast(offer.note || 'Отменено');
}

// The one way a user action changes the journal: mutate(db) edits it in place; if it throws,
// the journal goes back to exactly what it was and nothing is saved.
// opts: {ok: toast text, or a function of mutate's result giving it (a confirmation that reports
// a balance is composed after the change), undo: true or the note shown after "Отменить"}.
export function change(mutate, opts = {}) {
  let before = null;
  try {
    before = currentText();
  } catch {
    // a journal that cannot be written out cannot be saved either; the change still runs
  }
  const out = attempt(S.db, before, (db) => mutating(db, mutate));
  if (out.error) {
    if (out.db !== S.db) {
      S.db = out.db;
      S.dbRev++;
    }
    reportError('Изменение отменено: ' + ((out.error && out.error.stack) || out.error));
    render();
    return undefined;
  }
  const ok = typeof opts.ok === 'function' ? opts.ok(out.result) : opts.ok;
  if (opts.undo) {
    S.undoSnap = before === null ? null : { db: before, at: Date.now() };
    commitU(ok, typeof opts.undo === 'string' ? opts.undo : '');
  } else {
    commit(ok);
  }
  return out.result;
}

// For code that changes the journal on behalf of something other than the user (sync, a
// changed file, the inbox, automatic marking): the undo on offer would revert that change too,
// so it is withdrawn.
export function changeFromElsewhere(mutate) {
  const token = undo.current && undo.current.token;
  undo.withdraw();
  if (token) dropToastWith(token);
  const replaced = mutating(S.db, mutate);
  if (replaced) S.db = replaced;
  save();
  render();
}

// Sync may run only on a journal that opened: syncing the empty stand-in of a blocked journal
// would overwrite the real one on every device.
export function maySync() {
  return Boolean(S.db) && !S.saveBlocked && !S.loadError;
}

function block(message, text) {
  S.loadError = message;
  S.unreadable = text || null;
  S.saveBlocked = true;
  saver.setBlocked(true);
}

// Before the first write over a journal file that did not open, that file is kept as a copy.
// A damaged file the host keeps itself when the save overwrites it; a journal from a newer
// program reads as valid JSON to the host, so the page keeps it as an exported file.
async function keepUnreadable() {
  if (S.unreadable === null) return;
  const now = Date.now();
  try {
    await nat('nativeExport', `журнал-не-открылся-${localDay(now)}-${localTime(now, '-')}.json`, S.unreadable);
  } catch (e) {
    throw new Error('не удалось сохранить копию прежнего файла журнала: ' + errText(e));
  }
}

// Lifts the blocked save (restore, wipe, return to a copy). Throws, leaving everything as it was,
// when the file that did not open could not be kept.
export async function unblock() {
  if (!S.saveBlocked) return;
  await keepUnreadable();
  S.saveBlocked = false;
  S.loadError = '';
  S.unreadable = null;
  saver.setBlocked(false);
}

// Replaces the whole journal by one the user chose (a copy, a file, a new one), undoable or not.
export function replaceJournal(next, message, { undoable = false } = {}) {
  if (undoable) snap();
  S.db = next;
  if (undoable) commitU(message);
  else commit(message);
}

function tellOutsideHost() {
  const main = document.getElementById('main');
  main.textContent = 'Журнал открывается в программе Урокодел.';
}

export async function boot() {
  S.NATIVE = underHost();
  if (!S.NATIVE) {
    tellOutsideHost();
    document.body.dataset.booted = '1';
    return;
  }
  let text = '';
  try {
    text = await nat('nativeLoad');
    if (text) S.db = parseJournal(text);
  } catch (e) {
    block(errText(e), text);
    reportError('Загрузка журнала: ' + S.loadError);
  }
  if (S.saveBlocked) S.db = blank();
  retryOnReturn();
  if (!S.db) {
    S.db = demo(env());
    save();
  }
  // Lessons are kept in the tutor's zone, so "today" is the tutor's day, not the device's.
  S.today = clockNow().date;
  S.weekStart = monday(S.today);
  S.payMonth = S.today.slice(0, 7);
  // The host keeps the window at the clock until told otherwise; the journal's choice wins.
  nat('nativeSetCloseToTray', S.db.teacher.closeToTray !== false).catch(() => {});
  nat('nativeInfo').then((info) => {
    S.info = info;
    if (S.view === 'data') render();
  }, () => {});
  render();
  tellAboutLastCrash();
  document.body.dataset.booted = '1';
  performance.mark('booted');  // start-up is measured to here
}
