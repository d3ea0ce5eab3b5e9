// From calendar starts to lessons: the starts grouped by title, each group's student recognised by
// name, new students named from repeating titles, and the lessons added in the tutor's zone.

import { active, stu } from '../document/lookups.js';
import { firstName, word } from '../text/words.js';
import { foldCase, hasWord } from '../text/whole-words.js';
import { iso, hm } from '../time/zones.js';
import { fmtDate } from '../time/dates.js';
import { newLesson } from '../teaching/series.js';
import { addStudent, studentFields } from '../views/student-form.js';

export const GROUPS_SHOWN = 60;
export const NAME_MAX = 80;
export const NEW = 'new';
export const NEW_NOTE = 'Перенесён из календаря';

// The active student a title names: by the whole name inside it, else by a first name of three
// letters or more as a word of its own (case and "ё" aside). tutor: the device's tutor in school
// mode, or "".
export function icsMatch(db, title, tutor = '') {
  const t = foldCase(title);
  const list = active(db, tutor);
  const full = list.find((s) => s.name.trim() && t.includes(foldCase(s.name.trim())));
  if (full) return full;
  return list.find((s) => {
    const f = foldCase(firstName(s.name));
    return [...f].length > 2 && hasWord(t, f);
  }) || null;
}

// instances → [{title, items, rec}], the largest group first.
export function icsGroups(instances) {
  const by = new Map();
  for (const x of instances) {
    const key = x.title.trim();
    if (!by.has(key)) by.set(key, { title: key, items: [], rec: false });
    const g = by.get(key);
    g.items.push(x);
    g.rec = g.rec || x.rec;
  }
  return [...by.values()].sort((a, b) => b.items.length - a.items.length);
}

// The choice a group starts with: its student's id, NEW for a repeating group met at least
// twice, else "" (not moved).
export function icsDefault(db, g, tutor = '') {
  const s = icsMatch(db, g.title, tutor);
  if (s) return s.id;
  return g.rec && g.items.length >= 2 ? NEW : '';
}

// "Петя — урок" → "Петя"; "Урок Маша" → "Маша".
export function icsNewName(title) {
  const t = String(title);
  const cut = t.replace(/\s*[—–-]\s*(?:урок|занятие|репетитор)[\s\S]*$/i, '').replace(/\s*(?:урок|занятие)\s*/i, ' ').trim();
  return (cut || t.trim()).slice(0, NAME_MAX).trim();
}

// An event's length as a lesson's: whole minutes to a multiple of 5, between 15 and 240.
export const icsLen = (ms) => Math.min(240, Math.max(15, Math.round(ms / 60000 / 5) * 5));

// "3 раза · ближайшее 5 марта в 16:00 · повторяется", in the tutor's zone.
export function groupLine(g, tz) {
  const first = g.items[0].start;
  const n = g.items.length;
  return `${n} ${word(n, 'раз', 'раза', 'раз')} · ближайшее ${fmtDate(iso(first, tz))} в ${hm(first, tz)}${g.rec ? ' · повторяется' : ''}`;
}

// Adds the chosen groups' lessons: choices[i] is the i-th group's student id, NEW or "". A start at
// a date and time the student already has a lesson at is skipped as a duplicate. tz: the tutor's
// zone. → {added, made, dups}
export function icsApply(db, groups, choices, { tz, env, tutor = '' }) {
  let added = 0;
  let made = 0;
  let dups = 0;
  const taken = new Set(db.lessons.map((l) => `${l.studentId} ${l.date} ${l.time}`));
  groups.forEach((g, i) => {
    const choice = choices[i];
    if (!choice) return;
    let s;
    if (choice === NEW) {
      const f = studentFields({ name: icsNewName(g.title), rate: '0', start: '0', notes: NEW_NOTE });
      s = addStudent(db, f, null, null, env).s;
      if (tutor) s.tid = tutor;
      made++;
    } else {
      s = stu(db, choice);
      if (!s) return;
    }
    for (const x of g.items) {
      const date = iso(x.start, tz);
      const time = hm(x.start, tz);
      const key = `${s.id} ${date} ${time}`;
      if (taken.has(key)) {
        dups++;
        continue;
      }
      taken.add(key);
      db.lessons.push(newLesson(s, { date, time, dur: icsLen(x.len) }, env));
      added++;
    }
  });
  return { added, made, dups };
}

export function appliedText({ added, made, dups }) {
  return `Перенесено уроков: ${added}${made ? `, новых учеников: ${made} — укажите им предмет и стоимость` : ''}${dups ? ` (${dups} уже были в журнале)` : ''}`;
}
