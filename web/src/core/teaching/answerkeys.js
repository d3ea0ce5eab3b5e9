// Answer keys of homework: numbered answers read from free text, and a student's answer compared
// with them.

// A number of one to three digits, at the start or after a blank, ";" or ",", then its mark.
const MARK = /(^|[\s;,])(\d{1,3})[).:\-–—]/g;

function marksOf(s) {
  const out = [];
  MARK.lastIndex = 0;
  let m;
  while ((m = MARK.exec(s))) out.push({ at: m.index + m[1].length, end: MARK.lastIndex, no: Number(m[2]) });
  return out;
}

// An answer ends at the next numbered answer, a line end or ";".
function answerText(s, from, to) {
  const piece = s.slice(from, to);
  const stop = piece.search(/[\n;]/);
  return (stop < 0 ? piece : piece.slice(0, stop)).trim();
}

// [{no, text}] in the order written. "1) 2.5" and "1) 3-4" are one answer each: a number that
// begins an answer is part of it, not the next numbered answer. Without any numbered answer each
// non-empty line is one, numbered from 1.
export function keyParse(text) {
  const s = String(text ?? '');
  const out = [];
  let cur = null;
  for (const m of marksOf(s)) {
    if (cur) {
      const first = s.slice(cur.end).search(/\S/);
      if (first >= 0 && cur.end + first >= m.at) continue;
      out.push({ no: cur.no, text: answerText(s, cur.end, m.at) });
    }
    cur = m;
  }
  if (cur) {
    out.push({ no: cur.no, text: answerText(s, cur.end, s.length) });
    return out;
  }
  return s.split(/\r?\n/).map((l) => l.trim()).filter(Boolean).map((t, i) => ({ no: i + 1, text: t }));
}

// The comparison form: case, "ё", quotes and blanks do not count, a decimal comma is a dot, and
// trailing dots and semicolons go.
export function keyNorm(text) {
  return String(text)
    .toLowerCase()
    .replace(/ё/g, 'е')
    .replace(/[«»"'`]/g, '')
    .replace(/\s+/g, '')
    .replace(/,/g, '.')
    .replace(/[.;]+$/, '');
}

// A key answer's alternatives: "|", " или ", or "/" when no digit follows ("1/2" is one answer).
export function keyAlternatives(text) {
  return String(text)
    .split(/\||\s+или\s+|\/(?=\D)/i)
    .map(keyNorm)
    .filter(Boolean);
}

// A school mark from the share of right answers; `four`: the share that earns a 4.
function markFor(right, n, four) {
  const p = n > 0 ? right / n : 0;
  if (p >= 0.9) return '5';
  if (p >= four) return '4';
  if (p >= 0.5) return '3';
  return '2';
}

export const keyGrade = (right, n) => markFor(right, n, 0.75);

// Checks done without the tutor (cabinet tests, card checks) keep their own scale.
export const autoGrade = (right, n) => markFor(right, n, 0.7);

// null when the key holds no answer; else {right, n, grade, wrong: [{no, answer (null: none), key}]}.
export function keyCheck(key, answer) {
  const keys = [];
  const seen = new Set();
  for (const k of keyParse(key)) {
    if (seen.has(k.no)) continue;
    seen.add(k.no);
    keys.push(k);
  }
  if (!keys.length) return null;
  const given = new Map();
  for (const a of keyParse(answer)) if (!given.has(a.no)) given.set(a.no, a.text);
  const wrong = [];
  let right = 0;
  for (const k of keys) {
    const a = given.has(k.no) ? given.get(k.no) : null;
    if (a !== null && keyNorm(a) !== '' && keyAlternatives(k.text).includes(keyNorm(a))) right++;
    else wrong.push({ no: k.no, answer: a, key: k.text });
  }
  return { right, n: keys.length, grade: keyGrade(right, keys.length), wrong };
}

// The lines under "Ошибки:", at most 20.
export function keyMistakeLines(result) {
  return result.wrong.slice(0, 20).map((w) => `№${w.no}: ${w.answer === null || w.answer === '' ? 'нет ответа' : `ответ «${w.answer}»`}, верно «${w.key}»`);
}

// The comment "Поставить" fills in when the tutor has written none.
export function keyComment(result) {
  if (!result.wrong.length) return `Все ${result.n} верно, молодец!`;
  return `Верно ${result.right} из ${result.n}. Повторить: ${result.wrong.map((w) => '№' + w.no).join(', ')}`;
}
