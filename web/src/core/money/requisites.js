// The tutor's bank requisites for payment by QR code: the check of each field, the account
// control key of Bank of Russia Regulation 579-P, and reading requisites out of text copied from a
// bank application.

export const PAY_FIELDS = Object.freeze([
  { key: 'name', label: 'Получатель (ФИО полностью)' },
  { key: 'acc', label: 'Номер счёта', digits: true },
  { key: 'bank', label: 'Банк' },
  { key: 'bic', label: 'БИК', digits: true },
  { key: 'corr', label: 'Корр. счёт', digits: true },
  { key: 'inn', label: 'ИНН (необязательно)', digits: true },
]);

export const digitsOnly = (v) => String(v ?? '').replace(/\s+/g, '');

// The requisites as they are kept: texts trimmed, blanks taken out of the digit fields.
export function cleanRequisites(r) {
  const out = {};
  for (const f of PAY_FIELDS) {
    const v = r && typeof r[f.key] === 'string' ? r[f.key] : '';
    out[f.key] = f.digits ? digitsOnly(v) : v.trim().replace(/\s+/g, ' ');
  }
  return out;
}

const WEIGHTS = [7, 1, 3];

// 23 digits: the last digits of digit × weight (7, 1, 3 repeating) add up to a multiple of ten.
export function payKeyOk(d23) {
  if (!/^\d{23}$/.test(d23)) return false;
  let sum = 0;
  for (let i = 0; i < 23; i++) sum += (Number(d23[i]) * WEIGHTS[i % 3]) % 10;
  return sum % 10 === 0;
}

const accKey = (bic, acc) => payKeyOk(bic.slice(-3) + acc);
const corrKey = (bic, corr) => payKeyOk('0' + bic.slice(4, 6) + corr);

// {ok, errors: {field: message}}
export function payCheck(r) {
  const p = cleanRequisites(r);
  const errors = {};
  if (p.name.split(' ').filter(Boolean).length < 2) errors.name = 'Укажите фамилию и имя полностью — так, как в банке';
  const bicOk = /^\d{9}$/.test(p.bic);
  if (!bicOk) errors.bic = 'БИК — 9 цифр';
  if (!/^\d{20}$/.test(p.acc)) errors.acc = 'Номер счёта — 20 цифр';
  else if (bicOk && !accKey(p.bic, p.acc)) errors.acc = 'Счёт не сходится с БИК — проверьте цифры';
  const starts = p.corr.startsWith('301');
  if (!/^\d{20}$/.test(p.corr)) errors.corr = 'Корр. счёт — 20 цифр, начинается с 301';
  else if (bicOk && (!starts || !corrKey(p.bic, p.corr))) errors.corr = 'Корр. счёт не сходится с БИК';
  else if (!starts) errors.corr = 'Корр. счёт — 20 цифр, начинается с 301';
  if (!p.bank) errors.bank = 'Укажите название банка';
  if (p.inn && !/^(\d{10}|\d{12})$/.test(p.inn)) errors.inn = 'ИНН — 10 или 12 цифр';
  return { ok: Object.keys(errors).length === 0, errors };
}

// "Реквизиты указаны: Т-Банк, счёт …4312" for the profile panel, or null when there are none.
export function requisitesLine(r) {
  const p = cleanRequisites(r);
  if (!payCheck(p).ok) return null;
  return `Реквизиты указаны: ${p.bank}, счёт …${p.acc.slice(-4)}`;
}

// Reading text copied from a bank application. Between a label and its number may stand up to 15
// other characters; blanks inside a number are ignored; a number of the wrong length is not taken.
const GAP = '[^\\d\\n]{0,15}?';
const RUN = '(\\d[\\d \\u00a0]*)';

// The number of `count` digits right after the match of `label` in text, or "".
function numberAfter(text, label, count, test = () => true) {
  const re = new RegExp(`(?:${label})${GAP}${RUN}`, 'giu');
  for (const m of text.matchAll(re)) {
    const n = takeDigits(m[1], count);
    if (n && test(n)) return n;
  }
  return '';
}

// The first `count` digits of a run of digits and blanks, when they end where a group of digits
// ends (so that two numbers written one after the other are not read as one).
function takeDigits(run, count) {
  let digits = '';
  for (let i = 0; i < run.length; i++) {
    if (!/\d/.test(run[i])) continue;
    digits += run[i];
    if (digits.length === count) return /\d/.test(run[i + 1] || '') ? '' : digits;
  }
  return '';
}

const CORR = 'корр?\\.?\\s*сч[её]т|корреспондентский\\s+сч[её]т|к\\s*/\\s*с';
// "счёт" that is not the end of a correspondent account's label
const ACC = 'расч[её]тный\\s+сч[её]т|номер\\s+сч[её]та|(?<!(?:корр?\\.?|корреспондентский)\\s{0,3})сч[её]т(?:\\s+получателя)?|р\\s*/\\s*с';
const SEP = '\\s*[:\\-—–]\\s*';

function lineAfter(text, label) {
  const m = new RegExp(`(?:^|[^а-яё])(?:${label})${SEP}([^\\n]+)`, 'iu').exec(text);
  return m ? m[1].trim() : '';
}

// The requisites found in the text; fields not found are absent.
export function parseRequisites(text) {
  const t = String(text || '');
  const out = {};
  const bic = numberAfter(t, 'БИК', 9);
  const corr = numberAfter(t, CORR, 20);
  // "счёт" inside "корр. счёт" or "к/с" is not the settlement account
  const acc = numberAfter(t, ACC, 20, (n) => n.startsWith('4'))
    || ((/(?:^|\D)(40(?:[ \u00a0]?\d){18})(?!\d)/u.exec(t) || [])[1] || '').replace(/\D/g, '');
  const inn = numberAfter(t, 'ИНН', 12) || numberAfter(t, 'ИНН', 10);
  const bank = lineAfter(t, 'наименование\\s+банка|банк\\s+получателя|банк');
  const name = lineAfter(t, 'получатель|фио');
  for (const [k, v] of Object.entries({ name, acc, bank, bic, corr, inn })) if (v) out[k] = v;
  return out;
}
