// Look-ups every screen uses. They take the document explicitly; the page passes its `db`.
// Screens look records up by id for every lesson they draw, so each list has an index per state of
// the document (derived.js); while a change is under way the list itself is searched.

import { kept } from './derived.js';

// id → the first record with that id, as a search of the list would find it.
function byId(list) {
  const index = new Map();
  for (const x of list) if (!index.has(x.id)) index.set(x.id, x);
  return index;
}

const studentsById = (db) => byId(db.students);
const groupsById = (db) => byId(db.groups);

export function stu(db, id) {
  const index = kept(db, 'students by id', studentsById);
  return index ? index.get(id) : db.students.find((s) => s.id === id);
}

// Students in lists, sums and reminders: not archived; on a device working under one school
// tutor's role (tutor = that tutor's identifier), only that tutor's students.
export function active(db, tutor) {
  return db.students.filter((s) => !s.archived && (!tutor || s.tid === tutor));
}

export function grp(db, gid) {
  const index = kept(db, 'groups by id', groupsById);
  return index ? index.get(gid) : db.groups.find((g) => g.id === gid);
}

export function groupName(db, gid) {
  const g = grp(db, gid);
  return g ? g.name : 'группа';
}
