// A phone as screens and printed pages show it: a Russian number (+7…, 8…, or ten digits) reads
// "+7 912 123-45-67" however it was typed; anything else (another country, words, an extension)
// as typed. The record keeps what was typed.
export function phoneShown(phone) {
  const typed = String(phone || '').trim();
  if (!/^[\d\s()+\-.\u00a0]+$/.test(typed)) return typed;
  let d = typed.replace(/\D/g, '');
  if (typed.startsWith('+') && !d.startsWith('7')) return typed;
  if (d.length === 11 && (d[0] === '7' || d[0] === '8')) d = d.slice(1);
  if (d.length !== 10 || !/^[3489]/.test(d)) return typed;
  return `+7 ${d.slice(0, 3)} ${d.slice(3, 6)}-${d.slice(6, 8)}-${d.slice(8)}`;
}
