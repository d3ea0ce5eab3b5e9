// Student links and cabinets in the window: the inbox kinds they bring and the cabinets' push in
// every sync cycle.

import { afterJournal } from '../cloud/sync-cycle.js';
import { pushCabinets } from './cabinets.js';
import './link-inbox.js';
import './make-links.js';
import './cabinet-panel.js';
import './test-cab-dialog.js';

afterJournal.push(pushCabinets);
