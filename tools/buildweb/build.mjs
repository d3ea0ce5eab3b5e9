// Bundles the page into the folder the host embeds: index.html, app.js, app.css, the emblem, the
// interface dictionaries and the fonts, the spreadsheet library in vendor/ (loaded by the page only when a table is read),
// and licenses.txt with the licences of everything bundled. Beside it, the students'
// page the journal server embeds: index.html, student.js, student.css and licenses.txt, all in
// one flat folder (default: "student" next to the page's folder).
// Usage: node tools/buildweb/build.mjs <out-dir> [<student-out-dir>]
import { build } from 'esbuild';
import { cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const out = resolve(process.argv[2] || join(root, 'build/app'));
const app = join(root, 'web/src/app');
const studentOut = resolve(process.argv[3] || join(dirname(out), 'student'));
const studentSrc = join(root, 'web/src/student');
mkdirSync(out, { recursive: true });
mkdirSync(studentOut, { recursive: true });
// The program's self-test finds this line to tell a page built for another version.
const appVersion = JSON.parse(readFileSync(join(root, 'host/product.json'), 'utf8')).version;
if (!/^[0-9.]+$/.test(appVersion)) throw new Error(`host/product.json: version ${appVersion} is not numbers and dots`);

await build({
  entryPoints: [join(app, 'main.js')],
  outfile: join(out, 'app.js'),
  bundle: true,
  format: 'iife',
  target: 'chrome102',
  charset: 'utf8',
  legalComments: 'none',
  banner: { js: `const APP_VERSION='${appVersion}';` },
  minify: false,
  sourcemap: false,
  logLevel: 'warning',
});

// The styles: app.css pulls in one file per screen; one file comes out.
await build({
  entryPoints: [join(app, 'app.css')],
  outfile: join(out, 'app.css'),
  bundle: true,
  charset: 'utf8',
  logLevel: 'warning',
  external: ['fonts/*', 'img/*'],
});

cpSync(join(app, 'index.html'), join(out, 'index.html'));
cpSync(join(app, 'img'), join(out, 'img'), { recursive: true });
// The English and Kazakh dictionaries, fetched by the page when one of them is chosen.
cpSync(join(root, 'web/i18n'), join(out, 'i18n'), { recursive: true });

// Inter, the page's typeface: the Latin and Cyrillic sets of its variable font.
const inter = join(here, 'node_modules/@fontsource-variable/inter');
mkdirSync(join(out, 'fonts'), { recursive: true });
for (const set of ['latin', 'cyrillic']) {
  cpSync(join(inter, `files/inter-${set}-wght-normal.woff2`), join(out, `fonts/inter-${set}.woff2`));
}

// SheetJS as its package ships it, beside app.js rather than inside it.
const sheetjs = join(root, 'web/node_modules/@e965/xlsx');
mkdirSync(join(out, 'vendor'), { recursive: true });
cpSync(join(sheetjs, 'dist/xlsx.full.min.js'), join(out, 'vendor/xlsx.full.min.js'));
const sheetjsVersion = JSON.parse(readFileSync(join(sheetjs, 'package.json'), 'utf8')).version;

const licences = [
  readFileSync(join(root, 'web/licenses.txt'), 'utf8').trimEnd(),
  'Inter (fonts/inter-*.woff2), SIL Open Font License 1.1:\n\n' + readFileSync(join(inter, 'LICENSE'), 'utf8').trim(),
  `SheetJS Community Edition ${sheetjsVersion} (vendor/xlsx.full.min.js, reading Excel, OpenDocument and CSV tables), Apache License 2.0:\n\n` +
    readFileSync(join(sheetjs, 'LICENSE'), 'utf8').trim(),
];
writeFileSync(join(out, 'licenses.txt'), licences.join('\n\n' + '-'.repeat(72) + '\n\n') + '\n');

// The students' page runs on phones of every age: an older target than the window's engine.
await build({
  entryPoints: [join(studentSrc, 'main.js')],
  outfile: join(studentOut, 'student.js'),
  bundle: true,
  format: 'iife',
  target: ['chrome80', 'safari14.1', 'firefox78'],
  charset: 'utf8',
  legalComments: 'none',
  minify: true,
  sourcemap: false,
  logLevel: 'warning',
});
await build({
  entryPoints: [join(studentSrc, 'student.css')],
  outfile: join(studentOut, 'student.css'),
  bundle: true,
  charset: 'utf8',
  minify: true,
  logLevel: 'warning',
});
cpSync(join(studentSrc, 'index.html'), join(studentOut, 'index.html'));
writeFileSync(join(studentOut, 'licenses.txt'), readFileSync(join(root, 'web/licenses.txt'), 'utf8').trimEnd() + '\n');
