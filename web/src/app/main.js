// Page entry. early.js comes first: the theme must be in place before the first paint.
import './early.js';
import { S } from './state.js';
import { deviceGet } from './device.js';
import { routeBlankLinks } from './links.js';
import { installActs } from './delegate.js';
import { catchUncaught } from './errors.js';
import { installKeys } from './ui/keys.js';
import { toast } from './ui/toast.js';
import { applyTheme } from './ui/theme.js';
import { boot, settleSave } from './persist.js';
import { startHistoryClock } from './backup.js';
import { startCloud } from './cloud/index.js';
import './screens/today.js';
import './screens/schedule.js';
import './screens/students.js';
import './screens/student.js';
import './screens/payments.js';
import './screens/homework.js';
import './screens/tests.js';
import './chain/dialog.js';
import './screens/later.js';
import './screens/data.js';
import './automark-run.js';
import './reminders.js';
import './pay-qr-dialog.js';
import { startTick } from './tick.js';
import { knownView } from './render.js';

const THEME_EVERY_MS = 5 * 60000;

function start() {
  const kept = deviceGet('view');
  if (kept && knownView(kept)) S.view = kept;
  catchUncaught(window);
  installActs(document);
  installKeys(document);
  routeBlankLinks(document, toast);
  // The host waits for this before it closes the window; page hide covers a reload.
  window.__beforeClose = settleSave;
  window.addEventListener('pagehide', () => {
    settleSave();
  });
  // "По времени" turns at 21:00 and 7:00 without a press.
  setInterval(() => {
    if (S.db && S.db.teacher.theme === 'sched') applyTheme('sched');
  }, THEME_EVERY_MS);
  boot().then(() => {
    if (!S.db) return;
    startHistoryClock();
    startTick();
    startCloud();
  });
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start, { once: true });
else start();
