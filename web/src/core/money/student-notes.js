// The notes under the balance on the student card: the pack in force, the next price change and
// the pause.

import { fmtDate } from '../time/dates.js';
import { rub } from '../text/words.js';
import { packNow, packText } from './packs.js';
import { rateNext } from './price-change.js';
import { onPause } from './pause.js';

// "Абонемент до 12 марта: осталось 3 урока. С 1 сентября — 2 000 ₽.", or "".
export function stuNotes(db, s, today) {
  const parts = [];
  const pack = packNow(db, s, today);
  if (pack) parts.push(packText(pack));
  const next = rateNext(s, today);
  if (next) parts.push(`С ${fmtDate(next.from)} — ${rub(next.rate)}`);
  if (onPause(s, today)) parts.push(`На паузе до ${fmtDate(s.pause.to)}`);
  return parts.length ? `${parts.join('. ')}.` : '';
}
