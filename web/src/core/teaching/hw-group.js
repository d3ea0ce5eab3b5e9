// Homework given to a group: one record per present member, so each hands it in, is checked and
// graded on his own.

import { groupMembers } from '../text/templates.js';
import { newHomework } from './homework.js';

// The groups homework can be given to: not archived, with someone present in them.
export const hwGroups = (db) => db.groups.filter((g) => !g.archived && groupMembers(db, g).length);

// One assignment for each present member of g: {list} or {error}. fields: as newHomework's,
// without the student; every record gets its own copy of the file records.
export function groupHomework(db, g, fields, env) {
  const members = groupMembers(db, g);
  if (!members.length) return { error: 'В группе нет учеников' };
  const list = [];
  for (const s of members) {
    const files = (fields.files || []).map((f) => ({ ...f }));
    const made = newHomework({ ...fields, studentId: s.id, files }, env);
    if (made.error) return made;
    list.push(made.hw);
  }
  return { list };
}
