// How migration rebuilds a student card, its nested lists included.

import {
  record, list, object, keep, text, name, reqText, num, flag, bit, oneOf, url, color,
  reqDate, dateOrEmpty, dateOrDay, reqTime,
} from './fields.js';
import { matches, minutes, weekDay, whiteboard } from './norm-common.js';
import { COLORS } from './schema.js';
import { isZoneName } from './formats.js';
import { safeUrl } from '../text/urls.js';

const TG_REF = matches(/^[A-Za-z0-9_-]{6,40}$/);
const tgBinding = (v) => (v !== null && typeof v === 'object' && TG_REF(v.ref) ? { ref: v.ref } : null);

const weak = object(
  record({
    date: dateOrDay,
    items: list(record({ topic: reqText(120), evidence: text(400), advice: text(400) }), { max: 12 }),
  }),
  null,
);

const rates = list(
  record({ from: reqDate, rate: num({ min: 0, def: 0 }), prev: num({ min: 0, def: 0 }), ok: bit }),
  { max: 20, last: true, orAbsent: true },
);

const pause = object(
  record({
    from: reqDate,
    to: reqDate,
    note: text(200),
    slots: list(record({ wd: weekDay, time: reqTime, dur: minutes(60), subj: keep }), { max: 10 }),
    remind: num({ min: 0, max: 60, def: 7 }),
  }),
  undefined,
);

const mocks = list(
  record(
    {
      date: reqDate,
      name: text(80),
      score: num({ min: 0, def: 0 }),
      max: num({ min: 1, def: 100 }),
      lost: text(200),
    },
    { ids: true },
  ),
  { max: 60, last: true, orAbsent: true },
);

const xplan = list(record({ id: keep, t: reqText(600), done: dateOrEmpty }), { max: 40, orAbsent: true });

// Plan points are kept as they are; only their identifiers follow the document's rule.
const plan = list(record({}, { open: true, ids: true }), { orAbsent: true });

const ctrls = list(
  record(
    {
      date: reqDate,
      what: text(120),
      by: oneOf(['me', 'student', 'parent'], 'me'),
      at: keep,
      hid: bit,
    },
    { ids: true },
  ),
  { max: 40, last: true, orAbsent: true },
);

const survey = object(
  record({
    at: keep,
    by: oneOf(['parent', 'student'], 'parent'),
    answers: list(record({ q: text(160), a: text(1000) }), { max: 15 }),
  }),
  undefined,
);

// Files need their path in the store; links an address that passes safeUrl.
const material = record(
  {
    kind: (v) => (v === 'file' ? 'file' : 'link'),
    title: text(Infinity, 'Материал'),
    url: (v) => (v === undefined ? undefined : safeUrl(v)),
  },
  {
    open: true,
    ids: true,
    valid: (m) => (m.kind === 'file' ? typeof m.rel === 'string' && m.rel !== '' : !!m.url),
  },
);

export const student = record(
  {
    name: name('Без имени'),
    subject: text(),
    level: text(),
    rate: num({ min: 0, def: 0 }),
    start: num({ def: 0 }),
    phone: text(),
    parent: text(),
    notes: text(),
    link: url,
    board: url,
    color: color(COLORS[0]),
    archived: flag(false),
    billing: (v) => (v === 'hour' ? 'hour' : 'lesson'),
    tz: (v) => (isZoneName(v) ? v : ''),
    payer: (v) => (v === 'org' ? 'org' : 'person'),
    wb: whiteboard,
    tg: tgBinding,
    weak,
    rates,
    pause,
    mocks,
    xplan,
    plan,
    ctrls,
    survey,
    materials: list(material),
    tariffs: list(record({ id: keep, name: text(40), price: keep }), { max: 12, orAbsent: true }),
    subjects: list(record({ id: keep, name: text(60), price: keep, dur: keep }), { max: 8, orAbsent: true }),
  },
  { open: true, ids: true },
);

