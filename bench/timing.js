// How the benches time work on a machine that others share: several runs and their median, so
// that one slow run does not decide.

import { performance } from 'node:perf_hooks';

export function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

// Milliseconds of one run of f, the median of reps runs. warm: one run first, not counted.
// setup(): made before each run, outside its time, and handed to f (a fresh copy to change).
export function medianMs(f, { reps, warm = true, setup } = {}) {
  if (warm) f(setup && setup());
  const runs = [];
  for (let i = 0; i < reps; i++) {
    const input = setup && setup();
    const t = performance.now();
    f(input);
    runs.push(performance.now() - t);
  }
  return median(runs);
}

// Mean milliseconds of one call of a quick f (given the call's number), over enough calls to
// last ~50 ms; the median of the rounds.
export function perCallMs(f, rounds) {
  let k = 1;
  for (;;) {
    const t = performance.now();
    for (let i = 0; i < k; i++) f(i);
    if (performance.now() - t >= 50 || k >= 1 << 20) break;
    k *= 2;
  }
  const per = [];
  for (let r = 0; r < rounds; r++) {
    const t = performance.now();
    for (let i = 0; i < k; i++) f(i);
    per.push((performance.now() - t) / k);
  }
  return median(per);
}
