// An accessibility audit of what is on screen now, by axe-core run inside the page. Its source is
// handed to the page through the debugger, which the page's script policy does not stop.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const source = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// Findings that keep a tutor from reading or using a screen: these fail a test.
const GRAVE = new Set(['serious', 'critical']);

// The serious and critical findings, one line each: where, the rule, the element and what is wrong.
export async function audit(page, label) {
  if (!await page.evaluate(() => typeof window.axe === 'object')) await page.evaluate(source);
  const found = await page.evaluate(async () => {
    const { violations } = await window.axe.run(document, { resultTypes: ['violations'] });
    return violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      nodes: v.nodes.map((n) => ({ target: n.target.join(' '), summary: n.failureSummary || v.help, impact: n.impact })),
    }));
  });
  const lines = [];
  for (const v of found) {
    for (const n of v.nodes) {
      if (GRAVE.has(n.impact || v.impact)) lines.push(`${label}: ${v.id} at ${n.target}: ${n.summary.replace(/\s+/g, ' ').trim()}`);
    }
  }
  return lines;
}
