// An announcement from the journal server, as the screen head shows it. It is outside input:
// the text is cut (the markup escapes it) and the button's address must be a web address.

import { cut, asText } from '../text/text.js';
import { safeUrl } from '../text/urls.js';
import { isPlainObject } from '../document/formats.js';

// Nothing to show → null. `id` names it for "Закрыть"; without one the text does.
export function announcement(raw) {
  if (!isPlainObject(raw)) return null;
  const text = cut(asText(raw.text).trim(), 600);
  if (!text) return null;
  const url = safeUrl(raw.url);
  return {
    id: cut(asText(raw.id), 80) || text,
    text,
    url,
    button: url ? cut(asText(raw.button).trim(), 40) || 'Подробнее' : '',
  };
}
