// How migration rebuilds homework, tests, the exam task bank, lesson and homework templates and
// recurring-homework rules.

import {
  DROP, record, list, object, keep, text, reqText, optText, num, oneOf, dateOrDay, optDate, texts,
} from './fields.js';
import { ref, only, attachments } from './norm-common.js';
import { normQ } from '../teaching/question.js';

const answer = object(
  record({
    text: text(20000),
    photos: texts({ max: 10 }),
    files: list(record({ name: text(120), rel: keep }), { max: 10 }),
    at: dateOrDay,
    via: (v) => (v === 'tg' || v === 'cab' ? v : 'link'),
  }),
  null,
);

export const homework = {
  kind: record(
    {
      studentId: ref,
      title: text(),
      due: dateOrDay,
      status: oneOf(['assigned', 'submitted', 'checked'], 'assigned'),
      checkedAt: num({ def: 0 }),
      grade: text(),
      comment: text(),
      mistakes: list(record({ where: text(80), fix: reqText(400) }), { max: 30 }),
      files: attachments(8),
      answer,
      key: optText(4000),
    },
    { open: true, ids: true },
  ),
  orphans: true,
};

const result = record({
  studentId: keep,
  score: num({ def: 0 }),
  total: num({ min: 1, def: 1 }),
  date: dateOrDay,
  wrong: texts({ max: 50, len: 300 }),
  at: keep,
  via: only('cab'),
});

export const tests = {
  kind: record(
    {
      title: text(Infinity, 'Тест'),
      topic: optText(80),
      questions: (v) => (Array.isArray(v) ? v.map(normQ).filter(Boolean) : []),
      results: list(result),
    },
    { open: true, ids: true },
  ),
};

// One answer or several, at most six, none blank; a task without answers is no task.
const bankAnswers = (v) => {
  const out = texts({ max: 6, trim: true })(Array.isArray(v) ? v : [v]);
  return out.length ? out : DROP;
};

export const bank = {
  kind: record(
    {
      exam: oneOf(['ЕГЭ', 'ОГЭ', 'ВПР', 'Другое'], 'Другое'),
      subject: text(60, 'Предмет'),
      num: num({ min: 0, max: 99, round: true, def: 0 }),
      topic: text(80),
      q: reqText(3000),
      a: bankAnswers,
      sol: text(3000),
    },
    { ids: true },
  ),
  max: 5000,
  last: true,
};

export const templates = {
  kind: record(
    { name: text(80, 'Шаблон'), topic: text(200), remark: text(600), hw: text(4000), at: keep },
    { ids: true },
  ),
  max: 200,
};

export const hwrules = {
  kind: record(
    {
      sid: ref,
      wd: num({ min: 0, max: 6, round: true, def: 0 }),
      title: reqText(4000),
      key: text(4000),
      due: num({ min: 1, max: 14, round: true, def: 3 }),
      since: dateOrDay,
      off: keep,
      // the date the rule last gave for: a task deleted since is not given again
      last: optDate,
    },
    { ids: true },
  ),
  max: 200,
};

export const hwtpls = {
  kind: record({ name: text(60), title: reqText(4000), key: text(4000), at: keep }, { ids: true }),
  max: 300,
};
