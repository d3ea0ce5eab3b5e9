// The tutor's profile and settings (db.teacher) and how migration rebuilds them.

import { flag } from './fields.js';
import { toNum, isTime, isPlainObject } from './formats.js';
import { safeUrl } from '../text/urls.js';

export const TG_SOON = [0, 5, 10, 15, 30, 60];
export const TG_CANCEL = [0, 2, 4, 12, 24];

// A fresh object on every call, so two documents never share settings.
export function teacherDefaults() {
  return {
    name: '',
    dur: 60,
    phone: '',
    inn: '',
    remind: 15,
    evening: true,
    eveningAt: '20:00',
    closeToTray: true,
    lastEvening: '',
    pay: {},
    tz: '',
    tax: 'npd',
    taxBonus: 10000,
    quickMark: false,
    autoMark: 0,
    autoMarkFrom: '',
    after: { hw: true, rep: true, next: true },
    telemetry: true,
    theme: 'auto',
    boardWin: 'window',
    link: '',
    board: '',
    tgAuto: normTgAuto(undefined),
  };
}

function allowedNumber(values, def) {
  return (v) => {
    const n = toNum(v);
    return values.includes(n) ? n : def;
  };
}

const TG_AUTO = {
  lessons: flag(true),
  soon: allowedNumber(TG_SOON, 15),
  pay: flag(true),
  hw: flag(true),
  grades: flag(true),
  cancelHours: allowedNumber(TG_CANCEL, 12),
  lateCharge: flag(false),
  confirm: flag(true),
  move: flag(true),
  report: flag(true),
  morning: (v) => (v === '' || isTime(v) ? v : '08:00'),
  mark: flag(true),
  weekly: flag(true),
};

function normTgAuto(v) {
  const src = isPlainObject(v) ? v : {};
  const out = {};
  for (const k of Object.keys(TG_AUTO)) out[k] = TG_AUTO[k](src[k]);
  return out;
}

// null and arrays count as objects, as typeof has it: a null `pay` stays null.
function sort(v) {
  return v === null || Array.isArray(v) ? 'object' : typeof v;
}

export function normTeacher(v) {
  const out = isPlainObject(v) ? { ...v } : {};
  const defs = teacherDefaults();
  for (const k of Object.keys(defs)) {
    if (sort(out[k]) !== sort(defs[k])) out[k] = defs[k];
  }
  out.link = safeUrl(out.link);
  out.board = safeUrl(out.board);
  if (out.fallback !== undefined && out.fallback !== null) out.fallback = safeUrl(out.fallback);
  out.tgAuto = normTgAuto(out.tgAuto);
  return out;
}

