// Reports to the maker (only with a server address and `teacher.telemetry` not false): the status
// report 15 seconds after start and every 12 hours, and the queued error reports every 5 minutes.

import { S } from '../shell/state.js';
import { render } from '../shell/render.js';
import { uid } from '../../core/document/ids.js';
import { deviceGet, deviceSet } from '../shell/device.js';
import { cloud } from './cloud-state.js';
import { api } from './cloud-api.js';
import { stashGet, stashSet } from './cloud-store.js';

// This host is the desktop program on Linux; the status report tells the maker which one runs.
export const PLATFORM = 'linux';
const SEND_AT_MOST = 20;
const QUEUE_MAX = 30;

const random = (n) => crypto.getRandomValues(new Uint8Array(n));
const allowed = () => cloud.server && S.db && S.db.teacher.telemetry !== false;
let sending = false;

async function reportId() {
  let id = await stashGet('device-id');
  if (!id) {
    id = uid(Date.now(), random) + uid(Date.now(), random);
    await stashSet('device-id', id);
  }
  return id;
}

export async function hello(version) {
  if (!allowed()) return;
  try {
    const { json } = await api('POST', '/v1/hello', {
      device: await reportId(),
      platform: PLATFORM,
      version,
      students: S.db.students.filter((s) => !s.archived).length,
      cloud: cloud.on,
    });
    const n = json.notice;
    if (n && typeof n === 'object') {
      S.announce = { id: n.id, text: n.text, url: n.link, button: n.btn };
      deviceSet('announce', JSON.stringify(S.announce));
      render();
    }
  } catch {
    // the status report is a courtesy: its failures are nobody's business
  }
}

// The server's notice is kept in browser storage until the tutor closes it, so it is there again
// after a restart, before the next status report.
export function keptNotice() {
  try {
    return JSON.parse(deviceGet('announce') || 'null');
  } catch {
    return null;
  }
}

export async function flushErrors(version) {
  if (!allowed() || sending || !S.errQ.length) return;
  sending = true;
  const items = S.errQ.slice(0, SEND_AT_MOST);
  S.errQ = S.errQ.slice(items.length);
  try {
    await api('POST', '/v1/errors', { device: await reportId(), version, platform: PLATFORM, items });
  } catch {
    S.errQ = items.concat(S.errQ).slice(0, QUEUE_MAX);
  } finally {
    sending = false;
  }
}
