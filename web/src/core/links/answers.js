// What students send back through links and cabinets, applied to the journal. Every field comes
// from a student's device: it is checked and capped here, and anything malformed counts as empty.
// env = {today, now, random}.

import { stu } from '../document/lookups.js';
import { uid } from '../document/ids.js';
import { isPlainObject } from '../document/formats.js';
import { fromB64 } from '../sync/b64.js';
import { cut } from '../text/text.js';
import { cleanName } from '../text/clean-name.js';
import { logEvent } from '../views/feed.js';
import { hwFirstLine } from '../teaching/homework.js';
import { autoGrade } from '../teaching/answerkeys.js';
import { deckInbox } from '../teaching/decks.js';
import { testAnswers, addTestResult, cabinetOrder } from './test-link.js';

export const ANSWER_MAX = 20000;
export const CHAT_MAX = 4000;
export const PHOTOS_MAX = 10;
export const FILES_MAX = 10;
const NAME_MAX = 120;

const own = (o, k) => (isPlainObject(o) && Object.prototype.hasOwnProperty.call(o, k) ? o[k] : undefined);
const textOf = (v, n) => (typeof v === 'string' ? cut(v, n) : '');
const bytesOf = (v) => (typeof v === 'string' && v !== '' ? fromB64(v) : null);

// Photos: PNG or JPEG bytes in Base64 (the type is read from the bytes, not believed); files: a
// name and Base64 bytes. At most ten of each; the rest and anything unreadable are dropped.
function photosOf(v) {
  const out = [];
  for (const p of Array.isArray(v) ? v : []) {
    if (out.length >= PHOTOS_MAX) break;
    const bytes = bytesOf(own(p, 'data'));
    if (!bytes) continue;
    const png = bytes.length > 8 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47;
    const jpeg = bytes.length > 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
    if (png || jpeg) out.push({ data: own(p, 'data'), png });
  }
  return out;
}

function filesOf(v) {
  const out = [];
  for (const f of Array.isArray(v) ? v : []) {
    if (out.length >= FILES_MAX) break;
    if (!bytesOf(own(f, 'data'))) continue;
    out.push({ name: cleanName(textOf(own(f, 'name'), 400), 'файл'), data: own(f, 'data') });
  }
  return out;
}

// A homework answer: {text, photos: [{data, png}], files: [{name, data}]}.
export function answerOf(msg) {
  return { text: textOf(own(msg, 'text'), ANSWER_MAX), photos: photosOf(own(msg, 'photos')), files: filesOf(own(msg, 'files')) };
}

// Names in the student's materials: "Ответ 2025-03-05 2.jpg", "Ответ 2025-03-05 Сочинение.docx".
export const photoName = (today, n, png) => `Ответ ${today} ${n}${png ? '.png' : '.jpg'}`;
export const answerFileName = (today, name) => `Ответ ${today} ${cut(name, 80)}`;

// What an inbox item naming a link is: {skip} when it applies to nothing, else
// {share, s, what: "hw" | "test" | "cabtest" | "chat" | "deck" | "other", h?, test?}.
export function linkItem(db, link, msg) {
  const share = db.shares.find((x) => x.id === link);
  if (!share) return { skip: 'нет такой ссылки' };
  if (share.kind === 'book') return { skip: 'страница записи', share };
  const s = stu(db, share.studentId);
  if (!s) return { skip: 'ученика уже нет', share };
  if (share.kind === 'test') {
    const test = db.tests.find((t) => t.id === share.ref);
    return test ? { share, s, what: 'test', test } : { skip: 'теста уже нет', share };
  }
  const kind = own(msg, 'kind');
  if (share.kind === 'cab' && kind !== undefined && kind !== '') {
    if (kind === 'chat') return { share, s, what: 'chat' };
    if (kind === 'deck') return { share, s, what: 'deck' };
    if (kind === 'test') {
      const test = db.tests.find((t) => t.id === own(msg, 'test'));
      const open = test && isPlainObject(test.cab) && Object.prototype.hasOwnProperty.call(test.cab, s.id);
      return open ? { share, s, what: 'cabtest', test } : { skip: 'тест не открыт в кабинете', share };
    }
    return { share, s, what: 'other' };
  }
  // A homework answer: the link's task, or the one a cabinet names; only ever this student's.
  const id = share.kind === 'hw' ? share.ref : own(msg, 'hw');
  const h = db.homework.find((x) => x.id === id && x.studentId === s.id);
  return h ? { share, s, what: 'hw', h } : { skip: 'задания уже нет', share };
}

// The answer written into the task, once its photos and files are stored (photos: stored paths;
// files: [{name, rel}]). Gives the notification {title, text}.
export function applyHwAnswer(db, { share, s, h }, { text, photos, files }, env) {
  const cab = share.kind === 'cab';
  delete h.aiDraft;
  delete h.aiFail;
  h.answer = { text, photos, files: files.map((f) => ({ name: cut(f.name, NAME_MAX), rel: f.rel })), at: env.today, via: cab ? 'cab' : 'link' };
  if (h.status === 'assigned') h.status = 'submitted';
  const line = cut(hwFirstLine(h), 120);
  logEvent(db, 'hw', `${s.name} сдал(а) задание${cab ? ' в кабинете' : ' по ссылке'}: ${line}`, s.id, env);
  return { title: `${s.name} сдал(а) задание`, text: cab ? `Из кабинета: ${line}` : line };
}

function testDone(db, s, test, result, env) {
  logEvent(db, 'test', `${s.name} прошёл(ла) тест «${test.title}»: ${result.score} из ${result.total}`, s.id, env);
  return { title: `${s.name} прошёл(ла) тест`, text: `«${test.title}»: ${result.score} из ${result.total}` };
}

// A test link's answers: mapped through the order the link showed, graded, appended.
export function applyTestLink(db, { share, s, test }, msg, env) {
  const result = addTestResult(test, s.id, testAnswers(test, msg, share.order), env.today);
  return testDone(db, s, test, result, env);
}

// A test done in the cabinet: its result carries the moment and "cab"; the student's unchecked
// homework for this test is checked with the automatic grade.
export function applyCabinetTest(db, { s, test }, msg, env) {
  const result = addTestResult(test, s.id, testAnswers(test, msg, cabinetOrder(test)), env.today, { at: env.now, via: 'cab' });
  for (const h of db.homework) {
    if (h.studentId !== s.id || h.test !== test.id || h.status === 'checked') continue;
    h.status = 'checked';
    h.grade = autoGrade(result.score, result.total);
    h.checkedAt = env.now;
    h.auto = true;
    h.answer = { text: `Пройдено в кабинете: ${result.score} из ${result.total}`, photos: [], files: [], at: env.today, via: 'cab' };
  }
  return testDone(db, s, test, result, env);
}

// A chat message from the cabinet; an empty one is ignored (null).
export function applyChat(db, { share, s }, msg, env) {
  const text = cut(textOf(own(msg, 'text'), Infinity).trim(), CHAT_MAX);
  if (!text) return null;
  const m = { id: uid(env.now, env.random), sid: s.id, at: env.now, dir: 'in', text, via: 'cab' };
  if (share.role === 'parent') m.who = 'parent';
  db.msgs.push(m);
  logEvent(db, 'msg', `${s.name} написал(а) в кабинете: ${cut(text, 80)}`, s.id, env);
  return { title: `${s.name} пишет`, text: cut(text, 120) };
}

// A flash-card report; gives no notification (the cards panel shows the progress).
export function applyDeck(db, { s }, msg, env) {
  deckInbox(db, s, msg, env);
  return null;
}

// Stores an answer's photos and files with store(fileName, base64) → stored path. One that fails
// is told in `problems` ("Фото ответа: …", "Файл ответа: …") and the answer keeps the rest.
export async function storeAnswer(answer, today, store, errText = (e) => String((e && e.message) || e)) {
  const photos = [];
  const files = [];
  const problems = [];
  for (let i = 0; i < answer.photos.length; i++) {
    const p = answer.photos[i];
    try {
      photos.push(await store(photoName(today, i + 1, p.png), p.data));
    } catch (e) {
      problems.push('Фото ответа: ' + errText(e));
    }
  }
  for (const f of answer.files) {
    try {
      files.push({ name: f.name, rel: await store(answerFileName(today, f.name), f.data) });
    } catch (e) {
      problems.push('Файл ответа: ' + errText(e));
    }
  }
  return { text: answer.text, photos, files, problems };
}
