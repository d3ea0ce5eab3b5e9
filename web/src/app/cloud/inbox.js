// The inbox: messages sealed to the tutor by students' pages and the bot. Each kind is applied
// by the feature that owns it; a kind no feature knows stays on the server for a later version.

import { save, maySync } from '../shell/persist.js';
import { render } from '../shell/render.js';
import { modalOpen } from '../shell/modal.js';
import { reportError } from '../shell/errors.js';
import { errText } from '../shell/nat.js';
import { openItem, putAside } from '../../core/sync/inbox-items.js';
import { appliedList, withApplied } from '../../core/sync/applied-ids.js';
import { cloud } from './cloud-state.js';
import { api } from './cloud-api.js';
import { stashGet, stashSet } from './cloud-store.js';

// kind → apply(message, item): changes S.db (it may be async), throws when it cannot.
export const inboxKinds = new Map();
// Features that redraw something of their own after the inbox changed the journal.
export const afterInbox = [];

const ID = /^[A-Za-z0-9_-]{1,100}$/;

async function asideList() {
  try {
    const list = JSON.parse((await stashGet('inbox-aside')) || '[]');
    return Array.isArray(list) ? list : [];
  } catch {
    return [];
  }
}

// An item that never opens is reported once, kept aside here and taken off the server; one whose
// removal failed is only removed again on the next cycle.
async function setAside(item, error) {
  const list = await asideList();
  const next = putAside(list, item, Date.now());
  if (next !== list) {
    reportError('Входящий ответ: ' + error);
    await stashSet('inbox-aside', JSON.stringify(next));
  }
}

export async function pullInbox(gen) {
  const { json } = await api('GET', '/v1/inbox');
  const items = Array.isArray(json.items) ? json.items : [];
  let done = appliedList(await stashGet('inbox-applied'));
  let applied = 0;
  for (const item of items) {
    if (gen !== cloud.gen || !maySync()) break;
    if (item && ID.test(String(item.id)) && done.includes(item.id)) {
      // applied here before, its removal failed: removing it again is all that is left
      await api('DELETE', '/v1/inbox/' + item.id).catch(() => {});
      continue;
    }
    const apply = item && ID.test(String(item.id)) ? inboxKinds.get(item.kind) : null;
    if (!apply) continue;
    try {
      await api('POST', `/v1/inbox/${item.id}/claim?device=${cloud.device}`);
    } catch {
      continue; // another device took it
    }
    const { message, error } = openItem(item, cloud.box);
    if (error) {
      await setAside(item, error);
    } else {
      try {
        await apply(message, item);
        applied++;
      } catch (e) {
        reportError('Входящий ответ: ' + errText(e));
        continue; // stays on the server for another try
      }
      done = withApplied(done, item.id);
      await stashSet('inbox-applied', JSON.stringify(done));
    }
    await api('DELETE', '/v1/inbox/' + item.id).catch(() => {});
  }
  if (!applied) return;
  save();
  if (afterInbox.length) afterInbox.forEach((f) => f());
  else if (!modalOpen()) render();
}
