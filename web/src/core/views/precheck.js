// What could go wrong in a lesson about to start: no call link, a debt, homework waiting to be
// checked, an earlier lesson left unmarked. The findings go into a notification and onto the
// nearest lesson of the control centre.

import { stu } from '../document/lookups.js';
import { balance } from '../money/balance.js';
import { linksFor } from '../teaching/lesson-links.js';
import { fmtDate } from '../time/dates.js';
import { nb, lw, rub } from '../text/words.js';
import { ended } from '../teaching/tomark.js';

// Lessons at the student's home or at the tutor's need no call.
const IN_PERSON = new Set(['home', 'mine']);

// [{kind: 'link'|'debt'|'hw'|'mark', text}] in that order. clock = {date, time} of now on the
// tutor's clocks. Built-in boards come with the journal server's address, so they are not counted
// as a call here, as in the lesson dialog.
export function precheck(db, lesson, clock) {
  const out = [];
  const s = stu(db, lesson.studentId);
  if (!s) return out;
  if (!linksFor(db, lesson, '').video && !IN_PERSON.has(s.place)) out.push({ kind: 'link', text: 'нет ссылки на звонок' });
  if (lesson.gid) return out;
  const b = balance(db, s);
  if (b < 0) out.push({ kind: 'debt', text: `долг ${nb(-b)} ${lw(b)} (${rub(-b * (s.rate || 0))})` });
  const hw = db.homework.filter((h) => h.studentId === s.id && h.status === 'submitted').length;
  if (hw) out.push({ kind: 'hw', text: `не проверено ДЗ: ${hw}` });
  const start = lesson.date + lesson.time;
  const left = db.lessons.find((l) => l.id !== lesson.id && l.studentId === s.id && l.status === 'planned'
    && l.date + l.time < start && ended(l, clock));
  if (left) out.push({ kind: 'mark', text: `не отмечен урок ${fmtDate(left.date)}` });
  return out;
}
