// After an update, once: which version now runs and what is new in it. The version that ran last
// is kept on this computer; the news come with the product settings the host reports.

import { nat } from '../shell/nat.js';
import { toast } from '../shell/toast.js';
import { deviceGet, deviceSet } from '../shell/device.js';
import { whatsNewText } from '../../core/update/update-texts.js';

const AFTER_MS = 1500;
const SHOWN_MS = 9000;

export function tellWhatIsNew() {
  nat('nativeInfo').then((info) => {
    if (!info || !info.version) return;
    const before = deviceGet('ver');
    deviceSet('ver', info.version);
    const text = whatsNewText(before, info.version, info.whatsNew);
    if (text) setTimeout(() => toast(text, null, SHOWN_MS), AFTER_MS);
  }, () => {});
}
