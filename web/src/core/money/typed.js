// Money and counts as typed into a dialog. A field that holds no number ("полторы тысячи"), a value
// below what it allows or one past any sensible size is refused with a message that names the
// field: saved as 0 instead, a price makes every lesson free.

const RUB_MAX = 1_000_000;
const MIN_MAX = 240;

// ask: the message for a missing or unreadable value; below: for a value under min (or a
// negative one); over: for a value above max. optional: an empty field is `empty` instead.
export const TYPED = Object.freeze({
  rate: {
    ask: 'Укажите стоимость урока числом, например 1500',
    below: 'Стоимость урока не может быть отрицательной',
    over: 'Стоимость урока — не больше 1 000 000 ₽',
    min: 0, max: RUB_MAX, whole: true,
  },
  price: {
    ask: 'Укажите цену числом, например 1500',
    below: 'Цена не может быть отрицательной',
    over: 'Цена — не больше 1 000 000 ₽',
    min: 0, max: RUB_MAX, whole: true,
  },
  amount: {
    ask: 'Укажите сумму',
    below: 'Сумма не может быть отрицательной',
    over: 'Сумма — не больше 10 000 000 ₽',
    min: 0, max: 10 * RUB_MAX, whole: true,
  },
  subjectPrice: {
    ask: 'Укажите цену предмета числом, например 1800',
    below: 'Цена предмета не может быть отрицательной',
    over: 'Цена предмета — не больше 1 000 000 ₽',
    min: 0, max: RUB_MAX, whole: true, optional: true, empty: null,
  },
  groupRate: {
    ask: 'Укажите цену урока для участника числом, например 900',
    below: 'Цена урока для участника не может быть отрицательной',
    over: 'Цена урока для участника — не больше 1 000 000 ₽',
    min: 0, max: RUB_MAX, whole: true, optional: true, empty: 0,
  },
  start: {
    ask: 'Укажите, сколько уроков уже оплачено, числом, например 4 (долг — с минусом)',
    below: 'Уроков уже оплачено — не меньше −1000',
    over: 'Уроков уже оплачено — не больше 1000',
    min: -1000, max: 1000, optional: true, empty: 0,
  },
  travel: {
    ask: 'Укажите дорогу до места в минутах, например 30',
    below: 'Дорога до места не может быть отрицательной',
    over: 'Дорога до места — не больше 240 минут',
    min: 0, max: MIN_MAX, whole: true, optional: true, empty: 0,
  },
  prep: {
    ask: 'Укажите подготовку к уроку в минутах, например 15',
    below: 'Подготовка к уроку не может быть отрицательной',
    over: 'Подготовка к уроку — не больше 240 минут',
    min: 0, max: MIN_MAX, whole: true, optional: true, empty: 0,
  },
});

const BLANKS = /[\s\u00a0\u202f]+/g;
const NUMBER = /^[+-]?(\d+([.,]\d*)?|[.,]\d+)(e[+-]?\d+)?$/i;

// The number in a field's text, or NaN: "1500", "1 500", "15,5", "-2"; never "полторы тысячи".
export function numberIn(text) {
  if (typeof text === 'number') return Number.isFinite(text) ? text : NaN;
  const t = String(text ?? '').replace(BLANKS, '');
  return NUMBER.test(t) ? Number(t.replace(',', '.')) : NaN;
}

// text: what the field holds; key: a row of TYPED. → {value} or {error}. Whole fields are rounded
// to roubles or minutes.
export function typedNumber(text, key) {
  const rule = TYPED[key];
  const blank = String(text ?? '').replace(BLANKS, '') === '';
  if (blank && rule.optional) return { value: rule.empty };
  const n = numberIn(text);
  if (!Number.isFinite(n)) return { error: rule.ask };
  const v = (rule.whole ? Math.round(n) : n) + 0; // + 0: never -0
  if (v < rule.min) return { error: rule.below };
  if (v > rule.max) return { error: rule.over };
  return { value: v };
}
