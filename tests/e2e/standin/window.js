// What the window manager does for the user: the close button of a window (WM_DELETE_WINDOW, the
// request a program may answer by hiding instead), and whether a program shows a window at all.
import { execFile } from 'node:child_process';

const closeScript = `
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
msg = protocol.event.ClientMessage(window=w, client_type=d.intern_atom('WM_PROTOCOLS'),
                                   data=(32, [d.intern_atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))
w.send_event(msg)
d.flush()
`;

const run = (display, program, args, { emptyOn1 = false } = {}) => new Promise((res, rej) => execFile(program, args,
  { env: { ...process.env, DISPLAY: display } },
  (err, out) => (err && !(emptyOn1 && err.code === 1) ? rej(err) : res(err ? '' : out))));

// The system's Python, which has the X library from Debian (python3-xlib).
export const closeWindow = (display, windowId) =>
  run(display, '/usr/bin/python3', ['-c', closeScript, String(windowId)]);

// X ids of the program's mapped windows (none while it sits in the tray).
export async function visibleWindows(display, pid) {
  // xdotool ends with 1 when it finds nothing.
  const out = await run(display, 'xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { emptyOn1: true });
  return out.trim().split('\n').filter(Boolean);
}
