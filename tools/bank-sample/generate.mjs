// Writes the starting set of exam tasks into the page's rules from the parameter tables:
//   node tools/bank-sample/generate.mjs
// The set is kept as data; web/test/teaching/bank-sample.test.js checks it against the tables.

import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { sampleTasks } from './tables.mjs';

const out = fileURLToPath(new URL('../../web/src/core/teaching/bank-sample.js', import.meta.url));

const lines = sampleTasks().map((t) => '  ' + JSON.stringify(t) + ',');
writeFileSync(out, `// The program's own starting set of exam tasks ("s000" to "s155"). Made by
// tools/bank-sample/generate.mjs from its parameter tables, which compute every answer: change the
// tables and run it again rather than editing here.

const TASKS = [
${lines.join('\n')}
];

for (const t of TASKS) {
  Object.freeze(t.a);
  Object.freeze(t);
}

export const BANK_SAMPLE = Object.freeze(TASKS);
`);
console.log(`${lines.length} tasks → ${out}`);
