// The journal server link as the page frame starts it: the link, its cycles, the reports.

import { S } from '../state.js';
import { render } from '../render.js';
import { modalOpen } from '../ui/modal.js';
import { cloud } from './state.js';
import { cloudInit } from './link.js';
import { cloudSoon, watchWindow } from './cycle.js';
import { hello, flushErrors } from './reports.js';
import './panel.js';

export { cloudPanel, cloudBadge, recoveryBanner } from './panel.js';
export { cloudSoon } from './cycle.js';

const HELLO_FIRST_MS = 15000;
const HELLO_EVERY_MS = 12 * 3600000;
const ERRORS_EVERY_MS = 5 * 60000;

// After boot, with a journal in memory.
export async function startCloud() {
  await cloudInit();
  // The panel, the badge and the recovery banner appear once the link is known.
  if (!modalOpen()) render();
  watchWindow(window, document);
  const version = () => (S.info && S.info.version) || '';
  setTimeout(() => hello(version()), HELLO_FIRST_MS);
  setInterval(() => hello(version()), HELLO_EVERY_MS);
  setInterval(() => flushErrors(version()), ERRORS_EVERY_MS);
}

// For the deferred save: every write asks for a cycle five seconds later.
export function saved() {
  if (cloud.on) cloudSoon();
}
