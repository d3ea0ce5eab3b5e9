// The deferred save: every change marks the journal changed, and one write of the whole journal
// follows once the current action has finished. A failed write is tried again after a pause that
// grows; the next change tries at once, and so does retry() (the window came back: the tutor may
// have freed space). While saving is blocked nothing is written at all.
//
// The page passes its clock and writer: later(fn, ms) → handle, cancel(handle), serialize() → text
// or null when there is no journal, write(text) → promise, report(outcome) after each write that
// decides the state: {ok: true, recovered} or {ok: false, error, first}.

export const RETRY_MS = [2000, 5000, 15000, 30000, 60000];

export function createSaver({ serialize, write, later, cancel, report }) {
  let timer = null;
  let retrying = false;
  let dirty = false;
  let blocked = false;
  let seq = 0;
  let failures = 0;
  const running = new Set();

  function stopTimer() {
    if (timer !== null) cancel(timer);
    timer = null;
    retrying = false;
  }

  function settle(my, error) {
    // Writes reach the disk in call order, so only the newest one tells what is on disk.
    if (my !== seq) return;
    if (error === null) {
      const recovered = failures > 0;
      failures = 0;
      report({ ok: true, recovered });
      return;
    }
    failures++;
    dirty = true;
    report({ ok: false, error, first: failures === 1 });
    if (!blocked && timer === null) {
      retrying = true;
      timer = later(flush, RETRY_MS[Math.min(failures, RETRY_MS.length) - 1]);
    }
  }

  function flush() {
    stopTimer();
    if (blocked || !dirty) return;
    const text = serialize();
    if (text === null) return;
    dirty = false;
    const my = ++seq;
    // The write starts now, not a turn later: on page hide there is no later turn.
    let started;
    try {
      started = Promise.resolve(write(text));
    } catch (e) {
      started = Promise.reject(e);
    }
    const done = started.then(() => settle(my, null), (e) => settle(my, e === undefined || e === null ? 'ошибка записи' : e));
    running.add(done);
    done.then(() => running.delete(done));
  }

  return {
    save() {
      dirty = true;
      if (blocked || (timer !== null && !retrying)) return;
      stopTimer();
      timer = later(flush, 0);
    },
    flush,
    retry() {
      if (retrying) flush();
    },
    // Writes what is pending now and resolves when every write has settled (page hide, close).
    settle() {
      flush();
      return Promise.all([...running]).then(() => undefined);
    },
    setBlocked(b) {
      blocked = b;
      if (b) {
        stopTimer();
        dirty = false;
      }
    },
    get blocked() {
      return blocked;
    },
    get pending() {
      return dirty || timer !== null || running.size > 0;
    },
  };
}
