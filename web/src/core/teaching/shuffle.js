// Unbiased random order. random(n) gives n random bytes (the page passes
// crypto.getRandomValues); a number is drawn by rejection, so no index is favoured.

const SPAN = 2 ** 32;

// A whole number from 0 to k − 1, each equally likely.
export function randomBelow(k, random) {
  const limit = SPAN - (SPAN % k);
  for (;;) {
    const b = random(4);
    const v = ((b[0] << 24) >>> 0) + (b[1] << 16) + (b[2] << 8) + b[3];
    if (v < limit) return v % k;
  }
}

// A shuffled copy (Fisher–Yates).
export function shuffled(list, random) {
  const out = list.slice();
  for (let i = out.length - 1; i > 0; i--) {
    const j = randomBelow(i + 1, random);
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}
