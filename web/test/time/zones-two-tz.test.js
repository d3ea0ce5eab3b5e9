// The zone and calendar suites once more under two zones of the process, one with daylight-saving
// changes: lessons are in the tutor's zone, so the computer's zone must change nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const suites = ['zones.test.js', 'ical.test.js', 'dates.test.js', '../teaching/series.test.js', '../teaching/automark.test.js', '../teaching/cancel.test.js'].map((f) => fileURLToPath(new URL(f, import.meta.url)));

for (const TZ of ['Europe/Moscow', 'America/New_York']) {
  test(`under TZ=${TZ}`, () => {
    // without the runner's own marker, or the child reports to this runner instead of to us
    const env = { ...process.env, TZ };
    delete env.NODE_TEST_CONTEXT;
    const run = spawnSync(process.execPath, ['--test', '--test-reporter=tap', ...suites], { env, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stdout + run.stderr);
    assert.match(run.stdout, /^# fail 0$/m);
    assert.doesNotMatch(run.stdout, /^# pass 0$/m, 'the suites ran');
  });
}
