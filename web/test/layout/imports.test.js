// The page's modules form layers and no circle: the rules (core) import only rules, the shell only
// itself and the rules, the shared pieces (ui) no feature. A new circle or a lower layer reaching
// up fails here with the modules named.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const src = resolve(dirname(fileURLToPath(import.meta.url)), '../../src');

function modules(dir, out = []) {
  for (const name of readdirSync(dir)) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) modules(p, out);
    else if (name.endsWith('.js')) out.push(p);
  }
  return out;
}

// Relative specifiers of static imports, re-exports and dynamic imports.
export function importsOf(text) {
  const found = [];
  const re = /\b(?:from|import)\s*\(?\s*(['"])(\.[^'"]*)\1/g;
  for (const m of text.matchAll(re)) found.push(m[2]);
  return found;
}

const graph = new Map();
for (const file of modules(src)) {
  const from = relative(src, file);
  graph.set(from, importsOf(readFileSync(file, 'utf8')).map((s) => relative(src, resolve(dirname(file), s))));
}

// The circles of the graph (Tarjan's strongly connected components of more than one module, or one
// that imports itself).
export function circles(g) {
  let next = 0;
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const found = [];
  const visit = (v) => {
    index.set(v, next);
    low.set(v, next);
    next += 1;
    stack.push(v);
    onStack.add(v);
    for (const w of g.get(v) || []) {
      if (!g.has(w)) continue;
      if (!index.has(w)) {
        visit(w);
        low.set(v, Math.min(low.get(v), low.get(w)));
      } else if (onStack.has(w)) low.set(v, Math.min(low.get(v), index.get(w)));
    }
    if (low.get(v) !== index.get(v)) return;
    const part = [];
    let w;
    do {
      w = stack.pop();
      onStack.delete(w);
      part.push(w);
    } while (w !== v);
    if (part.length > 1 || (g.get(v) || []).includes(v)) found.push(part.sort());
  };
  for (const v of g.keys()) if (!index.has(v)) visit(v);
  return found;
}

test('the circle finder sees a circle and a chain for what they are', () => {
  const g = new Map([['a', ['b']], ['b', ['c']], ['c', ['a']], ['d', ['a']], ['e', ['e']]]);
  assert.deepEqual(circles(g).map((c) => c.join(' ')).sort(), ['a b c', 'e']);
  assert.deepEqual(circles(new Map([['a', ['b']], ['b', []]])), []);
  assert.deepEqual(importsOf("import { x } from './x.js';\nexport { y } from '../y.js';\nimport './z.js';\nawait import('./w.js');\nimport { q } from 'pkg';"),
    ['./x.js', '../y.js', './z.js', './w.js']);
});

test('the page has no import circle', () => {
  assert.deepEqual(circles(graph), []);
});

test('every import names a module that exists', () => {
  const missing = [];
  for (const [from, to] of graph) for (const t of to) if (!graph.has(t)) missing.push(`${from} → ${t}`);
  assert.deepEqual(missing, []);
});

const layer = (m) => (m.startsWith('core/') ? 'core' : m.startsWith('app/shell/') ? 'shell' : m.startsWith('app/ui/') ? 'ui'
  : m.startsWith('app/') ? 'feature' : m.split('/')[0]);
const allowed = {
  core: ['core'],
  shell: ['core', 'shell'],
  ui: ['core', 'shell', 'ui'],
  feature: ['core', 'shell', 'ui', 'feature'],
  // the students' page shares the rules, never the window's code
  student: ['core', 'student'],
};

test('lower layers never import higher ones', () => {
  const wrong = [];
  for (const [from, to] of graph) {
    const mine = allowed[layer(from)];
    if (!mine) continue;
    for (const t of to) if (!mine.includes(layer(t)) || t === 'app/main.js') wrong.push(`${from} → ${t}`);
  }
  assert.deepEqual(wrong, []);
});
