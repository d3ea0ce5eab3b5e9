// Money as whole kopecks. The journal keeps prices and amounts in roubles; every sum of money the
// screens show is added up here in kopecks, so the payments screen, the statistics and the goals
// agree to the kopeck however many lessons are summed. Only `rubK` (text/words.js) turns kopecks
// back into a figure for people.

import { hundredths, roundTo } from './round.js';

// Roubles as kopecks; anything that is not a number counts as nothing.
export function kop(roubles) {
  const n = Number(roubles);
  return Number.isFinite(n) ? hundredths(n) : 0;
}

// The price of a quantity of lessons at a rate in roubles, in kopecks, rounded once. The quantity
// is taken as it is: by the hour a 50-minute lesson is 5/6 of a lesson, and three of them at
// 1800 ₽ are 4500 ₽, which three lessons rounded to 0.83 first would not give.
export function priceKop(lessons, rate) {
  const n = Number(lessons);
  return Number.isFinite(n) ? roundTo(kop(rate) * n, 0) : 0;
}

// A share in percent of a sum in kopecks, to the kopeck.
export function percentKop(k, percent) {
  return roundTo((k * percent) / 100, 0);
}
