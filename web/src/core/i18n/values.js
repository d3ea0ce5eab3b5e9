// Values that a dictionary entry leaves open (dates, weekdays, months, times, numbers): how they
// are recognised in the Russian page and how each target language writes them.

import { MON, MON_N } from '../time/dates.js';

export const WEEKDAYS = Object.freeze(['Понедельник', 'Вторник', 'Среда', 'Четверг', 'Пятница', 'Суббота', 'Воскресенье']);
export const WEEKDAYS_SHORT = Object.freeze(['Пн', 'Вт', 'Ср', 'Чт', 'Пт', 'Сб', 'Вс']);
export const MONTHS_GEN = MON;
export const MONTHS_NOM = MON_N;
export const MONTHS_PREP = Object.freeze(['январе', 'феврале', 'марте', 'апреле', 'мае', 'июне', 'июле', 'августе', 'сентябре', 'октябре', 'ноябре', 'декабре']);
export const MONTHS_SHORT = Object.freeze(MON_N.map((m) => m.slice(0, 3).toLowerCase()));

const EN_MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];
const KK_MONTHS = ['қаңтар', 'ақпан', 'наурыз', 'сәуір', 'мамыр', 'маусым', 'шілде', 'тамыз', 'қыркүйек', 'қазан', 'қараша', 'желтоқсан'];
const FORMS = {
  en: {
    weekday: ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'],
    weekdayShort: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'],
    monthNom: EN_MONTHS,
    monthPrep: EN_MONTHS,
    monthShort: EN_MONTHS.map((m) => m.slice(0, 3)),
    date: (day, month, year) => `${EN_MONTHS[month]} ${day}` + (year ? `, ${year}` : ''),
    // "3 000,5" → "3,000.5": groups joined by commas, a decimal comma with 1 or 2 digits a point
    number: (n) => n.replace(/[ \u00a0\u202f]/g, ',').replace(/,(\d{1,2})$/, '.$1'),
  },
  kk: {
    weekday: ['Дүйсенбі', 'Сейсенбі', 'Сәрсенбі', 'Бейсенбі', 'Жұма', 'Сенбі', 'Жексенбі'],
    weekdayShort: ['Дс', 'Сс', 'Ср', 'Бс', 'Жм', 'Сб', 'Жс'],
    monthNom: KK_MONTHS.map((m) => m[0].toUpperCase() + m.slice(1)),
    monthPrep: KK_MONTHS,
    monthShort: KK_MONTHS.map((m) => m.slice(0, 3)),
    date: (day, month, year) => `${day} ${KK_MONTHS[month]}` + (year ? ` ${year} ж.` : ''),
    number: (n) => n,
  },
};

// One value as language `lang` writes it; a value of an unknown language stays as it was.
export function writeValue(v, lang) {
  const f = FORMS[lang];
  if (!f) return v.text;
  switch (v.kind) {
    case 'd': return f.date(v.day, v.month, v.year);
    case 'W': return f.weekday[v.index];
    case 'M': return f.monthNom[v.index];
    case 'P': return f.monthPrep[v.index];
    case 'w': return f.weekdayShort[v.index];
    case 'm': return f.monthShort[v.index];
    case 'n': return f.number(v.text);
    default: return v.text;
  }
}
