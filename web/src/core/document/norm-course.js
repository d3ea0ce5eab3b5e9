// How migration rebuilds courses, the library of materials and card decks.

import { DROP, record, list, object, keep, text, reqText, flag, url, reqMoment, texts, byKey } from './fields.js';
import { objects } from './norm-common.js';
import { isPlainObject } from './formats.js';

const audience = texts({ unique: true });

const courseLesson = record(
  {
    title: text(),
    text: text(20000),
    video: url,
    files: objects(8),
    test: keep,
    task: text(3000),
  },
  { ids: true },
);

// per course lesson: {at, score, total}
const perLesson = byKey(record({ at: reqMoment, score: keep, total: keep }));
const progressOfStudent = (v, holder, cx) => (isPlainObject(v) ? perLesson(v, holder, cx) : DROP);

const courseModule = record({ title: text(), lessons: list(courseLesson, { max: 100 }) }, { ids: true });

export const courses = {
  kind: record(
    {
      title: text(160, 'Курс'),
      desc: text(2000),
      seq: flag(true),
      created: keep,
      students: audience,
      progress: byKey(progressOfStudent),
      modules: list(courseModule, { max: 50 }),
    },
    { ids: true },
  ),
};

export const library = {
  kind: record(
    {
      title: text(160, 'Материал'),
      url,
      topic: text(80),
      files: (v) => objects(8)(v) || [],
      all: flag(true),
      students: audience,
      added: keep,
    },
    { ids: true, valid: (e) => e.url !== '' || e.files.length > 0 },
  ),
};

const deckTest = record({
  score: keep,
  total: keep,
  at: keep,
  wrong: (v) => (Array.isArray(v) ? v.slice(0, 20) : undefined),
});

export const decks = {
  kind: record(
    {
      title: text(160, 'Карточки'),
      cards: list(record({ q: reqText(600), a: reqText(600) }, { ids: true }), { max: 500 }),
      all: flag(false),
      students: audience,
      vocab: keep,
      created: keep,
      src: text(80),
      progress: byKey(record({ known: keep, total: keep, at: keep, test: object(deckTest, undefined) })),
    },
    { ids: true },
  ),
  max: 300,
};
