// The page clock: 4 seconds after the journal has loaded, then every 30 seconds, each job that
// registered runs once (automatic marking; reminders and the reload after midnight join later).
// A job that fails is reported and does not stop the others.

import { S } from './state.js';
import { reportError } from './errors.js';

const FIRST_MS = 4000;
const EVERY_MS = 30000;
const jobs = [];

export function onTick(name, fn) {
  jobs.push({ name, fn });
}

function tick() {
  if (!S.db) return;
  for (const job of jobs) {
    try {
      job.fn(Date.now());
    } catch (e) {
      reportError(`Такт ${job.name}: ${(e && e.stack) || e}`);
    }
  }
}

export function startTick() {
  setTimeout(() => {
    tick();
    setInterval(tick, EVERY_MS);
  }, FIRST_MS);
}
