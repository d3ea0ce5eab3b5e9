// The tutor's own details on «Данные» › «Профиль»: what receipts, messages and new lessons take
// from them, and how the typed fields are kept.

import { linkOf } from './student-form.js';
import { cut } from '../text/text.js';

export const NAME_MAX = 80;
export const PHONE_MAX = 40;
export const SUBJECTS_MAX = 200;
// The lengths the profile offers for a new lesson.
export const PROFILE_DURS = Object.freeze([30, 45, 60, 90]);
export const DEFAULT_TIME = '16:00';

const str = (v) => (typeof v === 'string' ? v.trim() : '');
const TIME = /^([01]\d|2[0-3]):[0-5]\d$/;

// The fields as typed → {error, field} or the values to keep.
export function profileFields(raw) {
  const inn = str(raw.inn).replace(/\s+/g, '');
  if (inn && !/^(\d{10}|\d{12})$/.test(inn)) return { error: 'ИНН — 10 или 12 цифр', field: 'inn' };
  const time = str(raw.lessonTime);
  if (time && !TIME.test(time)) return { error: 'Укажите время урока, например 16:00', field: 'lessonTime' };
  const dur = Number(raw.dur);
  return {
    name: cut(str(raw.name), NAME_MAX).trim(),
    phone: cut(str(raw.phone), PHONE_MAX).trim(),
    inn,
    subjects: cut(str(raw.subjects), SUBJECTS_MAX).trim(),
    link: linkOf(raw.link),
    board: linkOf(raw.board),
    lessonTime: time || DEFAULT_TIME,
    dur: PROFILE_DURS.includes(dur) ? dur : 60,
  };
}

// Writes checked fields into db.teacher. A start time left at the usual one stays unset, as in a
// journal that never had one.
export function saveProfile(teacher, f) {
  for (const k of ['name', 'phone', 'inn', 'link', 'board', 'dur']) teacher[k] = f[k];
  if (f.subjects) teacher.subjects = f.subjects;
  else delete teacher.subjects;
  if (f.lessonTime !== DEFAULT_TIME || teacher.lessonTime) teacher.lessonTime = f.lessonTime;
}

// "16:00, 60 мин" for the profile's line about new lessons.
export function lessonDefaults(teacher) {
  return `${teacher.lessonTime || DEFAULT_TIME}, ${teacher.dur || 60} мин`;
}
