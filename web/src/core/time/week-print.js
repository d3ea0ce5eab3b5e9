// The printed week: its lessons as table rows, a day without lessons as one "выходной" row.

import { addDays, fmtDate, DOW, weekday } from './dates.js';
import { stu, grp } from '../document/lookups.js';
import { visible, sortByStart, lessonSubject } from '../teaching/lessons.js';
import { collapseSlots, slotOf } from '../teaching/slots.js';
import { timeRange } from './week.js';
import { lw } from '../text/words.js';
import { teacherLine } from '../print/page-parts.js';

const dayLabel = (date) => `${DOW[(weekday(date) + 6) % 7]}, ${fmtDate(date)}`;

function who(db, l) {
  if (!l.gid) return [stu(db, l.studentId).name, lessonSubject(db, l)];
  const g = grp(db, l.gid);
  return [`Группа «${g ? g.name : 'Группа'}» (${slotOf(db, l).length} чел.)`, (g && g.subject) || ''];
}

// {docTitle, title, subtitle, rows: [[day, time, who, subject, minutes]]} for the week from monday.
export function weekPrint(db, monday, tutor) {
  const end = addDays(monday, 6);
  const lessons = collapseSlots(sortByStart(db.lessons.filter((l) => l.date >= monday && l.date <= end
    && l.status !== 'missed' && visible(db, l, tutor))));
  const rows = [];
  for (let i = 0; i < 7; i++) {
    const date = addDays(monday, i);
    const mine = lessons.filter((l) => l.date === date);
    if (!mine.length) rows.push([dayLabel(date), '', 'выходной', '', '']);
    mine.forEach((l, k) => rows.push([k ? '' : dayLabel(date), timeRange(l), ...who(db, l), String(l.dur || 60)]));
  }
  const line = teacherLine(db.teacher);
  const n = lessons.length;
  return {
    docTitle: `Расписание ${fmtDate(monday)}–${fmtDate(end)}`,
    title: 'Расписание на неделю',
    subtitle: `${fmtDate(monday)} — ${fmtDate(end)} ${end.slice(0, 4)} · ${n} ${lw(n)}${line ? ` · ${line}` : ''}`,
    rows,
  };
}
