// The journal server link as the page frame starts it: the link, its cycles, the reports.

import { S } from '../shell/state.js';
import { render } from '../shell/render.js';
import { whenSaving } from '../shell/persist.js';
import { headerLinkParts } from '../ui/screen-header.js';
import { navSyncBadge } from '../shell/nav.js';
import { modalOpen } from '../shell/modal.js';
import { cloud } from './cloud-state.js';
import { cloudInit } from './cloud-link.js';
import { cloudSoon, watchWindow } from './sync-cycle.js';
import { hello, flushErrors, keptNotice } from './maker-reports.js';
import { cloudBadge, recoveryBanner } from './cloud-panel.js';

export { cloudPanel } from './cloud-panel.js';
export { cloudSoon } from './sync-cycle.js';

const HELLO_FIRST_MS = 15000;
const HELLO_EVERY_MS = 12 * 3600000;
const ERRORS_EVERY_MS = 5 * 60000;

// After boot, with a journal in memory.
export async function startCloud() {
  await cloudInit();
  if (cloud.server) S.announce = keptNotice();
  // The panel, the badge, the recovery banner and a kept notice appear once the link is known.
  if (!modalOpen()) render();
  watchWindow(window, document);
  const version = () => (S.info && S.info.version) || '';
  setTimeout(() => hello(version()), HELLO_FIRST_MS);
  setInterval(() => hello(version()), HELLO_EVERY_MS);
  setInterval(() => flushErrors(version()), ERRORS_EVERY_MS);
}

// For the deferred save: every write asks for a cycle five seconds later.
whenSaving(() => {
  if (cloud.on) cloudSoon();
});

headerLinkParts({ recoveryBanner });
navSyncBadge(cloudBadge);
