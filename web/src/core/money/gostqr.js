// The payment text of GOST R 56042-2014 that a bank application reads from a QR code: the service
// header "ST00012" (UTF-8) and the fields Name, PersonalAcc, BankName, BIC, CorrespAcc, and the
// optional Sum, Purpose and PayeeINN, joined by "|".

import { cleanRequisites, digitsOnly } from './requisites.js';
import { roundTo } from './round.js';

export const PURPOSE_MAX = 210;

// A "|" or a line break would end the field early; blanks are folded so banks show it tidy.
export function gostText(v) {
  return String(v ?? '').replace(/[|\r\n\u2028\u2029]+/g, ' ').replace(/\s+/g, ' ').trim();
}

// The first n characters, counted by code points: half an emoji would break the UTF-8 of the code.
export function firstChars(s, n) {
  const chars = Array.from(s);
  return chars.length > n ? chars.slice(0, n).join('') : s;
}

// pay: the requisites (teacher.pay); sum in roubles (0: none, the payer types it); purpose text.
export function payString(pay, { sum = 0, purpose = '' } = {}) {
  const p = cleanRequisites(pay);
  const fields = [
    'ST00012',
    'Name=' + gostText(p.name),
    'PersonalAcc=' + digitsOnly(p.acc),
    'BankName=' + gostText(p.bank),
    'BIC=' + digitsOnly(p.bic),
    'CorrespAcc=' + digitsOnly(p.corr),
  ];
  const kopecks = roundTo(Number(sum) * 100, 0);
  if (kopecks > 0) fields.push('Sum=' + kopecks);
  const what = gostText(firstChars(gostText(purpose), PURPOSE_MAX));
  if (what) fields.push('Purpose=' + what);
  if (p.inn) fields.push('PayeeINN=' + digitsOnly(p.inn));
  return fields.join('|');
}
