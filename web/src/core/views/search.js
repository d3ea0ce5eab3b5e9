// Quick search: what a query finds, in the order the list shows it.
// Each item: {kind, title, detail, open}, where `open` says what pressing it does:
// {student: id}, {command: id}, {section: id} or {lesson: id, student: id}.

import { active } from '../document/lookups.js';
import { phoneShown } from '../text/phone.js';

const join = (...parts) => parts.filter(Boolean).join(' · ');
const firstLine = (s) => s.split('\n')[0];
const has = (text, q) => typeof text === 'string' && text.toLowerCase().includes(q);
const digitsOf = (s) => String(s || '').replace(/\D/g, '');

function take(list, n, pick) {
  const out = [];
  for (const x of list) {
    if (out.length >= n) break;
    const item = pick(x);
    if (item) out.push(item);
  }
  return out;
}

// commands: [{id, title, hint}]; dayText(date) writes a date for the detail line.
export function searchItems(db, query, { commands, dayText }) {
  const q = String(query || '').trim().toLowerCase();
  const command = (c) => ({ kind: 'Действие', title: c.title, detail: c.hint || '', open: { command: c.id } });
  if (!q) {
    const students = active(db).slice(0, 6).map((s) => ({
      kind: 'Ученик', title: s.name, detail: join(s.subject, s.level), open: { student: s.id },
    }));
    return [...students, ...commands.map(command)];
  }
  const digits = digitsOf(q);
  const names = new Map(db.students.map((s) => [s.id, s.name]));
  const students = take(db.students, 8, (s) => {
    const hit = has(s.name, q) || has(s.parent, q) || has(s.subject, q)
      || (digits.length >= 3 && digitsOf(s.phone).includes(digits));
    return hit && {
      kind: s.archived ? 'Ученик, архив' : 'Ученик', title: s.name, detail: join(s.subject, phoneShown(s.phone), s.parent),
      open: { student: s.id },
    };
  });
  const homework = take(db.homework, 5, (h) => has(h.title, q) && {
    kind: 'Задание', title: firstLine(h.title), detail: join(names.get(h.studentId), 'срок ' + dayText(h.due)),
    open: h.studentId ? { student: h.studentId } : { section: 'homework' },
  });
  const materials = [];
  for (const s of db.students) {
    for (const m of s.materials || []) {
      if (materials.length >= 4) break;
      if (has(m.title, q) || has(m.url, q)) {
        materials.push({ kind: 'Материал', title: m.title, detail: s.name, open: { student: s.id } });
      }
    }
  }
  const tests = take(db.tests, 4, (t) => has(t.title, q) && {
    kind: 'Тест', title: t.title, detail: `${(t.questions || []).length} вопр.`, open: { section: 'tests' },
  });
  const notes = take(db.lessons, 4, (l) => has(l.note, q) && {
    kind: 'Заметка к уроку', title: firstLine(l.note), detail: join(names.get(l.studentId), dayText(l.date)),
    open: l.studentId ? { lesson: l.id, student: l.studentId } : { section: 'schedule' },
  });
  return [
    ...students,
    ...commands.filter((c) => has(c.title, q)).map(command),
    ...homework, ...materials, ...tests, ...notes,
  ];
}
