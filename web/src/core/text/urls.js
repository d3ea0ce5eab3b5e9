// Links that reach an <a href>, an <iframe> or the host's "open": only http and https.

const SAFE = /^https?:\/\/[^\s"'<>]+$/i;
const SCHEME = /^https?:\/\//i;

export function safeUrl(v) {
  if (typeof v !== 'string') return '';
  const t = v.trim();
  return SAFE.test(t) ? t : '';
}

// For a link the user types: "example.com/x" means https.
export function fixUrl(v) {
  const t = typeof v === 'string' ? v.trim() : '';
  return safeUrl(t && !SCHEME.test(t) ? 'https://' + t : t);
}
