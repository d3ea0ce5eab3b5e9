// What the journal server's scenarios share: a real urokodel-server on loopback and a desktop
// keyring of its own for each computer. Every process started here ends with stopChildren.
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const build = process.env.UROKODEL_BUILD || join(root, 'build');
const children = [];

export function stopChildren() {
  for (const c of children.splice(0)) c.kill();
}

// Starts a program and resolves with the first match of `pattern` in what it prints.
function startChild(cmd, args, { env = process.env, pattern, input } = {}) {
  const child = spawn(cmd, args, { env, stdio: ['pipe', 'pipe', 'pipe'] });
  children.push(child);
  if (input !== undefined) child.stdin.end(input);
  return new Promise((res, rej) => {
    let out = '';
    const look = (d) => {
      out += d;
      const m = out.match(pattern);
      if (m) res({ child, match: m });
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', (code) => rej(new Error(`${cmd} ended (${code}): ${out}`)));
  });
}

// settings: more fields of the server's settings file (a notice, …).
export async function journalServer(settings = {}) {
  const data = mkdtempSync(join(tmpdir(), 'urokodel-server-'));
  const config = join(data, 'settings.json');
  writeFileSync(config, JSON.stringify(settings));
  const { child, match } = await startChild(join(build, 'server/urokodel-server'),
    ['--config', config, '--listen', '127.0.0.1:0', '--data', data], { pattern: /слушает 127\.0\.0\.1:(\d+)/ });
  return { url: `http://127.0.0.1:${match[1]}`, data, stop: () => child.kill() };
}

// A session bus of its own with a GNOME keyring unlocked by a test password: one per computer.
export async function keyringSession() {
  const home = mkdtempSync(join(tmpdir(), 'urokodel-keyring-'));
  const { match } = await startChild('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { pattern: /(unix:[^\s]+)/ });
  const address = match[1];
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, '.local/share'), DBUS_SESSION_BUS_ADDRESS: address };
  await startChild('gnome-keyring-daemon', ['--unlock', '--components=secrets'], { env, input: 'test-password', pattern: /GNOME_KEYRING_CONTROL/ })
    .catch(() => {}); // it forks and its first process ends once the daemon runs
  return address;
}
