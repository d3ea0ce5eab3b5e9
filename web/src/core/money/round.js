// The one rounding of lesson quantities and money. round(x × 100) ÷ 100 in binary floating point
// turns 1.005 (stored as 1.00499999…) into 1.00; here the number is rounded as the decimal the
// user sees, halves towards positive infinity for both signs: 1.005 → 1.01, −1.005 → −1.

// x × 10^k through the exponent of its decimal text, so no binary product creeps in.
function shift(x, k) {
  const [m, e = '0'] = String(x).split('e');
  return Number(`${m}e${Number(e) + k}`);
}

export function roundTo(x, digits) {
  if (!Number.isFinite(x)) return x;
  // whole numbers, most prices and sums, are already what any rounding to a digit or more gives
  if (digits >= 0 && Number.isInteger(x)) return x + 0; // + 0: never −0
  // Sums of binary fractions carry noise far below a billionth (0.1 + 0.2 = 0.30000000000000004);
  // dropping it first keeps a sum that is a half in decimals a half.
  const clean = Number(x.toFixed(9));
  const r = shift(Math.round(shift(clean, digits)), -digits);
  return r === 0 ? 0 : r; // never −0: it would print as "-0"
}

export const round2 = (x) => roundTo(x, 2);

// x × 100 as a whole number, rounded as above: roubles as kopecks. The product is taken through the
// decimal text, so 19.99 is 1999, never 1998.9999999999998.
export const hundredths = (x) => (Number.isInteger(x) ? x * 100 + 0 : shift(roundTo(x, 2), 2));
