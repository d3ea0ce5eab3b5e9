// How migration rebuilds payments, expenses and the school's tutors.

import { record, text, num, oneOf, color, reqDate, optDate, dateOrDay } from './fields.js';
import { ref } from './norm-common.js';
import { EXP_CATS } from './schema.js';

export const payments = {
  kind: record(
    {
      studentId: ref,
      date: dateOrDay,
      lessons: num({ def: 0 }),
      amount: num({ def: 0 }),
      method: (v) => (typeof v === 'string' ? v : 'Перевод'),
      note: text(),
      exp: optDate,
      ext: optDate,
    },
    { open: true, ids: true },
  ),
  orphans: true,
};

export const expenses = {
  kind: record(
    {
      date: reqDate,
      amount: num({ min: 0, def: 0, round: true }),
      cat: oneOf(EXP_CATS.map((c) => c.key), 'other'),
      note: text(200),
    },
    { ids: true },
  ),
  max: 3000,
  last: true,
};

export const staff = {
  kind: record(
    {
      name: text(80, 'Преподаватель'),
      color: color('#2F7D4F'),
      share: num({ min: 0, max: 100, def: 50 }),
      pin: (v) => (typeof v === 'string' && /^\d{4,8}$/.test(v) ? v : ''),
    },
    { ids: true },
  ),
  max: 50,
};
