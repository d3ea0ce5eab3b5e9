// The product's update site for scenarios: nginx from Debian on a free loopback port, over TLS
// with a certificate of a throw-away authority made by openssl, and a release key made by
// signmanifest. A missing nginx or openssl fails the scenario.
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { once } from 'node:events';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { freePort, waitUntil } from '../harness.js';

const NGINX = '/usr/sbin/nginx';

const run = (file, args) => execFileSync(file, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

const accepts = (port) => new Promise((res) => {
  const s = connect(port, '127.0.0.1');
  s.once('connect', () => { s.end(); res(true); });
  s.once('error', () => res(false));
});

function certificates(dir) {
  writeFileSync(join(dir, 'ext.cnf'), 'subjectAltName=IP:127.0.0.1\n');
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes'];
  run('openssl', ['req', '-x509', ...ec, '-days', '2', '-subj', '/CN=uk-test-ca', '-keyout', join(dir, 'ca.key'), '-out', join(dir, 'ca.pem')]);
  run('openssl', ['req', ...ec, '-subj', '/CN=127.0.0.1', '-keyout', join(dir, 'site.key'), '-out', join(dir, 'site.csr')]);
  run('openssl', ['x509', '-req', '-days', '2', '-in', join(dir, 'site.csr'), '-CA', join(dir, 'ca.pem'), '-CAkey', join(dir, 'ca.key'),
    '-CAcreateserial', '-out', join(dir, 'site.pem'), '-extfile', join(dir, 'ext.cnf')]);
}

function nginxConf(dir, port) {
  const asRoot = process.getuid && process.getuid() === 0 ? 'user root;\n' : '';
  return `${asRoot}daemon off;\nworker_processes 1;\npid ${dir}/nginx.pid;\nerror_log ${dir}/error.log;\n`
    + 'events { worker_connections 64; }\nhttp {\n  access_log off;\n'
    + ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((k) => `  ${k}_temp_path ${dir}/${k};\n`).join('')
    + `  server {\n    listen 127.0.0.1:${port} ssl;\n    ssl_certificate ${dir}/site.pem;\n    ssl_certificate_key ${dir}/site.key;\n`
    + `    root ${dir}/www;\n  }\n}\n`;
}

// signmanifest: the release tool from the build, beside the program.
export async function startUpdateSite(signmanifest) {
  if (!existsSync(NGINX)) throw new Error(`${NGINX} is missing: bash tools/setup.sh installs nginx`);
  if (!existsSync(signmanifest)) throw new Error(`${signmanifest} is missing: build the signmanifest target`);
  const dir = mkdtempSync(join(tmpdir(), 'uk-update-site-'));
  chmodSync(dir, 0o755); // nginx's worker reads the files
  mkdirSync(join(dir, 'www'));
  certificates(dir);
  const keyFile = join(dir, 'release.key');
  const key = /"updateKey":\s*"([A-Za-z0-9_-]+)"/.exec(run(signmanifest, ['keygen', keyFile]));
  if (!key) throw new Error('signmanifest keygen printed no key');

  let proc = null;
  let port = 0;
  for (let attempt = 0; attempt < 5 && !proc; attempt++) {
    const tried = await freePort();
    writeFileSync(join(dir, 'nginx.conf'), nginxConf(dir, tried));
    const p = spawn(NGINX, ['-p', dir, '-c', join(dir, 'nginx.conf'), '-e', join(dir, 'error.log')], { stdio: 'ignore' });
    const ended = once(p, 'exit');
    let gone = false;
    ended.then(() => { gone = true; });
    await waitUntil(async () => gone || await accepts(tried), 'nginx listening', 20000);
    if (!gone) {
      proc = p;
      port = tried;
    }
  }
  if (!proc) throw new Error('nginx did not start: ' + readFileSync(join(dir, 'error.log'), 'utf8'));
  const exited = once(proc, 'exit');

  const url = (path) => `https://127.0.0.1:${port}${path}`;
  return {
    url,
    authority: join(dir, 'ca.pem'),
    key: key[1],
    // Publishes program as /name and a manifest of version for it as /manifest.json.
    publish(version, program, name, notes) {
      copyFileSync(program, join(dir, 'www', name));
      const notesFile = join(dir, 'notes.txt');
      writeFileSync(notesFile, notes);
      const signed = run(signmanifest, ['sign', keyFile, version, url('/' + name), join(dir, 'www', name), '--notes', notesFile]);
      writeFileSync(join(dir, 'www', 'manifest.json'), signed);
    },
    async stop() {
      proc.kill('SIGTERM');
      await exited;
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
