// Repeating events against an independent reading of the same rules: Debian's python3-dateutil
// (rrule), run here for the whole table at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { icsInstances } from '../../src/core/import/ics-events.js';
import { calendar, event, icsBytes } from './calendars.js';

// [DTSTART (wall time, read as UTC), RRULE, EXDATE or ""]. Every start is one of its rule's
// occurrences: where it is not, RFC 5545 still counts it as the first, and dateutil does not.
const RULES = [
  ['20260305T170000', 'FREQ=WEEKLY;BYDAY=TU,TH;COUNT=10', ''], // starts on a Thursday: the Tuesday before is no occurrence
  ['20260105T160000', 'FREQ=WEEKLY;BYDAY=MO,WE;UNTIL=20260401T000000Z', '20260114T160000,20260302T160000'],
  ['20260131T100000', 'FREQ=MONTHLY;COUNT=7', ''], // months without the 31st are skipped
  ['20260131T100000', 'FREQ=MONTHLY;BYMONTHDAY=31;COUNT=5', ''],
  ['20260130T150000', 'FREQ=MONTHLY;BYDAY=-1FR;COUNT=8', ''],
  ['20260130T090000', 'FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=8', ''],
  ['20260114T190000', 'FREQ=MONTHLY;BYDAY=2WE,4WE;COUNT=10', ''],
  ['20260104T120000', 'FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=TU,SU;COUNT=8', ''],
  ['20260104T120000', 'FREQ=WEEKLY;INTERVAL=2;WKST=MO;BYDAY=TU,SU;COUNT=8', ''], // WKST changes the weeks
  ['20260102T080000', 'FREQ=DAILY;BYDAY=MO,WE,FR;COUNT=15', ''], // BYDAY kept for a daily rule
  ['20260101T073000', 'FREQ=DAILY;INTERVAL=3;COUNT=20', '20260110T073000'],
  ['20260115T180000', 'FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=15,-1;COUNT=8', ''],
  ['20260301T100000', 'FREQ=YEARLY;BYMONTH=3,4;BYDAY=SU', ''],
  ['20260210T170000', 'FREQ=WEEKLY;UNTIL=20260407', ''], // a date UNTIL includes that day
  // without COUNT, begun years before the window
  ['20180105T100000', 'FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=FR,SU', '20260116T100000'],
  ['20190131T170000', 'FREQ=MONTHLY', ''],
  ['20170831T170000', 'FREQ=MONTHLY;INTERVAL=5', ''],
  ['20180330T090000', 'FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1', ''],
  ['20200101T073000', 'FREQ=DAILY;INTERVAL=3;UNTIL=20260615T000000Z', ''],
  ['20100704T120000', 'FREQ=YEARLY', ''],
  ['20120229T120000', 'FREQ=MONTHLY;INTERVAL=7', ''],
  ['20140311T120000', 'FREQ=YEARLY;INTERVAL=3;BYMONTH=3,9;BYDAY=2TU', ''],
  ['20211108T150000', 'FREQ=WEEKLY;BYDAY=MO,TH', '20260305T150000'],
];
const FROM = Date.UTC(2026, 0, 1);
const TO = Date.UTC(2027, 0, 1);

function oracle() {
  const py = '/usr/bin/python3';
  assert.ok(existsSync(py), 'Debian python3 with python3-dateutil is needed (tools/setup.sh installs it)');
  const script = `
import json, sys
from datetime import datetime
from dateutil.rrule import rrulestr
out = []
for start, rule, ex in json.load(sys.stdin):
    s = 'DTSTART:' + start + '\\nRRULE:' + rule.replace('Z', '')
    if ex: s += '\\nEXDATE:' + ex
    r = rrulestr(s, forceset=True)
    lo, hi = datetime(2026, 1, 1), datetime(2027, 1, 1)
    out.append([d.strftime('%Y-%m-%dT%H:%M') for d in r.between(lo, hi, inc=True) if d < hi])
print(json.dumps(out))
`;
  return JSON.parse(execFileSync(py, ['-c', script], { input: JSON.stringify(RULES) }).toString());
}

function ours([start, rule, ex]) {
  const props = ['UID:r', 'SUMMARY:Урок', `DTSTART:${start}`, `RRULE:${rule}`];
  if (ex) props.push(`EXDATE:${ex}`);
  const text = new TextDecoder().decode(icsBytes(calendar(['X-WR-TIMEZONE:UTC'], [event(props)])));
  const r = icsInstances([text], FROM, TO);
  assert.deepEqual(r.log, []);
  return r.instances.map((x) => new Date(x.start).toISOString().slice(0, 16));
}

test('repeating events agree with python3-dateutil', () => {
  const want = oracle();
  RULES.forEach((rule, i) => {
    assert.ok(want[i].length > 0, `the oracle gives occurrences for ${rule[1]}`);
    assert.deepEqual(ours(rule), want[i], rule.join(' '));
  });
});

// The one rule part the library gets wrong (BYWEEKNO weeks): only the first start is taken.
test('a rule by week numbers gives its first start only', () => {
  const props = ['UID:w', 'SUMMARY:Урок', 'DTSTART:20260105T100000', 'RRULE:FREQ=YEARLY;BYWEEKNO=2,10,-1;BYDAY=MO,TH;COUNT=6'];
  const r = icsInstances([new TextDecoder().decode(icsBytes(calendar(['X-WR-TIMEZONE:UTC'], [event(props)])))], FROM, TO);
  assert.deepEqual(r.instances.map((x) => new Date(x.start).toISOString().slice(0, 16)), ['2026-01-05T10:00']);
  assert.deepEqual(r.log, ['w: BYWEEKNO not expanded']);
});
