// Homework as a student's page shows it: the task, its deadline and the files already in the cloud.

import { firstName } from '../text/words.js';
import { cut } from '../text/text.js';
import { fmtDate } from '../time/dates.js';
import { hwFirstLine } from '../teaching/homework.js';

// The files a page can open: those with a cloud copy.
export const pageFiles = (files) =>
  (Array.isArray(files) ? files : []).filter((f) => f && f.blob && f.key).map((f) => ({ name: f.name, mime: f.mime || '', size: f.size || 0, blob: f.blob, key: f.key }));

// Files of the task that lie here and have no cloud copy yet.
export const pendingFiles = (files) => (Array.isArray(files) ? files : []).filter((f) => f && f.rel && !f.blob);

export function hwLinkContent(h, student) {
  return {
    title: cut(hwFirstLine(h), 120),
    text: h.title,
    due: fmtDate(h.due),
    student: firstName(student.name),
    files: pageFiles(h.files),
  };
}
