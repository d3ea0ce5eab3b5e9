// What the payment QR dialog proposes for a student, and how its picture is captioned and named.

import { balance } from './balance.js';
import { MON_N } from '../time/dates.js';
import { rub } from '../text/words.js';
import { roundTo } from './round.js';

// {sum, purpose}: the debt in roubles when in debt, else four lessons; today: the page's day.
export function qrDefaults(db, s, today) {
  const b = balance(db, s);
  const rate = s.rate || 0;
  const sum = b < 0 ? roundTo(-b * rate, 0) : 4 * rate;
  const month = MON_N[Number(today.slice(5, 7)) - 1].toLowerCase();
  const purpose = 'Оплата занятий' + (s.subject ? ` (${s.subject})` : '') + `: ${s.name}, ${month} ${today.slice(0, 4)}`;
  return { sum, purpose };
}

// The lines under the code in the saved picture.
export function qrCaption(sum, name) {
  return sum > 0 ? [`К оплате: ${rub(sum)}`, name] : [name];
}

// "QR оплата Маша Иванова 2025-03-05.png" with characters no file name may hold replaced.
export function qrFileName(name, date) {
  return `QR оплата ${name} ${date}.png`.replace(/[\\/:*?"<>|]/g, '_');
}
