// The receipt for a payment: its number and the lines printed on it.

import { stu } from '../document/lookups.js';
import { fullDate, dotDate } from '../time/dates.js';
import { nb, rub, word } from '../text/words.js';
import { round2 } from './round.js';
import { rubWords } from './rubwords.js';
import { phoneShown } from '../text/phone.js';

// The payment's place among all payments ordered by date and then identifier, from 1: deleting an
// older payment renumbers the later receipts.
export function receiptNo(db, p) {
  const key = (x) => x.date + x.id;
  const mine = key(p);
  let n = 1;
  for (const x of db.payments) if (x !== p && key(x) < mine) n++;
  return n;
}

// "занятие", "занятия", "занятий"; a fraction is always "занятия".
function sessions(n) {
  const v = round2(n);
  return Number.isInteger(v) ? word(v, 'занятие', 'занятия', 'занятий') : 'занятия';
}

// The tutor's name as printed: the profile's, else the payee of the QR requisites, else none.
export function tutorName(teacher) {
  const own = String((teacher && teacher.name) || '').trim();
  if (own) return own;
  return String((teacher && teacher.pay && teacher.pay.name) || '').trim();
}

// {number, title, subtitle, docTitle, fileName, rows: [[label, value]], sum: {amount, words}, signer, footer}
export function receiptOf(db, p) {
  const s = stu(db, p.studentId) || { name: '', subject: '', parent: '' };
  const t = db.teacher;
  const tutor = tutorName(t) || 'Преподаватель';
  const number = receiptNo(db, p);
  let to = tutor;
  if (t.inn) to += `, ИНН ${t.inn}, плательщик налога на профессиональный доход`;
  if (t.phone) to += `\n${phoneShown(t.phone)}`;
  const parent = String(s.parent || '').replace(/\([^)]*\)/g, ' ').replace(/\s+/g, ' ').trim();
  const payer = s.parent ? `${parent || 'Родитель'}, за ученика ${s.name}` : s.name;
  const what = 'Индивидуальные занятия' + (s.subject ? ` по предмету «${s.subject}»` : '') + `, ${nb(p.lessons)} ${sessions(p.lessons)}`;
  return {
    number,
    title: `Квитанция об оплате № ${number}`,
    subtitle: `от ${fullDate(p.date)}`,
    docTitle: `Квитанция ${number} ${s.name}`,
    fileName: `Квитанция ${number} — ${s.name} — ${dotDate(p.date)}`,
    rows: [
      ['Получатель', to],
      ['Плательщик', payer],
      ['За что', what],
      ['Способ оплаты', p.method],
    ],
    sum: { amount: rub(p.amount), words: `${rubWords(p.amount)} 00 копеек` },
    signer: `Оплату получил(а): ______ / ${tutor}`,
    footer: 'Квитанция подтверждает получение оплаты и не является кассовым чеком.' + (t.inn ? ' Чек «Мой налог» направляется отдельно.' : ''),
  };
}
