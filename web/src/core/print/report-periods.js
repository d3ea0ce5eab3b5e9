// The periods a report for the parents can cover: quarters, half-years and the school year that
// starts on 1 September, the previous school year and the calendar year.

// "2025/26"
const syText = (y) => `${y}/${String(y + 1).slice(2)}`;

// {periods: [{id, name, from, to}], def: the id to offer first} for today ("YYYY-MM-DD"). The
// default is the quarter holding today, else the last quarter that has ended, else the first.
export function reportPeriods(today) {
  const year = Number(today.slice(0, 4));
  const y = Number(today.slice(5, 7)) >= 9 ? year : year - 1;
  const n = y + 1;
  const sy = syText(y);
  const periods = [
    { id: 'q1', name: `I четверть ${sy}`, from: `${y}-09-01`, to: `${y}-10-31` },
    { id: 'q2', name: `II четверть ${sy}`, from: `${y}-11-01`, to: `${y}-12-31` },
    { id: 'q3', name: `III четверть ${sy}`, from: `${n}-01-01`, to: `${n}-03-31` },
    { id: 'q4', name: `IV четверть ${sy}`, from: `${n}-04-01`, to: `${n}-05-31` },
    { id: 'h1', name: `I полугодие ${sy}`, from: `${y}-09-01`, to: `${y}-12-31` },
    { id: 'h2', name: `II полугодие ${sy}`, from: `${n}-01-01`, to: `${n}-05-31` },
    { id: 'sy', name: `Учебный год ${sy}`, from: `${y}-09-01`, to: `${n}-05-31` },
    { id: 'py', name: `Прошлый учебный год ${syText(y - 1)}`, from: `${y - 1}-09-01`, to: `${y}-05-31` },
    { id: 'cy', name: `${year} год`, from: `${year}-01-01`, to: `${year}-12-31` },
  ];
  const quarters = periods.slice(0, 4);
  const holding = quarters.find((p) => p.from <= today && today <= p.to);
  const ended = quarters.filter((p) => p.to < today).pop();
  return { periods, def: (holding || ended || quarters[0]).id };
}
