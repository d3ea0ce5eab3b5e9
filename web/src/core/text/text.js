// Text helpers shared by the normalisers.

// Limits count UTF-16 code units, but a cut never splits a surrogate pair: half an emoji is an
// unpaired surrogate that turns into a replacement character (or an error) in UTF-8 on the way to
// the host, the server and other devices.
export function cut(s, n) {
  if (s.length <= n) return s;
  const c = s.charCodeAt(n - 1);
  return s.slice(0, c >= 0xd800 && c <= 0xdbff ? n - 1 : n);
}

// A text field read leniently: a number typed by an older version keeps its digits.
export function asText(v) {
  if (typeof v === 'string') return v;
  if (typeof v === 'number' && Number.isFinite(v)) return String(v);
  return '';
}

export function isBlank(s) {
  return s.trim() === '';
}
