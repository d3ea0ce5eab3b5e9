// A data folder the program cannot write to is not "already open": the program names the folder
// and the reason, in its box and on standard error.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdirSync } from 'node:fs';
import {
  hostBinary, newHome, dataDir, startDisplay, waitForWindow, pressKey, screenshotScreen, stopDisplay,
} from '../harness.js';

after(stopDisplay);

// The data folder becomes a tiny disk of its own (tmpfs), mounted in a mount namespace of the
// program's alone (with a user namespace when not root), then filled or made read-only.
async function startOnSmallDisk(home, spoil) {
  const display = await startDisplay();
  const data = dataDir(home);
  mkdirSync(data, { recursive: true });
  const script = 'mount -t tmpfs -o size=64k,mode=0755 tmpfs "$1" && ' + spoil + ' && exec "$2"';
  const asUser = process.getuid() === 0 ? [] : ['--map-root-user'];
  const proc = spawn('unshare', ['--mount', ...asUser, '--', 'sh', '-c', script, 'sh', data, hostBinary], {
    env: { ...process.env, HOME: home, DISPLAY: display, QT_QPA_PLATFORM: 'xcb', LANG: 'C.UTF-8', UROKODEL_NO_INSTALL_OFFER: '1' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr += d; });
  const exited = once(proc, 'exit');
  return { proc, data, exited, stderr: () => stderr };
}

const cases = [
  { name: 'read-only', spoil: 'mount -o remount,ro "$1"', reason: 'диск доступен только для чтения' },
  // dd stops at the end of the disk and says so; that is the point.
  { name: 'full', spoil: '{ dd if=/dev/zero of="$1/.filler" bs=4k 2>/dev/null; true; }', reason: 'на диске нет места' },
];

for (const { name, spoil, reason } of cases) {
  test(`a ${name} data folder is named with its reason, not taken for a running copy`, async () => {
    const home = newHome();
    const run = await startOnSmallDisk(home, spoil);
    const ids = await waitForWindow(run.proc.pid);
    await screenshotScreen(`data-folder-${name}-box`);
    await pressKey(ids[ids.length - 1], 'Return').catch(() => {});
    const [code] = await run.exited;
    assert.equal(code, 1);
    assert.ok(run.stderr().split('\n').includes(`Папка данных недоступна для записи: ${run.data} (${reason})`), run.stderr());
  });
}
