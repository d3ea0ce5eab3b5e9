// Installing the downloaded version: the journal reaches the disk first, then the host starts the
// new version and quits.

import { S } from '../shell/state.js';
import { nat, errText } from '../shell/nat.js';
import { settleSave } from '../shell/persist.js';

const wait = (ms) => new Promise((res) => setTimeout(res, ms));

// mode: '' (the window reopens) or 'tray'. Throws an Error with the reason; nothing is started
// while the journal is not on disk.
export async function installNow(mode, pauseMs) {
  await settleSave();
  if (!S.storageOk) throw new Error('журнал не сохранился на диск');
  await wait(pauseMs);
  try {
    await nat('nativeApplyUpdate', mode);
  } catch (e) {
    throw new Error(errText(e));
  }
}
