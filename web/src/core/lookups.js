// Look-ups every screen uses. They take the document explicitly; the page passes its `db`.

export function stu(db, id) {
  return db.students.find((s) => s.id === id);
}

// Students in lists, sums and reminders: not archived; on a device working under one school
// tutor's role (tutor = that tutor's identifier), only that tutor's students.
export function active(db, tutor) {
  return db.students.filter((s) => !s.archived && (!tutor || s.tid === tutor));
}

export function grp(db, gid) {
  return db.groups.find((g) => g.id === gid);
}

export function groupName(db, gid) {
  const g = grp(db, gid);
  return g ? g.name : 'группа';
}
