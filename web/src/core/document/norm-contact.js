// How migration rebuilds what passes between the tutor, students and parents: the event feed,
// chat messages, notes, links, booking requests, extra-lesson requests, reviews and group polls.

import {
  DROP, record, list, object, keep, text, reqText, num, oneOf, reqDate, reqTime, reqMoment,
  momentOrNow, dateOrToday, byKey,
} from './fields.js';
import { ref, matches, nonEmptyString, reqRef, minutes, weekDay, only } from './norm-common.js';
import { safeUrl } from '../text/urls.js';
import { FEED_MAX } from './schema.js';

const newestFirst = (a, b) => b.at - a.at;
const oldestFirst = (a, b) => a.at - b.at;

export const feed = {
  kind: record({ at: reqMoment, kind: text(20), text: text(240), sid: ref }, { ids: true }),
  order: newestFirst,
  max: FEED_MAX,
};

const voice = object(
  record(
    {
      mime: text(60),
      dur: num({ min: 0, max: 600, def: 0 }),
      size: keep,
      blob: keep,
      key: text(60),
      rel: keep,
      url: (v) => {
        const u = safeUrl(v);
        return /^https:/i.test(u) ? u : '';
      },
    },
    { valid: (x) => !!(x.blob || x.rel || x.url) },
  ),
  undefined,
);

export const msgs = {
  kind: record(
    {
      sid: ref,
      gid: nonEmptyString,
      at: reqMoment,
      dir: oneOf(['in', 'out'], 'in'),
      text: text(4000),
      via: oneOf(['tg', 'max', 'vk', 'wa', 'copy', 'cab'], 'tg'),
      read: keep,
      hw: keep,
      n: num({ min: 0, max: 20 }),
      sys: keep,
      who: only('parent'),
      from: keep,
      voice,
    },
    {
      ids: true,
      valid: (m) => (m.text.trim() !== '' || !!m.hw || !!m.voice) && (m.sid !== '' || !!m.gid),
    },
  ),
  order: oldestFirst,
  max: 5000,
  last: true,
};

export const notes = {
  kind: record({ studentId: reqRef, text: reqText(2000), at: momentOrNow }, { ids: true }),
  max: 3000,
  last: true,
};

// Link identifiers are the server's names for the links: never replaced, a bad one drops the link.
export const shares = {
  kind: record({
    id: (v) => (matches(/^[A-Za-z0-9]{6,20}$/)(v) ? v : DROP),
    kind: (v) => (['test', 'hw', 'cab', 'book'].includes(v) ? v : DROP),
    ref: keep,
    studentId: keep,
    key: keep,
    created: dateOrToday,
    order: (v) => (Array.isArray(v) ? v : undefined),
    role: only('parent'),
    gid: keep,
  }),
  unique: true,
  max: 2000,
  last: true,
};

export const leads = {
  kind: record(
    {
      at: keep,
      name: text(80),
      contact: text(120),
      goal: text(200),
      comment: text(1000),
      slot: keep,
      slotText: text(100),
      status: oneOf(['new', 'wait', 'done', 'no'], 'new'),
      sid: keep,
      src: text(30),
      pref: text(200),
      trial: text(40),
      outcome: oneOf(['', 'stayed', 'left'], ''),
      offered: keep,
      kind: only('stu'),
      rsid: keep,
      why: oneOf(['price', 'time', 'level', 'format', 'silent', 'other']),
    },
    { ids: true },
  ),
  max: 500,
  last: true,
};

export const lreqs = {
  kind: record(
    {
      sid: keep,
      start: reqMoment,
      text: text(80),
      subj: keep,
      dur: num({ min: 15, max: 240, def: 60 }),
      comment: text(300),
      at: keep,
      status: oneOf(['new', 'ok', 'no'], 'new'),
    },
    { ids: true },
  ),
  max: 200,
};

export const reviews = {
  kind: record(
    {
      studentId: keep,
      lessonId: keep,
      date: reqDate,
      stars: num({ min: 1, max: 5, round: true, def: 5 }),
      text: text(600),
      at: keep,
      pub: keep,
      show: keep,
      who: oneOf(['student', 'parent'], 'student'),
    },
    { ids: true },
  ),
  max: 500,
};

const votes = byKey((v) => (Array.isArray(v) ? v.filter((x) => typeof x === 'number').slice(0, 12) : DROP));

export const polls = {
  kind: record(
    {
      gid: reqRef,
      slots: list(record({ wd: weekDay, time: reqTime }), { max: 12 }),
      votes,
      status: oneOf(['open', 'done'], 'open'),
      at: keep,
      dur: minutes(60),
      pick: keep,
    },
    { ids: true },
  ),
  max: 100,
  last: true,
};
