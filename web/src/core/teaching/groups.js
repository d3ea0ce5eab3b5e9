// Groups: saving one changes its future lessons (members who join get a place in every future
// slot, members who leave lose theirs, a new price re-prices them); deleting one archives it.

import { stu } from '../document/lookups.js';
import { groupColor } from '../document/schema.js';
import { fixUrl } from '../text/urls.js';
import { typedNumber } from '../money/typed.js';
import { uid } from '../document/ids.js';
import { rechargeGroup } from '../money/charge.js';
import { addGroupSlot } from './series.js';

// Checks the dialog's fields: {error, field} or the clean fields. f: {name, subject, rate, link,
// board, board2, members (chosen among active students)}; g: the group being changed, if any.
// Archived members are not offered in the dialog and stay members.
export function groupFields(db, f, g) {
  const name = String(f.name || '').trim();
  if (!name) return { error: 'Введите название группы', field: 'name' };
  const rate = typedNumber(f.rate, 'groupRate');
  if (rate.error) return { error: rate.error, field: 'rate' };
  const isActive = (id) => {
    const s = stu(db, id);
    return Boolean(s && !s.archived);
  };
  const chosen = [...new Set(f.members || [])].filter(isActive);
  if (chosen.length < 2) return { error: 'Отметьте хотя бы двух участников', field: 'members' };
  const kept = g ? g.members.filter((id) => !isActive(id) && stu(db, id)) : [];
  const members = [...chosen, ...kept];
  return {
    name,
    subject: String(f.subject || '').trim(),
    rate: rate.value,
    link: fixUrl(f.link),
    board: fixUrl(f.board),
    board2: Boolean(f.board2),
    members,
  };
}

export function createGroup(db, fields, env) {
  const g = { id: uid(env.now, env.random), ...fields, color: groupColor(db.groups.length), archived: false };
  db.groups.push(g);
  return g;
}

const future = (l, gid, today) => l.gid === gid && l.status === 'planned' && l.date >= today;

// The group's future slots as {date, time, dur, note, slot}, each once.
function futureSlots(db, gid, today) {
  const seen = new Map();
  for (const l of db.lessons) {
    const k = `${l.date} ${l.time}`;
    if (future(l, gid, today) && !seen.has(k)) seen.set(k, { date: l.date, time: l.time, dur: l.dur || 60, note: l.note || '', slot: l.slot });
  }
  return [...seen.values()];
}

// Saves the fields into the group and brings its future lessons in line: {added, removed}
// (members who joined and who left).
export function saveGroup(db, g, fields, today, env) {
  const before = new Set(g.members);
  const after = new Set(fields.members);
  const joined = fields.members.filter((id) => !before.has(id));
  const left = g.members.filter((id) => !after.has(id));
  const slots = futureSlots(db, g.id, today);
  Object.assign(g, fields);
  db.lessons = db.lessons.filter((l) => !(future(l, g.id, today) && left.includes(l.studentId)));
  if (joined.length) {
    const only = { ...g, members: joined };
    for (const slot of slots) addGroupSlot(db, only, slot.date, slot.time, slot.dur, env, slot.note, slot.slot);
  }
  rechargeGroup(db, g, today);
  return { added: joined.length, removed: left.length };
}

// "Сохранено. Будущие уроки группы: +1 чел., −2 чел." with the non-zero parts only.
export function savedText({ added, removed }) {
  const parts = [];
  if (added) parts.push(`+${added} чел.`);
  if (removed) parts.push(`−${removed} чел.`);
  return parts.length ? `Сохранено. Будущие уроки группы: ${parts.join(', ')}` : 'Сохранено';
}

// Removes the group's future planned lessons and archives it; its past stays with the students.
export function deleteGroup(db, g, today) {
  db.lessons = db.lessons.filter((l) => !future(l, g.id, today));
  g.archived = true;
}
