// How migration rebuilds lessons and groups.

import { record, text, name, num, flag, oneOf, url, color, reqDate, reqTime, optText } from './fields.js';
import { ref, minutes, nonEmptyString, whiteboard } from './norm-common.js';
import { toNum } from './formats.js';
import { cut } from '../text/text.js';

export const GROUP_COLOR = '#5B6CC2';

// Absent means one lesson and stays absent; a damaged value means one lesson too.
const charge = (v) => {
  if (v === undefined) return undefined;
  const n = toNum(v);
  return Number.isFinite(n) ? Math.max(0, n) : 1;
};

// A group slot's key, shared by its records and kept when the slot moves (the calendar export
// names the slot by it). Slots made before keys existed get theirs from where they stand now:
// every device migrating the same journal gives the same key, and the calendar keeps the name
// these slots had.
export const slotAt = (date, time) => `${date}T${time.replace(':', '')}`;

const slot = (v, l) => {
  if (nonEmptyString(l.gid) === undefined) return undefined;
  return typeof v === 'string' && v ? cut(v, 60) : slotAt(l.date, l.time);
};

export const lessons = {
  kind: record(
    {
      studentId: ref,
      date: reqDate,
      time: reqTime,
      dur: minutes(60),
      status: oneOf(['planned', 'done', 'missed'], 'planned'),
      noshow: flag(false),
      note: text(),
      charge,
      gid: nonEmptyString,
      slot,
      plan: optText(6000),
      grade: optText(10, true),
      remark: optText(1000, true),
    },
    { open: true, ids: true },
  ),
  orphans: true,
};

// Members name existing students, each once; the students are normalised first.
const members = (v, _g, cx) => {
  const out = [];
  if (!Array.isArray(v)) return out;
  for (const id of v) {
    if (typeof id === 'string' && cx.studentIds.has(id) && !out.includes(id)) out.push(id);
  }
  return out;
};

export const groups = {
  kind: record(
    {
      name: name('Группа'),
      subject: text(),
      rate: num({ min: 0, def: 0 }),
      members,
      link: url,
      board: url,
      wb: whiteboard,
      color: color(GROUP_COLOR),
      archived: flag(false),
    },
    { open: true, ids: true },
  ),
};
