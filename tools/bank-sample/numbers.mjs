// Exact numbers for the task generator: fractions of whole numbers, and their writing in a task
// text ("−2,5") and in an answer ("-2,5" and "-2.5").

const gcd = (a, b) => {
  let x = Math.abs(a);
  let y = Math.abs(b);
  while (y) [x, y] = [y, x % y];
  return x;
};

export class Rat {
  constructor(n, d = 1) {
    if (!Number.isSafeInteger(n) || !Number.isSafeInteger(d) || d === 0) throw new Error(`not a fraction: ${n}/${d}`);
    const g = gcd(n, d) || 1;
    const s = d < 0 ? -1 : 1;
    this.n = (s * n) / g || 0;
    this.d = (s * d) / g;
  }

  add(o) { return new Rat(this.n * o.d + o.n * this.d, this.d * o.d); }
  sub(o) { return new Rat(this.n * o.d - o.n * this.d, this.d * o.d); }
  mul(o) { return new Rat(this.n * o.n, this.d * o.d); }
  div(o) { return new Rat(this.n * o.d, this.d * o.n); }
  neg() { return new Rat(-this.n, this.d); }
  pow(e) {
    let r = new Rat(1);
    for (let i = 0; i < Math.abs(e); i++) r = r.mul(this);
    return e < 0 ? new Rat(1).div(r) : r;
  }
  eq(o) { return this.n === o.n && this.d === o.d; }
  cmp(o) { return Math.sign(this.n * o.d - o.n * this.d); }
  isInt() { return this.d === 1; }
}

// 7, "2,5", "-12,5" or "1/3" as written in the tables.
export function rat(v) {
  if (v instanceof Rat) return v;
  if (typeof v === 'number') return new Rat(v);
  const s = String(v);
  if (s.includes('/')) {
    const [n, d] = s.split('/').map(Number);
    return new Rat(n, d);
  }
  const m = /^(-?)(\d+)(?:,(\d+))?$/.exec(s);
  if (!m) throw new Error(`not a number: ${s}`);
  const frac = m[3] || '';
  const n = Number(m[2] + frac) * (m[1] ? -1 : 1);
  return new Rat(n, 10 ** frac.length);
}

// The same value as a double, for the independent checks.
export const float = (v) => {
  const r = rat(v);
  return r.n / r.d;
};

// The decimal writing with a point; a fraction that has no finite one is a mistake in a table.
export function decimal(v) {
  const r = rat(v);
  let d = r.d;
  while (d % 2 === 0) d /= 2;
  while (d % 5 === 0) d /= 5;
  if (d !== 1) throw new Error(`${r.n}/${r.d} has no finite decimal form`);
  const sign = r.n < 0 ? '-' : '';
  let n = Math.abs(r.n);
  const whole = Math.floor(n / r.d);
  n %= r.d;
  let digits = '';
  while (n) {
    n *= 10;
    digits += Math.floor(n / r.d);
    n %= r.d;
  }
  return sign + whole + (digits ? '.' + digits : '');
}

// For a task text: a decimal comma and a true minus sign.
export const show = (v) => decimal(v).replace('.', ',').replace('-', '−');

// Accepted answers: a decimal with a comma and with a point.
export function answers(v) {
  const p = decimal(v);
  return p.includes('.') ? [p.replace('.', ','), p] : [p];
}

const SUP = { '-': '⁻', 0: '⁰', 1: '¹', 2: '²', 3: '³', 4: '⁴', 5: '⁵', 6: '⁶', 7: '⁷', 8: '⁸', 9: '⁹' };
const SUB = { 0: '₀', 1: '₁', 2: '₂', 3: '₃', 4: '₄', 5: '₅', 6: '₆', 7: '₇', 8: '₈', 9: '₉' };
export const sup = (n) => [...String(n)].map((c) => SUP[c]).join('');
export const sub = (n) => [...String(n)].map((c) => SUB[c]).join('');

// "3x − 7", "x", "−x + 4" (k x + c).
export function lin(k, c) {
  const K = rat(k);
  const C = rat(c);
  const coef = K.eq(new Rat(1)) ? '' : K.eq(new Rat(-1)) ? '−' : show(K);
  let s = K.n === 0 ? '' : `${coef}x`;
  if (C.n !== 0) s += s ? ` ${C.n < 0 ? '−' : '+'} ${show(C.n < 0 ? C.neg() : C)}` : show(C);
  return s || '0';
}

// A value in a product or sum: negative ones in brackets.
export const term = (v) => (rat(v).n < 0 ? `(${show(v)})` : show(v));
