import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reportPeriods } from '../../src/core/print/report-periods.js';

const rows = (today) => Object.fromEntries(reportPeriods(today).periods.map((p) => [p.id, [p.name, p.from, p.to]]));

test('the school year turns on 1 September and the default is the quarter of today or the last one ended', () => {
  const cases = [
    // on 15 August the school year is the one begun last September; its last quarter has ended
    ['2026-08-15', 'q4', '2025/26', 2025, 2026],
    ['2026-09-01', 'q1', '2026/27', 2026, 2027],
    ['2026-12-31', 'q2', '2026/27', 2026, 2027],
    ['2026-06-01', 'q4', '2025/26', 2025, 2026],
    ['2027-01-01', 'q3', '2026/27', 2026, 2027],
    ['2027-05-31', 'q4', '2026/27', 2026, 2027],
    ['2026-10-31', 'q1', '2026/27', 2026, 2027],
    ['2026-11-01', 'q2', '2026/27', 2026, 2027],
  ];
  for (const [today, def, sy, y, n] of cases) {
    const r = reportPeriods(today);
    assert.equal(r.def, def, today);
    const year = today.slice(0, 4);
    assert.deepEqual(rows(today), {
      q1: [`I четверть ${sy}`, `${y}-09-01`, `${y}-10-31`],
      q2: [`II четверть ${sy}`, `${y}-11-01`, `${y}-12-31`],
      q3: [`III четверть ${sy}`, `${n}-01-01`, `${n}-03-31`],
      q4: [`IV четверть ${sy}`, `${n}-04-01`, `${n}-05-31`],
      h1: [`I полугодие ${sy}`, `${y}-09-01`, `${y}-12-31`],
      h2: [`II полугодие ${sy}`, `${n}-01-01`, `${n}-05-31`],
      sy: [`Учебный год ${sy}`, `${y}-09-01`, `${n}-05-31`],
      py: [`Прошлый учебный год ${y - 1}/${String(y).slice(2)}`, `${y - 1}-09-01`, `${y}-05-31`],
      cy: [`${year} год`, `${year}-01-01`, `${year}-12-31`],
    }, today);
  }
  assert.deepEqual(reportPeriods('2026-08-15').periods.map((p) => p.id), ['q1', 'q2', 'q3', 'q4', 'h1', 'h2', 'sy', 'py', 'cy']);
});

test('a school year across a century keeps two digits of the next year', () => {
  assert.equal(rows('2099-10-01').sy[0], 'Учебный год 2099/00');
  assert.equal(rows('2000-02-01').py[0], 'Прошлый учебный год 1998/99');
});
