// Small readings shared by the report pages: grades out of free text, topics out of lesson notes.

// A grade from 1 to 5 read from a text such as "5", "4,5" or "4.5 за урок"; null when there is none.
export function gradeOf(text) {
  const m = /^\s*(\d+(?:[.,]\d+)?)/.exec(String(text ?? ''));
  if (!m) return null;
  const g = Number(m[1].replace(',', '.'));
  return g >= 1 && g <= 5 ? g : null;
}

// The mean to one decimal, or null for no numbers.
export function mean(list) {
  return list.length ? Math.round((list.reduce((a, x) => a + x, 0) / list.length) * 10) / 10 : null;
}

// "4,5", or "—" for none.
export const gradeText = (g) => (g === null ? '—' : String(g).replace('.', ','));

// A note's first sentence: up to the first full stop, "!", "?" or line break that ends it.
export function firstSentence(note) {
  const text = String(note || '').trim();
  const m = /^(.+?)(?:[.!?…](?=\s|$)|\n)/s.exec(text);
  return (m ? m[1] : text).trim();
}

// The first sentences of done lessons' notes in date order, each once.
export function topicsOf(lessons) {
  const out = [];
  for (const l of [...lessons].sort((a, b) => (a.date + a.time).localeCompare(b.date + b.time))) {
    const t = l.status === 'done' ? firstSentence(l.note) : '';
    if (t && !out.includes(t)) out.push(t);
  }
  return out;
}
