// The page clock: 4 seconds after the journal has loaded, then every 30 seconds, each job that
// registered runs once, in the order below whatever the order of registering. A job that fails
// is reported and does not stop the others; a job that returns STOP ends the clock (the page is
// about to reload).

import { S } from './state.js';
import { reportError } from './errors.js';

const FIRST_MS = 4000;
const EVERY_MS = 30000;
// The idle lock first: nothing should show once the tutor has walked away. Then a new day:
// nothing may act on the old day's lists once the tutor's day has turned.
const ORDER = ['блокировка', 'новый день', 'автоотметка', 'напоминания', 'вечер'];
export const STOP = Symbol('stop');
const jobs = [];
let timer = null;
let stopped = false;

const rank = (name) => (ORDER.includes(name) ? ORDER.indexOf(name) : ORDER.length);

export function onTick(name, fn) {
  jobs.push({ name, fn });
  jobs.sort((a, b) => rank(a.name) - rank(b.name));
}

function tick() {
  // A journal that did not open is a blank stand-in: nothing to remind of or mark.
  if (stopped || !S.db || S.saveBlocked) return;
  const now = Date.now();
  for (const job of jobs) {
    try {
      if (job.fn(now) === STOP) {
        stopped = true;
        clearInterval(timer);
        return;
      }
    } catch (e) {
      reportError(`Такт ${job.name}: ${(e && e.stack) || e}`);
    }
  }
}

export function startTick() {
  setTimeout(() => {
    tick();
    if (!stopped) timer = setInterval(tick, EVERY_MS);
  }, FIRST_MS);
}
