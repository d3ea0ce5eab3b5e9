// The program's own starting set of exam tasks, as parameter tables. Each topic writes its task
// text and computes the answer exactly (make), and checks an answer again by another route
// (check): by substitution, by counting, or in doubles where make worked in fractions.
// generate.mjs turns the tables into web/src/core/teaching/bank-sample.js.

import { Rat, rat, float, show, answers, sup, sub, lin, term } from './numbers.mjs';

const near = (a, b) => Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(a), Math.abs(b));
const R = (n, d = 1) => new Rat(n, d);

const OGE = { exam: 'ОГЭ', subject: 'Математика' };
const EGE = { exam: 'ЕГЭ', subject: 'Математика (профиль)' };
const PHYS = { exam: 'ЕГЭ', subject: 'Физика' };
const DEG = ' Ответ дайте в градусах.';
const G = ' Ускорение свободного падения примите равным 10 м/с².';

// ---- ОГЭ, математика ----

const FRACTION_OPS = {
  '+': [(a, b) => a.add(b), (a, b) => a + b],
  '−': [(a, b) => a.sub(b), (a, b) => a - b],
  '·': [(a, b) => a.mul(b), (a, b) => a * b],
  ':': [(a, b) => a.div(b), (a, b) => a / b],
};

const fractions = {
  ...OGE, num: 6, topic: 'Действия с дробями', sols: 4,
  rows: [[3, 4, '+', 1, 5], [7, 10, '−', 1, 4], [5, 8, '·', 4, 5], [9, 20, ':', 3, 4], [1, 2, '+', 3, 8],
    [11, 20, '−', 2, 5], [4, 5, '·', 15, 16], [3, 8, ':', 3, 10]],
  make([a, b, op, c, d]) {
    const x = FRACTION_OPS[op][0](R(a, b), R(c, d));
    const expr = `${a}/${b} ${op} ${c}/${d}`;
    return { q: `Найдите значение выражения ${expr}.`, x, sol: `${expr} = ${x.isInt() ? '' : `${x.n}/${x.d} = `}${show(x)}.` };
  },
  check: ([a, b, op, c, d], v) => near(FRACTION_OPS[op][1](a / b, c / d), v),
};

const DECIMAL_FORMS = {
  mulsub: { text: (a, b, c) => `${a} · ${b} − ${c}`, exact: (a, b, c) => a.mul(b).sub(c), calc: (a, b, c) => a * b - c },
  muladd: { text: (a, b, c) => `${a} · ${b} + ${c}`, exact: (a, b, c) => a.mul(b).add(c), calc: (a, b, c) => a * b + c },
  sumdiv: { text: (a, b, c) => `(${a} + ${b}) : ${c}`, exact: (a, b, c) => a.add(b).div(c), calc: (a, b, c) => (a + b) / c },
  diffdiv: { text: (a, b, c) => `(${a} − ${b}) : ${c}`, exact: (a, b, c) => a.sub(b).div(c), calc: (a, b, c) => (a - b) / c },
};

const decimals = {
  ...OGE, num: 6, topic: 'Десятичные дроби', sols: 3,
  rows: [['mulsub', '6,3', '0,4', '1,7'], ['muladd', '2,5', '1,6', '0,35'], ['sumdiv', '3,7', '2,3', '0,8'],
    ['diffdiv', '9,1', '4,6', '1,5'], ['mulsub', '0,7', '4,5', '2,05'], ['sumdiv', '1,26', '0,74', '0,25']],
  make([form, a, b, c]) {
    const f = DECIMAL_FORMS[form];
    const x = f.exact(rat(a), rat(b), rat(c));
    const first = form.startsWith('mul') ? rat(a).mul(rat(b)) : form === 'sumdiv' ? rat(a).add(rat(b)) : rat(a).sub(rat(b));
    const step = form.startsWith('mul') ? `${a} · ${b} = ${show(first)}` : `${form === 'sumdiv' ? `${a} + ${b}` : `${a} − ${b}`} = ${show(first)}`;
    const rest = form === 'mulsub' ? `${show(first)} − ${c}` : form === 'muladd' ? `${show(first)} + ${c}` : `${show(first)} : ${c}`;
    return { q: `Найдите значение выражения ${f.text(a, b, c)}.`, x, sol: `${step}; ${rest} = ${show(x)}.` };
  },
  check: ([form, a, b, c], v) => near(DECIMAL_FORMS[form].calc(float(a), float(b), float(c)), v),
};

const powers = {
  ...OGE, num: 8, topic: 'Степени', sols: 4,
  rows: [[2, 5, 3, 6], [3, 7, -2, 3], [5, -3, 6, 1], [10, -4, 7, 2], [2, -6, 9, -1], [7, 8, -5, 1], [4, 3, -1, 3], [10, -2, -3, -4]],
  make([b, m, n, k]) {
    const e = m + n - k;
    const x = R(b).pow(e);
    const expr = `${b}${sup(m)} · ${b}${sup(n)} : ${b}${sup(k)}`;
    return { q: `Найдите значение выражения ${expr}.`, x, sol: `${expr} = ${b}${sup(e)} = ${show(x)}.` };
  },
  check: ([b, m, n, k], v) => near((b ** m * b ** n) / b ** k, v),
};

const isqrt = (n) => {
  const r = Math.round(Math.sqrt(n));
  if (r * r !== n) throw new Error(`${n} is not a square`);
  return r;
};

const roots = {
  ...OGE, num: 8, topic: 'Корни', sols: 3,
  rows: [['mul', 2, 32], ['mul', 3, 27], ['mul', 5, 45], ['div', 72, 2], ['div', 98, 2], ['div', 150, 6]],
  make([form, a, b]) {
    const inner = form === 'mul' ? a * b : a / b;
    const x = R(isqrt(inner));
    const expr = `√${a} ${form === 'mul' ? '·' : ':'} √${b}`;
    return { q: `Найдите значение выражения ${expr}.`, x, sol: `${expr} = √${inner} = ${show(x)}.` };
  },
  check: ([form, a, b], v) => near(form === 'mul' ? Math.sqrt(a) * Math.sqrt(b) : Math.sqrt(a) / Math.sqrt(b), v),
};

const linear = {
  ...OGE, num: 9, topic: 'Линейные уравнения', sols: 4,
  rows: [[3, 7, 1, -5], [5, -2, 2, 13], [4, 9, -1, -1], [7, -3, 3, 7], [-2, 11, 3, 1], [6, 5, 2, -1], [9, -8, 4, 12], [8, 3, 3, -12]],
  make([a, b, c, d]) {
    const x = R(d - b, a - c);
    return { q: `Решите уравнение ${lin(a, b)} = ${lin(c, d)}.`, x, sol: `${lin(a - c, 0)} = ${show(d - b)}, x = ${show(x)}.` };
  },
  check: ([a, b, c, d], v) => near(a * v + b, c * v + d),
};

const quadratic = {
  ...OGE, num: 9, topic: 'Квадратные уравнения', sols: 4,
  rows: [[1, 2, 5, 'max'], [1, -3, 4, 'min'], [1, -6, -1, 'max'], [2, '0,5', 3, 'min'], [2, '-2,5', 2, 'min'],
    [1, 3, 8, 'max'], [1, -4, 9, 'min'], [2, '1,5', -1, 'max']],
  make([A, r1, r2, which]) {
    const [p, q] = [rat(r1), rat(r2)];
    const B = R(A).mul(p.add(q)).neg();
    const C = R(A).mul(p).mul(q);
    if (!B.isInt() || !C.isInt()) throw new Error('coefficients must be whole');
    const [lo, hi] = p.cmp(q) < 0 ? [p, q] : [q, p];
    const x = which === 'max' ? hi : lo;
    const D = B.n * B.n - 4 * A * C.n;
    const eq = `${A === 1 ? '' : A}x²${B.n ? ` ${B.n < 0 ? '−' : '+'} ${Math.abs(B.n) === 1 ? '' : Math.abs(B.n)}x` : ''}${C.n ? ` ${C.n < 0 ? '−' : '+'} ${Math.abs(C.n)}` : ''}`;
    return {
      q: `Решите уравнение ${eq} = 0. Если корней несколько, запишите в ответ ${which === 'max' ? 'больший' : 'меньший'} из них.`,
      x,
      sol: `D = ${term(B)}² − 4 · ${A} · ${term(C)} = ${D}; корни ${show(lo)} и ${show(hi)}, в ответ идёт ${show(x)}.`,
    };
  },
  check([A, r1, r2, which], v) {
    const B = -A * (float(r1) + float(r2));
    const C = A * float(r1) * float(r2);
    const other = -B / A - v;
    return near(A * v * v + B * v + C, 0) && (which === 'max' ? v >= other : v <= other);
  },
};

const FORMULAS = {
  trap: {
    q: ({ a, b, h }) => `Площадь трапеции вычисляется по формуле S = (a + b)/2 · h, где a и b — основания, h — высота. Найдите S, если a = ${a}, b = ${b}, h = ${h}.`,
    x: ({ a, b, h }) => rat(a).add(rat(b)).div(R(2)).mul(rat(h)),
    sol: ({ a, b, h }, x) => `S = (${a} + ${b})/2 · ${h} = ${show(x)}.`,
    check: ({ a, b, h }, v) => near(((float(a) + float(b)) * float(h)) / 2, v),
  },
  fahr: {
    q: ({ c }) => `Перевести температуру из шкалы Цельсия в шкалу Фаренгейта позволяет формула tF = 1,8 · tC + 32. Какая температура по шкале Фаренгейта соответствует ${c} °C?`,
    x: ({ c }) => rat('1,8').mul(rat(c)).add(R(32)),
    sol: ({ c }, x) => `tF = 1,8 · ${c} + 32 = ${show(x)}.`,
    check: ({ c }, v) => near(((v - 32) * 5) / 9, float(c)),
  },
  power: {
    q: ({ I, r }) => `Мощность тока (в ваттах) вычисляется по формуле P = I²R, где I — сила тока (в амперах), R — сопротивление (в омах). Найдите P, если I = ${I} А, R = ${r} Ом.`,
    x: ({ I, r }) => rat(I).pow(2).mul(rat(r)),
    sol: ({ I, r }, x) => `P = ${I}² · ${r} = ${show(x)}.`,
    check: ({ I, r }, v) => near(v / float(r), float(I) ** 2),
  },
  kin: {
    q: ({ m, v }) => `Кинетическая энергия тела вычисляется по формуле E = mv²/2. Найдите E (в джоулях), если m = ${m} кг, v = ${v} м/с.`,
    x: ({ m, v }) => rat(m).mul(rat(v).pow(2)).div(R(2)),
    sol: ({ m, v }, x) => `E = ${m} · ${v}²/2 = ${show(x)}.`,
    check: ({ m, v }, e) => near((2 * e) / float(m), float(v) ** 2),
  },
  centr: {
    q: ({ w, r }) => `Центростремительное ускорение (в м/с²) вычисляется по формуле a = ω²R. Найдите a, если ω = ${w} с⁻¹, R = ${r} м.`,
    x: ({ w, r }) => rat(w).pow(2).mul(rat(r)),
    sol: ({ w, r }, x) => `a = ${w}² · ${r} = ${show(x)}.`,
    check: ({ w, r }, v) => near(v / float(r), float(w) ** 2),
  },
  taxi: {
    q: ({ t }) => `Стоимость поездки на такси (в рублях) продолжительностью больше 5 минут вычисляется по формуле C = 150 + 11 · (t − 5), где t — время поездки в минутах. Сколько рублей стоит поездка продолжительностью ${t} минут?`,
    x: ({ t }) => R(150 + 11 * (t - 5)),
    sol: ({ t }, x) => `C = 150 + 11 · (${t} − 5) = ${show(x)}.`,
    check: ({ t }, v) => near((v - 150) / 11 + 5, t),
  },
  trapA: {
    q: ({ S, b, h }) => `Площадь трапеции вычисляется по формуле S = (a + b)/2 · h. Найдите основание a, если S = ${S}, b = ${b}, h = ${h}.`,
    x: ({ S, b, h }) => R(2 * S, h).sub(R(b)),
    sol: ({ S, b, h }, x) => `a = 2S/h − b = 2 · ${S}/${h} − ${b} = ${show(x)}.`,
    check: ({ S, b, h }, v) => near(((v + b) / 2) * h, S),
  },
  kinM: {
    q: ({ E, v }) => `Кинетическая энергия тела вычисляется по формуле E = mv²/2. Найдите массу m (в килограммах), если E = ${E} Дж, v = ${v} м/с.`,
    x: ({ E, v }) => R(2 * E, v * v),
    sol: ({ E, v }, x) => `m = 2E/v² = 2 · ${E}/${v}² = ${show(x)}.`,
    check: ({ E, v }, m) => near((m * v * v) / 2, E),
  },
};

const formulas = {
  ...OGE, num: 12, topic: 'Расчёты по формулам', sols: 4,
  rows: [['trap', { a: 5, b: 9, h: 4 }], ['fahr', { c: 25 }], ['power', { I: 3, r: 12 }], ['kin', { m: 4, v: 5 }],
    ['centr', { w: 4, r: '2,5' }], ['taxi', { t: 12 }], ['trapA', { S: 60, b: 7, h: 8 }], ['kinM', { E: 36, v: 4 }]],
  make([f, p]) {
    const x = FORMULAS[f].x(p);
    return { q: FORMULAS[f].q(p), x, sol: FORMULAS[f].sol(p, x) };
  },
  check: ([f, p], v) => FORMULAS[f].check(p, v),
};

const REL = {
  '>': (l, r) => l > r,
  '<': (l, r) => l < r,
  '≥': (l, r) => l >= r,
  '≤': (l, r) => l <= r,
};
const FLIP = { '>': '<', '<': '>', '≥': '≤', '≤': '≥' };

const inequalities = {
  ...OGE, num: 13, topic: 'Линейные неравенства', sols: 3,
  rows: [[3, -7, '>', 1, 2], [5, 4, '≤', 2, 19], [2, 9, '<', 7, -6], [4, -1, '≥', 6, -16], [-3, 8, '<', 1, -14], [6, 5, '≥', 2, -7]],
  make([a, b, rel, c, d]) {
    const k = R(d - b, a - c);
    const fin = a - c < 0 ? FLIP[rel] : rel;
    const least = fin === '>' || fin === '≥';
    const fl = Math.floor(k.n / k.d);
    const x = R(fin === '>' ? fl + 1 : fin === '≥' ? (k.isInt() ? fl : fl + 1) : fin === '<' ? (k.isInt() ? fl - 1 : fl) : fl);
    return {
      q: `Укажите ${least ? 'наименьшее' : 'наибольшее'} целое решение неравенства ${lin(a, b)} ${rel} ${lin(c, d)}.`,
      x,
      sol: `${lin(a - c, 0)} ${rel} ${show(d - b)}, x ${fin} ${show(k)}; ${least ? 'наименьшее' : 'наибольшее'} целое решение — ${show(x)}.`,
    };
  },
  check([a, b, rel, c, d], v) {
    const holds = (x) => REL[rel](a * x + b, c * x + d);
    // the answer solves it and its neighbour on the far side does not
    return Number.isInteger(v) && holds(v) && (!holds(v - 1) || !holds(v + 1));
  },
};

const progressions = {
  ...OGE, num: 14, topic: 'Арифметическая прогрессия', sols: 4,
  rows: [['term', 3, 4, 20], ['term', -5, 3, 15], ['term', 24, -3, 12], ['sum', 2, 5, 10], ['sum', -8, 2, 12],
    ['term', '1,5', '0,5', 9], ['sum', 10, -4, 8], ['term', '-12,5', '2,5', 7]],
  make([kind, a1, d, n]) {
    const [A, D] = [rat(a1), rat(d)];
    const first = [0, 1, 2].map((i) => show(A.add(D.mul(R(i))))).join('; ');
    const last = A.add(D.mul(R(n - 1)));
    if (kind === 'term') {
      return {
        q: `Арифметическая прогрессия задана первыми членами: ${first}; … Найдите её ${n}-й член.`,
        x: last,
        sol: `a${sub(n)} = a₁ + ${n - 1}d = ${show(A)} + ${n - 1} · ${term(D)} = ${show(last)}.`,
      };
    }
    const x = A.add(last).mul(R(n, 2));
    return {
      q: `Арифметическая прогрессия задана первыми членами: ${first}; … Найдите сумму первых ${n} её членов.`,
      x,
      sol: `a${sub(n)} = ${show(last)}, S${sub(n)} = (a₁ + a${sub(n)}) · ${n}/2 = (${show(A)} + ${term(last)}) · ${n}/2 = ${show(x)}.`,
    };
  },
  check([kind, a1, d, n], v) {
    let t = float(a1);
    let s = 0;
    for (let i = 1; i <= n; i++, t += float(d)) s += t;
    return near(kind === 'term' ? t - float(d) : s, v);
  },
};

const pythagoras = {
  ...OGE, num: 15, topic: 'Теорема Пифагора', sols: 4,
  rows: [['hyp', 6, 8], ['hyp', 5, 12], ['leg', 17, 8], ['hyp', 7, 24], ['leg', 29, 20], ['hyp', 9, 12], ['leg', 41, 9], ['ladder', 13, 5]],
  make([kind, a, b]) {
    if (kind === 'hyp') {
      const x = R(isqrt(a * a + b * b));
      return { q: `Катеты прямоугольного треугольника равны ${a} и ${b}. Найдите его гипотенузу.`, x, sol: `c = √(${a}² + ${b}²) = √${a * a + b * b} = ${show(x)}.` };
    }
    const x = R(isqrt(a * a - b * b));
    const q = kind === 'leg'
      ? `Гипотенуза прямоугольного треугольника равна ${a}, один из его катетов равен ${b}. Найдите другой катет.`
      : `Лестницу длиной ${a} м приставили к стене так, что её нижний конец стоит в ${b} м от стены. На какой высоте (в метрах) находится верхний конец лестницы?`;
    return { q, x, sol: `√(${a}² − ${b}²) = √${a * a - b * b} = ${show(x)}.` };
  },
  check: ([kind, a, b], v) => (kind === 'hyp' ? a * a + b * b === v * v : b * b + v * v === a * a),
};

const INSCRIBED = {
  central: {
    q: (x) => `Центральный угол AOB окружности с центром O равен ${x}°. Найдите вписанный угол ACB, опирающийся на ту же дугу.${DEG}`,
    x: (x) => R(x, 2),
    sol: (x, v) => `Вписанный угол равен половине центрального: ${x}° : 2 = ${show(v)}°.`,
    check: (x, v) => near(2 * v, x),
  },
  inscribed: {
    q: (x) => `Вписанный угол ACB окружности с центром O равен ${x}°. Найдите центральный угол AOB, опирающийся на ту же дугу.${DEG}`,
    x: (x) => R(2 * x),
    sol: (x, v) => `Центральный угол вдвое больше вписанного: 2 · ${x}° = ${show(v)}°.`,
    check: (x, v) => near(v / 2, x),
  },
  arc: {
    q: (x) => `Точки A, B и C лежат на окружности, дуга AB, не содержащая точку C, равна ${x}°. Найдите угол ACB.${DEG}`,
    x: (x) => R(x, 2),
    sol: (x, v) => `Вписанный угол равен половине дуги, на которую опирается: ${x}° : 2 = ${show(v)}°.`,
    check: (x, v) => near(2 * v, x),
  },
  diameter: {
    q: (x) => `Отрезок AB — диаметр окружности, точка C лежит на окружности, угол ABC равен ${x}°. Найдите угол BAC.${DEG}`,
    x: (x) => R(90 - x),
    sol: (x, v) => `Угол ACB опирается на диаметр и равен 90°, поэтому угол BAC = 180° − 90° − ${x}° = ${show(v)}°.`,
    check: (x, v) => near(v + x + 90, 180),
  },
};

const inscribed = {
  ...OGE, num: 16, topic: 'Вписанные углы', sols: 3,
  rows: [['central', 124], ['inscribed', 37], ['arc', 96], ['diameter', 34], ['central', 86], ['diameter', 58]],
  make([kind, a]) {
    const x = INSCRIBED[kind].x(a);
    return { q: INSCRIBED[kind].q(a), x, sol: INSCRIBED[kind].sol(a, x) };
  },
  check: ([kind, a], v) => INSCRIBED[kind].check(a, v),
};

// The checks cut the figures into others: a trapezoid into a parallelogram and a triangle, a
// rhombus into four right triangles.
const tri = (a, h) => (a * h) / 2;
const AREAS = {
  para: {
    q: ([a, h]) => `Сторона параллелограмма равна ${a}, а высота, проведённая к этой стороне, равна ${h}. Найдите площадь параллелограмма.`,
    x: ([a, h]) => R(a * h),
    sol: ([a, h], x) => `S = a · h = ${a} · ${h} = ${show(x)}.`,
    check: ([a, h]) => 2 * tri(a, h),
  },
  trap: {
    q: ([a, b, h]) => `Основания трапеции равны ${a} и ${b}, а высота равна ${h}. Найдите площадь трапеции.`,
    x: ([a, b, h]) => R((a + b) * h, 2),
    sol: ([a, b, h], x) => `S = (a + b)/2 · h = (${a} + ${b})/2 · ${h} = ${show(x)}.`,
    check: ([a, b, h]) => a * h + tri(b - a, h),
  },
  rhomb: {
    q: ([d1, d2]) => `Диагонали ромба равны ${d1} и ${d2}. Найдите площадь ромба.`,
    x: ([d1, d2]) => R(d1 * d2, 2),
    sol: ([d1, d2], x) => `S = d₁ · d₂/2 = ${d1} · ${d2}/2 = ${show(x)}.`,
    check: ([d1, d2]) => 4 * tri(d1 / 2, d2 / 2),
  },
  tri: {
    q: ([a, h]) => `Сторона треугольника равна ${a}, а высота, проведённая к этой стороне, равна ${h}. Найдите площадь треугольника.`,
    x: ([a, h]) => R(a * h, 2),
    sol: ([a, h], x) => `S = a · h/2 = ${a} · ${h}/2 = ${show(x)}.`,
    check: ([a, h]) => (a * h) / 2,
  },
  right: {
    q: ([a, b]) => `Катеты прямоугольного треугольника равны ${a} и ${b}. Найдите площадь этого треугольника.`,
    x: ([a, b]) => R(a * b, 2),
    sol: ([a, b], x) => `S = ${a} · ${b}/2 = ${show(x)}.`,
    check: ([a, b]) => (a * b) / 2,
  },
};

const areas = {
  ...OGE, num: 17, topic: 'Площади фигур', sols: 3,
  rows: [['para', 12, 7], ['trap', 6, 10, 5], ['rhomb', 14, 9], ['tri', 15, 8], ['right', 11, 14], ['trap', 7, 12, 6]],
  make([kind, ...p]) {
    const x = AREAS[kind].x(p);
    return { q: AREAS[kind].q(p), x, sol: AREAS[kind].sol(p, x) };
  },
  check: ([kind, ...p], v) => near(AREAS[kind].check(p), v),
};

// ---- ЕГЭ, профильная математика ----

const ANGLES = {
  tri: {
    q: ([a, b]) => `В треугольнике ABC угол A равен ${a}°, угол B равен ${b}°. Найдите угол C.${DEG}`,
    x: ([a, b]) => R(180 - a - b),
    sol: ([a, b], x) => `C = 180° − ${a}° − ${b}° = ${show(x)}°.`,
    check: ([a, b], v) => near(a + b + v, 180),
  },
  iso: {
    q: ([b]) => `В равнобедренном треугольнике ABC с основанием AC угол B равен ${b}°. Найдите угол A.${DEG}`,
    x: ([b]) => R(180 - b, 2),
    sol: ([b], x) => `Углы при основании равны: A = (180° − ${b}°) : 2 = ${show(x)}°.`,
    check: ([b], v) => near(2 * v + b, 180),
  },
  para: {
    q: ([a]) => `Острый угол параллелограмма равен ${a}°. Найдите его тупой угол.${DEG}`,
    x: ([a]) => R(180 - a),
    sol: ([a], x) => `Соседние углы параллелограмма в сумме дают 180°: 180° − ${a}° = ${show(x)}°.`,
    check: ([a], v) => near(a + v, 180) && v > 90,
  },
  ext: {
    q: ([e, a]) => `Внешний угол при вершине C треугольника ABC равен ${e}°, угол A равен ${a}°. Найдите угол B.${DEG}`,
    x: ([e, a]) => R(e - a),
    sol: ([e, a], x) => `Внешний угол равен сумме двух углов, не смежных с ним: B = ${e}° − ${a}° = ${show(x)}°.`,
    check: ([e, a], v) => near(180 - e + a + v, 180),
  },
  sum2: {
    q: ([s]) => `Сумма двух углов параллелограмма равна ${s}°. Найдите один из оставшихся углов.${DEG}`,
    x: ([s]) => R(180 - s / 2),
    sol: ([s], x) => `Это два равных противолежащих угла по ${s / 2}°, остальные равны 180° − ${s / 2}° = ${show(x)}°.`,
    check: ([s], v) => near(2 * v + s, 360),
  },
};

const angles = {
  ...EGE, num: 1, topic: 'Планиметрия: углы', sols: 3,
  rows: [['tri', 48, 67], ['iso', 40], ['iso', 117], ['para', 38], ['ext', 124, 57], ['sum2', 100], ['tri', 35, 88], ['ext', 143, 61]],
  make([kind, ...p]) {
    const x = ANGLES[kind].x(p);
    return { q: ANGLES[kind].q(p), x, sol: ANGLES[kind].sol(p, x) };
  },
  check: ([kind, ...p], v) => ANGLES[kind].check(p, v),
};

const choose = (n, k) => {
  let c = 1;
  for (let i = 1; i <= k; i++) c = (c * (n - k + i)) / i;
  return c;
};
const times = (n) => (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 'раза' : 'раз');

const CHANCE = {
  tickets: {
    q: ([n, k]) => `В сборнике билетов по биологии всего ${n} билетов, в ${k} из них встречается вопрос по ботанике. Найдите вероятность того, что в случайно выбранном на экзамене билете школьнику достанется вопрос по ботанике.`,
    x: ([n, k]) => R(k, n),
    sol: ([n, k], x) => `P = ${k}/${n} = ${show(x)}.`,
    check: ([n, k], v) => near(v * n, k),
  },
  athletes: {
    q: ([n, k]) => `В соревнованиях по прыжкам в воду участвуют ${n} спортсменов, среди них ${k} из России. Порядок выступлений определяется жребием. Найдите вероятность того, что первым будет выступать спортсмен из России.`,
    x: ([n, k]) => R(k, n),
    sol: ([n, k], x) => `P = ${k}/${n} = ${show(x)}.`,
    check: ([n, k], v) => near(v * n, k),
  },
  taxi: {
    q: ([n, k]) => `В фирме такси ${n} легковых автомобилей: ${k} из них чёрного цвета, остальные жёлтые. Найдите вероятность того, что на случайный вызов приедет машина жёлтого цвета.`,
    x: ([n, k]) => R(n - k, n),
    sol: ([n, k], x) => `Жёлтых машин ${n - k}, P = ${n - k}/${n} = ${show(x)}.`,
    check: ([n, k], v) => near(v * n + k, n),
  },
  coin: {
    q: ([m, k]) => `Симметричную монету бросают ${m} ${times(m)}. Найдите вероятность того, что орёл выпадет ровно ${k} ${times(k)}.`,
    x: ([m, k]) => R(choose(m, k), 2 ** m),
    sol: ([m, k], x) => `Всего исходов 2${sup(m)} = ${2 ** m}, благоприятных ${choose(m, k)}: P = ${choose(m, k)}/${2 ** m} = ${show(x)}.`,
    // every sequence of throws counted
    check([m, k], v) {
      let good = 0;
      for (let s = 0; s < 2 ** m; s++) if (s.toString(2).split('').filter((c) => c === '1').length === k) good++;
      return near(good / 2 ** m, v);
    },
  },
  kettle: {
    q: ([p, q]) => `Вероятность того, что новый электрический чайник прослужит больше года, равна ${p}. Вероятность того, что он прослужит больше двух лет, равна ${q}. Найдите вероятность того, что он прослужит меньше двух лет, но больше года.`,
    x: ([p, q]) => rat(p).sub(rat(q)),
    sol: ([p, q], x) => `P = ${p} − ${q} = ${show(x)}.`,
    check: ([p, q], v) => near(v + float(q), float(p)),
  },
  shoot: {
    q: ([p]) => `Стрелок попадает в мишень с вероятностью ${p}. Он стреляет два раза. Найдите вероятность того, что в первый раз он попадёт, а во второй промахнётся.`,
    x: ([p]) => rat(p).mul(R(1).sub(rat(p))),
    sol: ([p], x) => `P = ${p} · (1 − ${p}) = ${show(x)}.`,
    check: ([p], v) => near(v, float(p) - float(p) ** 2),
  },
};

const chance = {
  ...EGE, num: 4, topic: 'Теория вероятностей', sols: 4,
  rows: [['tickets', 25, 7], ['athletes', 40, 6], ['coin', 3, 2], ['kettle', '0,93', '0,81'], ['coin', 4, 1], ['shoot', '0,7'],
    ['tickets', 50, 12], ['taxi', 20, 9]],
  make([kind, ...p]) {
    const x = CHANCE[kind].x(p);
    return { q: CHANCE[kind].q(p), x, sol: CHANCE[kind].sol(p, x) };
  },
  check: ([kind, ...p], v) => CHANCE[kind].check(p, v),
};

// The power e with b^e = v, for bases and values written in the tables.
function exponentOf(b, v) {
  for (let e = -20; e <= 20; e++) if (rat(b).pow(e).eq(rat(v))) return e;
  throw new Error(`${v} is not a power of ${b}`);
}
const base = (b) => (String(b).includes('/') ? `(${b})` : String(b));

const exponential = {
  ...EGE, num: 6, topic: 'Показательные уравнения', sols: 2,
  rows: [['2', 1, -3, '16'], ['1/3', 1, -8, '9'], ['5', 2, -1, '125'], ['3', 1, 4, '1/9'], ['6', 4, -2, '36']],
  make([b, k, c, v]) {
    const e = exponentOf(b, v);
    const x = R(e - c, k);
    return {
      q: `Найдите корень уравнения ${base(b)}^(${lin(k, c)}) = ${v}.`,
      x,
      sol: `${v} = ${base(b)}${sup(e)}, поэтому ${lin(k, c)} = ${show(e)} и x = ${show(x)}.`,
    };
  },
  check: ([b, k, c, v], x) => near(float(b) ** (k * x + c), float(v)),
};

const logEquations = {
  ...EGE, num: 6, topic: 'Логарифмические уравнения', sols: 1,
  rows: [[3, 1, 4, 2], [5, 1, -7, 2], [2, -1, 4, 3]],
  make([b, k, c, e]) {
    const inner = k < 0 ? `${c} − x` : lin(k, c);
    const x = R(b ** e - c, k);
    return { q: `Найдите корень уравнения log${sub(b)}(${inner}) = ${e}.`, x, sol: `${inner} = ${b}${sup(e)} = ${b ** e}, x = ${show(x)}.` };
  },
  check: ([b, k, c, e], x) => k * x + c > 0 && near(Math.log(k * x + c) / Math.log(b), e),
};

const lg = (b, a) => Math.log(float(a)) / Math.log(b);
const LOGS = {
  diff: {
    q: ([b, a, c]) => `log${sub(b)} ${a} − log${sub(b)} ${c}`,
    x: ([b, a, c]) => R(exponentOf(b, rat(a).div(rat(c)))),
    sol: ([b, a, c], x) => `log${sub(b)} ${a} − log${sub(b)} ${c} = log${sub(b)} ${show(rat(a).div(rat(c)))} = ${show(x)}.`,
    check: ([b, a, c], v) => near(lg(b, a) - lg(b, c), v),
  },
  sum: {
    q: ([b, a, c]) => `log${sub(b)} ${a} + log${sub(b)} ${c}`,
    x: ([b, a, c]) => R(exponentOf(b, rat(a).mul(rat(c)))),
    sol: ([b, a, c], x) => `log${sub(b)} ${a} + log${sub(b)} ${c} = log${sub(b)} ${show(rat(a).mul(rat(c)))} = ${show(x)}.`,
    check: ([b, a, c], v) => near(lg(b, a) + lg(b, c), v),
  },
  pow: {
    q: ([b, k, a]) => `${b}^(${k === 1 ? '' : `${k} `}log${sub(b)} ${a})`,
    x: ([, k, a]) => rat(a).pow(k),
    sol: ([b, k, a], x) => `${b}^(log${sub(b)} ${a}) = ${a}${k === 1 ? '' : `, и ${a}${sup(k)} = ${show(x)}`}.`,
    check: ([b, k, a], v) => near(b ** (k * lg(b, a)), v),
  },
  ratio: {
    q: ([b, a, c]) => `log${sub(b)} ${a} : log${sub(b)} ${c}`,
    x: ([b, a, c]) => R(exponentOf(b, a), exponentOf(b, c)),
    sol: ([b, a, c], x) => `log${sub(b)} ${a} = ${exponentOf(b, a)}, log${sub(b)} ${c} = ${exponentOf(b, c)}, частное равно ${show(x)}.`,
    check: ([b, a, c], v) => near(lg(b, a) / lg(b, c), v),
  },
  chain: {
    q: ([b, c, a]) => `log${sub(b)} ${c} · log${sub(c)} ${a}`,
    x: ([b, , a]) => R(exponentOf(b, a)),
    sol: ([b, c, a], x) => `log${sub(b)} ${c} · log${sub(c)} ${a} = log${sub(b)} ${a} = ${show(x)}.`,
    check: ([b, c, a], v) => near(lg(b, c) * lg(c, a), v),
  },
};

const logarithms = {
  ...EGE, num: 7, topic: 'Логарифмы', sols: 3,
  rows: [['diff', 2, 48, 3], ['sum', 6, 4, 9], ['sum', 3, '8,1', 10], ['diff', 5, 250, 2], ['pow', 7, 1, 5], ['pow', 3, 2, 4],
    ['ratio', 5, 625, 25], ['chain', 2, 5, 32]],
  make([kind, ...p]) {
    const x = LOGS[kind].x(p);
    return { q: `Найдите значение выражения ${LOGS[kind].q(p)}.`, x, sol: LOGS[kind].sol(p, x) };
  },
  check: ([kind, ...p], v) => LOGS[kind].check(p, v),
};

const MOTION = {
  meet: {
    q: ([s, v1, v2]) => `Расстояние между городами A и B равно ${s} км. Из A в B выехал автомобиль со скоростью ${v1} км/ч, одновременно с ним из B в A выехал второй автомобиль со скоростью ${v2} км/ч. Через сколько часов они встретятся?`,
    x: ([s, v1, v2]) => R(s, v1 + v2),
    sol: ([s, v1, v2], x) => `Скорость сближения ${v1} + ${v2} = ${v1 + v2} км/ч, t = ${s} : ${v1 + v2} = ${show(x)}.`,
    check: ([s, v1, v2], t) => near(v1 * t + v2 * t, s),
  },
  catch: {
    q: ([v1, t0, v2]) => `Велосипедист выехал из посёлка со скоростью ${v1} км/ч. Через ${t0} ч вслед за ним по той же дороге выехал мотоциклист со скоростью ${v2} км/ч. Через сколько часов после своего выезда мотоциклист догонит велосипедиста?`,
    x: ([v1, t0, v2]) => R(v1 * t0, v2 - v1),
    sol: ([v1, t0, v2], x) => `Велосипедист уехал на ${v1 * t0} км, мотоциклист догоняет его со скоростью ${v2 - v1} км/ч: t = ${v1 * t0} : ${v2 - v1} = ${show(x)}.`,
    check: ([v1, t0, v2], t) => near(v2 * t, v1 * (t0 + t)),
  },
  river: {
    q: ([d, v, u]) => `Моторная лодка прошла ${d} км по течению реки и вернулась обратно. Собственная скорость лодки ${v} км/ч, скорость течения ${u} км/ч. Сколько часов заняла вся дорога?`,
    x: ([d, v, u]) => R(d, v + u).add(R(d, v - u)),
    sol: ([d, v, u], x) => `t = ${d} : ${v + u} + ${d} : ${v - u} = ${show(x)}.`,
    check: ([d, v, u], t) => near(d / (v + u) + d / (v - u), t),
  },
  avg: {
    q: ([v1, v2]) => `Первую половину пути автомобиль проехал со скоростью ${v1} км/ч, а вторую — со скоростью ${v2} км/ч. Найдите среднюю скорость автомобиля на всём пути. Ответ дайте в км/ч.`,
    x: ([v1, v2]) => R(2 * v1 * v2, v1 + v2),
    sol: ([v1, v2], x) => `v = 2 · ${v1} · ${v2} / (${v1} + ${v2}) = ${show(x)}.`,
    // a path of two kilometres: one at each speed
    check: ([v1, v2], v) => near(2 / (1 / v1 + 1 / v2), v),
  },
  train: {
    q: ([v, t]) => `Поезд, двигаясь равномерно со скоростью ${v} км/ч, проезжает мимо придорожного столба за ${t} секунд. Найдите длину поезда в метрах.`,
    x: ([v, t]) => R(v * 1000 * t, 3600),
    sol: ([v, t], x) => `${v} км/ч = ${show(R(v * 1000, 3600))} м/с, длина ${show(R(v * 1000, 3600))} · ${t} = ${show(x)} м.`,
    check: ([v, t], l) => near((l / t) * 3.6, v),
  },
};

const motion = {
  ...EGE, num: 10, topic: 'Задачи на движение', sols: 3,
  rows: [['meet', 360, 50, 70], ['meet', 280, 30, 40], ['catch', 20, 3, 80], ['river', 48, 14, 2], ['river', 77, 18, 4],
    ['avg', 60, 90], ['avg', 40, 60], ['train', 72, 15]],
  make([kind, ...p]) {
    const x = MOTION[kind].x(p);
    return { q: MOTION[kind].q(p), x, sol: MOTION[kind].sol(p, x) };
  },
  check: ([kind, ...p], v) => MOTION[kind].check(p, v),
};

// ---- ЕГЭ, физика ----

// One table shape for the physics topics: kinds with a text, an exact answer, a solution and a
// check by substitution.
function physics(num, topic, sols, kinds, rows) {
  return {
    ...PHYS, num, topic, sols, rows,
    make([kind, ...p]) {
      const x = kinds[kind].x(...p.map(rat));
      return { q: kinds[kind].q(...p.map(show)), x, sol: kinds[kind].sol(...p.map(show), show(x)) };
    },
    check: ([kind, ...p], v) => kinds[kind].check(...p.map(float), v),
  };
}

const kinematics = physics(1, 'Кинематика', 1, {
  vel: {
    q: (v0, a, t) => (a.startsWith('−')
      ? `Автомобиль тормозит с постоянным ускорением, модуль которого ${a.slice(1)} м/с². Его начальная скорость ${v0} м/с. Какой будет его скорость (в м/с) через ${t} с?`
      : `Тело движется прямолинейно с постоянным ускорением ${a} м/с², его начальная скорость ${v0} м/с. Какой будет скорость тела (в м/с) через ${t} с?`),
    x: (v0, a, t) => v0.add(a.mul(t)),
    sol: (v0, a, t, x) => `v = v₀ + at = ${v0} + ${a.startsWith('−') ? `(${a})` : a} · ${t} = ${x} м/с.`,
    check: (v0, a, t, v) => near((v - v0) / t, a),
  },
  path: {
    q: (a, t) => `Тело начинает двигаться из состояния покоя с постоянным ускорением ${a} м/с². Какой путь (в метрах) оно пройдёт за ${t} с?`,
    x: (a, t) => a.mul(t).mul(t).div(R(2)),
    sol: (a, t, x) => `s = at²/2 = ${a} · ${t}²/2 = ${x} м.`,
    // the mean speed of uniform acceleration from rest is half the final one
    check: (a, t, s) => near(((a * t) / 2) * t, s),
  },
  avg: {
    q: (t1, v1, t2, v2) => `Автомобиль ехал ${t1} ч со скоростью ${v1} км/ч, затем ${t2} ч со скоростью ${v2} км/ч. Найдите среднюю скорость автомобиля на всём пути (в км/ч).`,
    x: (t1, v1, t2, v2) => t1.mul(v1).add(t2.mul(v2)).div(t1.add(t2)),
    sol: (t1, v1, t2, v2, x) => `v = (${v1} · ${t1} + ${v2} · ${t2}) / (${t1} + ${t2}) = ${x} км/ч.`,
    check: (t1, v1, t2, v2, v) => near(v * (t1 + t2), v1 * t1 + v2 * t2),
  },
  up: {
    q: (v0) => `Мяч бросили вертикально вверх со скоростью ${v0} м/с. Через сколько секунд он окажется в высшей точке?${G}`,
    x: (v0) => v0.div(R(10)),
    sol: (v0, x) => `В высшей точке скорость равна нулю: t = v₀/g = ${v0}/10 = ${x} с.`,
    check: (v0, t) => near(v0 - 10 * t, 0),
  },
  coord: {
    q: (x0, v, t) => `Тело движется вдоль оси OX, его координата (в метрах) меняется по закону x = ${x0} + ${v}t. Найдите координату тела (в метрах) в момент t = ${t} с.`,
    x: (x0, v, t) => x0.add(v.mul(t)),
    sol: (x0, v, t, x) => `x = ${x0} + ${v} · ${t} = ${x} м.`,
    check: (x0, v, t, x) => near((x - x0) / v, t),
  },
}, [['vel', 4, '1,5', 6], ['path', 2, 5], ['path', '0,4', 10], ['avg', 2, 60, 1, 90], ['up', 25], ['up', 18], ['coord', -12, 3, 7],
  ['vel', 20, '-2,5', 4]]);

const newton = physics(2, 'Законы Ньютона', 1, {
  acc: {
    q: (m, f) => `На тело массой ${m} кг действует сила ${f} Н. Найдите ускорение тела (в м/с²).`,
    x: (m, f) => f.div(m),
    sol: (m, f, x) => `a = F/m = ${f}/${m} = ${x} м/с².`,
    check: (m, f, a) => near(m * a, f),
  },
  force: {
    q: (m, a) => `Какая сила (в ньютонах) сообщает телу массой ${m} кг ускорение ${a} м/с²?`,
    x: (m, a) => m.mul(a),
    sol: (m, a, x) => `F = ma = ${m} · ${a} = ${x} Н.`,
    check: (m, a, f) => near(f / m, a),
  },
  mass: {
    q: (f, a) => `Под действием силы ${f} Н тело движется с ускорением ${a} м/с². Найдите массу тела (в килограммах).`,
    x: (f, a) => f.div(a),
    sol: (f, a, x) => `m = F/a = ${f}/${a} = ${x} кг.`,
    check: (f, a, m) => near(m * a, f),
  },
}, [['acc', 4, 10], ['force', '1,5', 4], ['mass', 12, '0,8']]);

const friction = physics(2, 'Сила трения', 1, {
  force: {
    q: (m, mu) => `Брусок массой ${m} кг скользит по горизонтальной поверхности, коэффициент трения ${mu}. Найдите силу трения скольжения (в ньютонах).${G}`,
    x: (m, mu) => mu.mul(m).mul(R(10)),
    sol: (m, mu, x) => `F = μmg = ${mu} · ${m} · 10 = ${x} Н.`,
    check: (m, mu, f) => near(f / (m * 10), mu),
  },
  mu: {
    q: (f, m) => `Брусок массой ${m} кг равномерно тянут по горизонтальному столу с горизонтальной силой ${f} Н. Найдите коэффициент трения.${G}`,
    x: (f, m) => f.div(m.mul(R(10))),
    sol: (f, m, x) => `При равномерном движении сила тяги равна силе трения: μ = F/(mg) = ${f}/(${m} · 10) = ${x}.`,
    check: (f, m, mu) => near(mu * m * 10, f),
  },
  mass: {
    q: (f, mu) => `Чтобы равномерно тянуть ящик по горизонтальному полу, к нему прикладывают горизонтальную силу ${f} Н. Коэффициент трения ${mu}. Найдите массу ящика (в килограммах).${G}`,
    x: (f, mu) => f.div(mu.mul(R(10))),
    sol: (f, mu, x) => `m = F/(μg) = ${f}/(${mu} · 10) = ${x} кг.`,
    check: (f, mu, m) => near(mu * m * 10, f),
  },
}, [['force', 2, '0,3'], ['force', '0,5', '0,4'], ['mu', 12, 4], ['mu', '1,5', 1], ['mass', 8, '0,2']]);

const momentum = physics(3, 'Импульс', 0, {
  p: {
    q: (m, v) => `Найдите импульс тела массой ${m} кг, движущегося со скоростью ${v} м/с. Ответ дайте в кг·м/с.`,
    x: (m, v) => m.mul(v),
    sol: (m, v, x) => `p = mv = ${m} · ${v} = ${x} кг·м/с.`,
    check: (m, v, p) => near(p / m, v),
  },
  speed: {
    q: (p, m) => `Импульс тела массой ${m} кг равен ${p} кг·м/с. Найдите скорость тела (в м/с).`,
    x: (p, m) => p.div(m),
    sol: (p, m, x) => `v = p/m = ${p}/${m} = ${x} м/с.`,
    check: (p, m, v) => near(m * v, p),
  },
  couple: {
    q: (m1, v1, m2) => `Тележка массой ${m1} кг, движущаяся со скоростью ${v1} м/с, сцепляется с неподвижной тележкой массой ${m2} кг. Найдите скорость тележек после сцепки (в м/с).`,
    x: (m1, v1, m2) => m1.mul(v1).div(m1.add(m2)),
    sol: (m1, v1, m2, x) => `По закону сохранения импульса v = ${m1} · ${v1} / (${m1} + ${m2}) = ${x} м/с.`,
    check: (m1, v1, m2, v) => near((m1 + m2) * v, m1 * v1),
  },
  bounce: {
    q: (m, v) => `Мяч массой ${m} кг летит перпендикулярно стене со скоростью ${v} м/с и отскакивает от неё с той же по модулю скоростью. Найдите модуль изменения импульса мяча (в кг·м/с).`,
    x: (m, v) => R(2).mul(m).mul(v),
    sol: (m, v, x) => `Δp = 2mv = 2 · ${m} · ${v} = ${x} кг·м/с.`,
    check: (m, v, dp) => near(Math.abs(m * -v - m * v), dp),
  },
}, [['p', 3, 4], ['p', '0,2', 15], ['speed', 24, 8], ['couple', 2, 3, 1], ['couple', 3, 5, 2], ['bounce', '0,4', 10], ['speed', 9, 2]]);

const energy = physics(3, 'Энергия', 0, {
  pot: {
    q: (m, h) => `Тело массой ${m} кг подняли на высоту ${h} м. На сколько джоулей увеличилась его потенциальная энергия?${G}`,
    x: (m, h) => m.mul(h).mul(R(10)),
    sol: (m, h, x) => `E = mgh = ${m} · 10 · ${h} = ${x} Дж.`,
    check: (m, h, e) => near(e / (m * 10), h),
  },
}, [['pot', 2, '3,5']]);

const ohm = physics(11, 'Закон Ома', 0, {
  I: {
    q: (u, r) => `Напряжение на резисторе ${u} В, его сопротивление ${r} Ом. Найдите силу тока в резисторе (в амперах).`,
    x: (u, r) => u.div(r),
    sol: (u, r, x) => `I = U/R = ${u}/${r} = ${x} А.`,
    check: (u, r, i) => near(i * r, u),
  },
  U: {
    q: (i, r) => `Сила тока в резисторе ${i} А, его сопротивление ${r} Ом. Найдите напряжение на резисторе (в вольтах).`,
    x: (i, r) => i.mul(r),
    sol: (i, r, x) => `U = IR = ${i} · ${r} = ${x} В.`,
    check: (i, r, u) => near(u / r, i),
  },
  R: {
    q: (u, i) => `При напряжении ${u} В сила тока в спирали ${i} А. Найдите сопротивление спирали (в омах).`,
    x: (u, i) => u.div(i),
    sol: (u, i, x) => `R = U/I = ${u}/${i} = ${x} Ом.`,
    check: (u, i, r) => near(i * r, u),
  },
  series: {
    q: (u, r1, r2) => `Резисторы сопротивлением ${r1} Ом и ${r2} Ом соединены последовательно и подключены к источнику напряжением ${u} В. Найдите силу тока в цепи (в амперах).`,
    x: (u, r1, r2) => u.div(r1.add(r2)),
    sol: (u, r1, r2, x) => `I = U/(R₁ + R₂) = ${u}/(${r1} + ${r2}) = ${x} А.`,
    check: (u, r1, r2, i) => near(i * r1 + i * r2, u),
  },
  parallel: {
    q: (r1, r2) => `Резисторы сопротивлением ${r1} Ом и ${r2} Ом соединены параллельно. Найдите общее сопротивление этого участка цепи (в омах).`,
    x: (r1, r2) => r1.mul(r2).div(r1.add(r2)),
    sol: (r1, r2, x) => `R = R₁R₂/(R₁ + R₂) = ${r1} · ${r2}/(${r1} + ${r2}) = ${x} Ом.`,
    check: (r1, r2, r) => near(1 / r, 1 / r1 + 1 / r2),
  },
}, [['I', 12, 8], ['U', '0,5', 44], ['R', 220, 4], ['series', 18, 4, 8], ['parallel', 6, 12], ['series', 24, 5, 7]]);

// In the order of the starting set: its identifiers follow this order.
export const TOPICS = [
  fractions, decimals, powers, roots, linear, quadratic, formulas, inequalities, progressions, pythagoras, inscribed, areas,
  angles, chance, exponential, logEquations, logarithms, motion,
  kinematics, newton, friction, momentum, energy, ohm,
];

// The tasks with their identifiers "s000", "s001", …; the first `sols` tasks of a topic carry
// their solution.
export function sampleTasks() {
  const out = [];
  for (const t of TOPICS) {
    t.rows.forEach((row, i) => {
      const { q, x, sol } = t.make(row);
      out.push({
        id: 's' + String(out.length).padStart(3, '0'),
        exam: t.exam, subject: t.subject, num: t.num, topic: t.topic, q, a: answers(x), sol: i < t.sols ? sol : '',
      });
    });
  }
  return out;
}

// Each task beside the row it was made from: {task, topic, row}.
export function withRows(tasks) {
  const rows = TOPICS.flatMap((topic) => topic.rows.map((row) => ({ topic, row })));
  return tasks.map((task, i) => ({ task, ...rows[i] }));
}
