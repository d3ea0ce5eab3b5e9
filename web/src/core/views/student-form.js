// The student dialog's rules: what a new student starts with, how the typed fields are kept, the
// weekly plan of a new student, archiving, and the "Несколько учеников" list. No DOM: today, now
// and randomness come in as parameters.

import { uid } from '../document/ids.js';
import { studentColor } from '../document/schema.js';
import { safeUrl } from '../text/urls.js';
import { roundTo } from '../money/round.js';
import { cut } from '../text/text.js';
import { tzOk } from '../time/zones.js';
import { DURS } from '../teaching/lessons.js';
import { rechargeBilling } from '../money/charge.js';
import { famOthers, famSet } from '../money/balance.js';
import { planWeekly, weeksToYearEnd, WD_DATIVE } from '../teaching/series.js';
import { firstOverlap } from '../time/clashes.js';
import { firstName } from '../text/words.js';
import { typedNumber, TYPED } from '../money/typed.js';

export const DEFAULT_PRICE = 1500;
export const ADDRESS_MAX = 200;
export const TARIFFS_MAX = 12;
export const SUBJECTS_MAX = 8;

// "Где проходят уроки": "" is online.
export const PLACES = Object.freeze([
  ['', 'Онлайн'], ['home', 'У ученика'], ['mine', 'У меня'], ['other', 'В другом месте'],
].map(([key, label]) => Object.freeze({ key, label })));

// The toggles of "Постоянные уроки", Monday first; wd as stored (0 = Sunday).
export const WEEKDAYS = Object.freeze([
  ['Пн', 1], ['Вт', 2], ['Ср', 3], ['Чт', 4], ['Пт', 5], ['Сб', 6], ['Вс', 0],
].map(([label, wd]) => Object.freeze({ label, wd })));

// "На сколько вперёд"; 'year' is "До конца учебного года".
export const AHEAD = Object.freeze([
  { key: '4', label: '4 недели' },
  { key: '8', label: '8 недель' },
  { key: '16', label: '16 недель' },
  { key: 'year', label: 'До конца учебного года' },
]);
export const AHEAD_DEFAULT = '8';

export function aheadWeeks(key, today) {
  return key === 'year' ? weeksToYearEnd(today) : Number(key) || Number(AHEAD_DEFAULT);
}

const num = (v) => {
  const n = typeof v === 'number' ? v : Number(String(v ?? '').replace(/\s/g, '').replace(',', '.'));
  return Number.isFinite(n) ? n : 0;
};
const str = (v) => (typeof v === 'string' ? v.trim() : '');

// The price of the latest student who has one, else 1500: new students usually cost the same, and
// a free one (a relative, a trial) should not make the next one free too.
export function lastPrice(db) {
  for (let i = db.students.length - 1; i >= 0; i--) if (db.students[i].rate > 0) return db.students[i].rate;
  return DEFAULT_PRICE;
}

export function newStudentDefaults(db) {
  const last = db.students[db.students.length - 1];
  return { subject: last ? last.subject || '' : '', rate: lastPrice(db), start: 0 };
}

// "Другие тарифы": one "Название — цена" a line. A name that an old tariff had (ignoring case)
// keeps its identifier, so lessons that name it keep their price.
const TARIFF_LINE = /^(.*?)[\s—–\-:=]+(\d[\d\s]*?)\s*(?:₽|руб\.?|р\.?)?$/i;
export function parseTariffs(text, old, env) {
  const out = [];
  for (const raw of String(text || '').split('\n')) {
    const m = TARIFF_LINE.exec(raw.trim());
    if (!m) continue;
    const name = cut(m[1].trim(), 40).trim();
    const price = Number(m[2].replace(/\s/g, ''));
    if (!name || !(price > 0)) continue;
    const was = (old || []).find((t) => String(t.name).toLowerCase() === name.toLowerCase());
    out.push({ id: was ? was.id : uid(env.now, env.random), name, price });
    if (out.length === TARIFFS_MAX) break;
  }
  return out;
}

// The tariffs back as the field's text.
export function tariffsText(tariffs) {
  return (tariffs || []).map((t) => `${t.name} — ${t.price}`).join('\n');
}

// A "Другие тарифы" line that would be lost on saving: no price, a price of 0, or no name.
const TARIFF_EXAMPLE = 'пишите «Название — цена», например «Пробный — 500»';
export function tariffsProblem(text) {
  for (const raw of String(text || '').split('\n')) {
    const line = raw.trim();
    if (!line) continue;
    const m = TARIFF_LINE.exec(line);
    if (!m) return `Другие тарифы: в строке «${cut(line, 40)}» нет цены — ${TARIFF_EXAMPLE}`;
    if (!m[1].trim()) return `Другие тарифы: в строке «${cut(line, 40)}» нет названия — ${TARIFF_EXAMPLE}`;
    const price = Number(m[2].replace(/\s/g, ''));
    if (!(price > 0)) return `Другие тарифы: цена в строке «${cut(line, 40)}» должна быть больше 0`;
    if (price > TYPED.price.max) return `Другие тарифы: ${TYPED.price.over}`;
  }
  return '';
}

// A typed link: without a scheme it means https; kept only as a web address without blanks or
// quotes. A link with another scheme ("ftp://", "javascript:") is dropped rather than given
// "https://" in front of it, which would make a nonsense address out of it.
const SCHEME = /^[a-z][a-z0-9+.-]*:(?!\d)/i;
export function linkOf(v) {
  const t = str(v);
  if (!t) return '';
  const full = SCHEME.test(t) ? t : 'https://' + t;
  const safe = safeUrl(full);
  if (!safe) return '';
  try {
    return new URL(safe).hostname ? safe : '';
  } catch {
    return '';
  }
}

// Extra subject rows {id (of the subject the row was drawn from, or ""), name, price, dur}. A row
// keeps its subject's identifier, else that of an old subject of the same name; nameless rows go.
export function subjectsFrom(rows, old, env) {
  const prev = old || [];
  const used = new Set();
  const out = [];
  for (const r of rows || []) {
    const name = cut(str(r.name), 60).trim();
    if (!name) continue;
    let x = prev.find((o) => o.id === r.id && !used.has(o.id));
    if (!x) x = prev.find((o) => !used.has(o.id) && String(o.name).toLowerCase() === name.toLowerCase());
    const id = x ? x.id : uid(env.now, env.random);
    used.add(id);
    const dur = num(r.dur);
    out.push({ id, name, price: Math.max(0, roundTo(num(r.price), 0)), dur: DURS.includes(dur) ? dur : 60 });
    if (out.length === SUBJECTS_MAX) break;
  }
  return out;
}

// "Уроков уже оплачено" as the field shows it.
export const startShown = (s) => roundTo(s.start || 0, 2);

// The field is typed in whole lessons, but a card may hold a fraction (a merge, an hourly
// carry-over): left as shown, it keeps that fraction, or saving another field would move money.
function startOf(typed, was) {
  const n = num(typed);
  return was && n === startShown(was) ? was.start || 0 : roundTo(n, 0);
}

// The dialog's fields as typed → {error, field} or the fields to keep. raw.subjects: the rows;
// raw.tariffs: the text; raw.fam and raw.refBy: a student's identifier or "" (absent: not shown).
// was: the student being changed, absent for a new one.
// A refused field: {error, field, row} (row: the extra subject's place in the list).
export function studentFields(raw, was) {
  const name = str(raw.name);
  if (!name) return { error: 'Введите имя ученика', field: 'name' };
  const place = PLACES.some((p) => p.key === raw.place) ? raw.place : '';
  const typed = {};
  for (const [key, text] of [['rate', raw.rate], ['start', raw.start], ['travel', place ? raw.travel : ''], ['prep', raw.prep]]) {
    const r = typedNumber(text, key);
    if (r.error) return { error: r.error, field: key };
    typed[key] = r.value;
  }
  const rows = raw.subjects || [];
  for (let i = 0; i < rows.length; i++) {
    if (!str(rows[i].name)) continue;
    const r = typedNumber(rows[i].price, 'subjectPrice');
    if (r.error) return { error: r.error, field: 'sx-price', row: i };
  }
  const tariffs = tariffsProblem(raw.tariffs);
  if (tariffs) return { error: tariffs, field: 'tariffs' };
  return {
    name,
    subject: str(raw.subject),
    level: str(raw.level),
    rate: typed.rate,
    start: startOf(raw.start, was),
    phone: str(raw.phone),
    link: linkOf(raw.link),
    parent: str(raw.parent),
    board: linkOf(raw.board),
    place,
    address: place === 'mine' ? '' : cut(str(raw.address), ADDRESS_MAX).trim(),
    travel: typed.travel,
    tz: tzOk(raw.tz) ? raw.tz : '',
    payer: raw.payer === 'org' ? 'org' : 'person',
    billing: raw.billing === 'hour' ? 'hour' : 'lesson',
    prep: typed.prep,
    notes: str(raw.notes),
    subjects: raw.subjects || [],
    tariffs: String(raw.tariffs || ''),
    fam: raw.fam,
    refBy: raw.refBy,
  };
}

const PLAIN = ['name', 'subject', 'level', 'rate', 'start', 'phone', 'link', 'parent', 'board', 'place', 'travel', 'tz', 'payer', 'billing', 'notes'];

// Fields that are absent when empty.
function setOrDrop(s, key, value, empty) {
  if (empty) delete s[key];
  else s[key] = value;
}

// Writes checked fields into a student record.
function writeFields(db, s, f, env) {
  for (const k of PLAIN) s[k] = f[k];
  setOrDrop(s, 'address', f.address, !f.address);
  setOrDrop(s, 'prep', f.prep, !f.prep);
  const subjects = subjectsFrom(f.subjects, s.subjects, env);
  setOrDrop(s, 'subjects', subjects, !subjects.length);
  const tariffs = parseTariffs(f.tariffs, s.tariffs, env);
  setOrDrop(s, 'tariffs', tariffs, !tariffs.length);
  if (typeof f.refBy === 'string') {
    const ok = f.refBy !== s.id && db.students.some((x) => x.id === f.refBy);
    setOrDrop(s, 'refBy', f.refBy, !ok);
  }
  if (typeof f.fam === 'string' && f.fam !== famValue(db, s)) famSet(db, s, f.fam, env);
}

// The family field's current choice: a member of the student's family, or "" for none.
export function famValue(db, s) {
  const others = famOthers(db, s);
  return others.length ? others[0].id : '';
}

// A new student: a new identifier, the next colour, not archived. plan: {weekdays, time, times,
// dur, weeks} or nothing; clock: {date, time} now on the tutor's clocks. → {s, added: lessons
// planned, overlap: the first of them on another lesson's time, or null}
export function addStudent(db, f, plan, clock, env) {
  const s = {
    id: uid(env.now, env.random), name: '', subject: '', level: '', rate: 0, start: 0, phone: '', parent: '', notes: '',
    link: '', board: '', color: studentColor(db.students.length), archived: false, billing: 'lesson', tz: '', payer: 'person',
    tg: null, weak: null, materials: [],
  };
  writeFields(db, s, f, env);
  db.students.push(s);
  const added = plan && plan.weekdays.length ? planWeekly(db, s, plan, clock, env) : [];
  return { s, added: added.length, overlap: firstOverlap(db, added) };
}

export function addedText(s, n) {
  return n > 0 ? `${firstName(s.name)} добавлен(а), уроков в расписании: ${n}` : 'Ученик добавлен';
}

// Saves the fields into an existing student; a new way of charging re-prices his planned lessons
// at the main price. → {recharged}
export function saveStudent(db, s, f, env) {
  const billing = s.billing;
  writeFields(db, s, f, env);
  const recharged = billing !== s.billing;
  if (recharged) rechargeBilling(db, s);
  return { recharged };
}

export const savedText = ({ recharged }) => (recharged ? 'Сохранено. Запланированные уроки пересчитаны' : 'Сохранено');

export function setArchived(s, on) {
  s.archived = Boolean(on);
}

export const archivedText = (on) => (on ? 'Ученик в архиве. Его история сохранена.' : 'Ученик снова активен');

// The folded part starts open for a student who has something in it.
export function foldOpen(s) {
  return Boolean(s && (s.parent || s.board || s.tz || s.payer === 'org' || s.billing === 'hour' || s.notes));
}

// The weekly plan's line under the toggles. plan: {weekdays (wd, 0 = Sunday), time, times (a
// day's own time), weeks}: "по вторникам и четвергам в 16:00", or each day with its time.
export function planHint(plan) {
  const n = plan.weekdays.length;
  if (!n) return 'Выберите дни — уроки сразу появятся в расписании.';
  const order = WEEKDAYS.map((w) => w.wd).filter((wd) => plan.weekdays.includes(wd));
  const at = (wd) => (plan.times && plan.times[wd]) || plan.time;
  const and = (list) => (list.length > 1 ? `${list.slice(0, -1).join(', ')} и ${list[list.length - 1]}` : list[0]);
  const same = order.every((wd) => at(wd) === at(order[0]));
  const days = same ? `${and(order.map((wd) => WD_DATIVE[wd]))} в ${at(order[0])}` : and(order.map((wd) => `${WD_DATIVE[wd]} в ${at(wd)}`));
  return `Будет поставлено уроков: ${n * plan.weeks} — по ${days}`;
}

// ---- "Несколько учеников" ----

const SPLIT = /[,;\t]|\s+[-‐–—]\s+/;

// A part is the price when, without blanks, "₽", "руб"/"руб." and a final "р"/"р.", it is 3 to 6 digits.
function priceOf(part) {
  const t = part.replace(/\s+/g, '').replace(/₽/g, '').replace(/руб\.?/gi, '').replace(/р\.?$/i, '');
  return /^\d{3,6}$/.test(t) ? Number(t) : null;
}

// One line → {name, subject, level, rate} or null when it has no name. price: the default.
export function parseLine(line, price) {
  const parts = String(line).split(SPLIT).map((p) => p.trim()).filter(Boolean);
  let rate = null;
  const rest = [];
  for (const p of parts) {
    const v = rate === null ? priceOf(p) : null;
    if (v !== null) rate = v;
    else rest.push(p);
  }
  if (!rest.length) return null;
  return { name: rest[0], subject: rest[1] || '', level: rest.slice(2).join(', '), rate: rate === null ? price : rate };
}

export function parseSeveral(text, price) {
  const p = Math.max(0, roundTo(num(price), 0));
  return String(text || '').split(/\r?\n/).map((l) => parseLine(l, p)).filter(Boolean);
}

export function severalPreview(list) {
  if (!list.length) return '';
  const names = list.slice(0, 4).map((x) => (x.subject ? `${x.name} (${x.subject})` : x.name));
  return `Будет добавлено: ${list.length} — ${names.join(', ')}${list.length > 4 ? ', …' : ''}`;
}

// All at once, with empty contacts, lesson billing, a person payer and the next colours.
export function addSeveral(db, list, env) {
  for (const x of list) {
    const f = studentFields({ name: x.name, subject: x.subject, level: x.level, rate: x.rate });
    addStudent(db, f, null, null, env);
  }
  return list.length;
}
