// The sections of the navigation and the counters on their buttons.

import { owingCount } from '../money/balance.js';
import { unmarkedCount } from '../teaching/tomark.js';

// In this order; the order also gives Ctrl+1 … Ctrl+9. `main`: kept in the bottom bar of a narrow
// window; `parent`: the section a sub-screen belongs to.
export const SECTIONS = [
  { id: 'today', title: 'Сегодня', main: true },
  { id: 'schedule', title: 'Расписание', main: true },
  { id: 'students', title: 'Ученики', main: true },
  { id: 'payments', title: 'Оплаты', main: true },
  { id: 'chat', title: 'Чат' },
  { id: 'stats', title: 'Статистика' },
  { id: 'homework', title: 'Задания' },
  { id: 'tests', title: 'Тесты' },
  { id: 'school', title: 'Школа' },
  { id: 'data', title: 'Данные' },
];

export const SUBSCREENS = { student: 'students', course: 'school' };

export function sectionOf(view) {
  return SUBSCREENS[view] || view;
}

// Counters by section id, only those that are not zero. The chat counter needs the chat's reading
// rules; it joins when those rules exist. tutor: the school tutor this device works as, or none.
export function navCounters(db, today, tutor) {
  const out = {};
  const add = (id, n) => {
    if (n > 0) out[id] = n;
  };
  add('today', unmarkedCount(db, today));
  add('homework', db.homework.filter((h) => h.status === 'submitted').length);
  add('students', owingCount(db, tutor) + (db.leads || []).filter((l) => l.status === 'new').length);
  return out;
}

// The "Ещё" button of a narrow window counts what its sections hide.
export function hiddenCount(counters) {
  let n = 0;
  for (const s of SECTIONS) if (!s.main) n += counters[s.id] || 0;
  return n;
}
