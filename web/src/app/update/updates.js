// Updates in the page: the banner handed to every screen's head; startUpdates once the journal
// is in.

import { headerUpdateBanner } from '../ui/screen-header.js';
import { updateBanner } from './banner.js';

export { startUpdates } from './update-poll.js';

headerUpdateBanner(updateBanner);
