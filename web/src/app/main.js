// Page entry. early.js comes first: the theme must be in place before the first paint.
import './shell/early.js';
import { S } from './shell/state.js';
import { deviceGet } from './shell/device.js';
import { routeBlankLinks } from './shell/links.js';
import { installActs } from './shell/delegate.js';
import { catchUncaught } from './shell/errors.js';
import './shell/nav.js';
import { installKeys } from './shell/keys.js';
import { toast } from './shell/toast.js';
import { applyTheme } from './shell/theme.js';
import { boot, settleSave } from './shell/persist.js';
import { startHistoryClock } from './data/backup.js';
import { startCloud } from './cloud/cloud.js';
import { startUpdates } from './update/updates.js';
import './today/today-screen.js';
import './schedule/schedule-screen.js';
import './students/students-screen.js';
import './students/student-card.js';
import './payments/payments-screen.js';
import './stats/stats-screen.js';
import './homework/homework-screen.js';
import './tests/tests-screen.js';
import './school/school-screen.js';
import './chain/conduct-dialog.js';
import './later/later-screens.js';
import './data/data-screen.js';
import './reminders/automark-run.js';
import './reminders/reminders-run.js';
import './payments/pay-qr-dialog.js';
import './links/links.js';
import './support/about-dialog.js';
import './support/problem-dialog.js';
import { startTick } from './shell/tick.js';
import { startHwRules } from './homework/rules-run.js';
import { startRates } from './payments/rates-run.js';
import { knownView } from './shell/render.js';
import { i18nLoad } from './shell/i18n-lang.js';
import { i18nStart } from './shell/i18n-overlay.js';

const THEME_EVERY_MS = 5 * 60000;

const dictionary = i18nLoad();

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
  // the dictionary is in place before the journal is drawn, so no screen shows in Russian first
  dictionary.then(() => {
    i18nStart();
    return boot();
  }).then(() => {
    if (!S.db) return;
    startHistoryClock();
    startTick();
    startHwRules();
    startRates();
    startCloud();
    startUpdates();
  });
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start, { once: true });
else start();
