// Calendar arithmetic on YYYY-MM-DD texts. Days are counted on the UTC calendar, where every day
// has 24 hours, so no local clock change can move a result.

function parts(date) {
  return [+date.slice(0, 4), +date.slice(5, 7) - 1, +date.slice(8, 10)];
}

export function addDays(date, n) {
  const [y, m, d] = parts(date);
  return new Date(Date.UTC(y, m, d + n)).toISOString().slice(0, 10);
}

// 0 = Sunday … 6 = Saturday.
export function weekday(date) {
  const [y, m, d] = parts(date);
  return new Date(Date.UTC(y, m, d)).getUTCDay();
}

// The UTC calendar day of a moment.
export function dayOfMs(ms) {
  return new Date(ms).toISOString().slice(0, 10);
}
