// Card decks: saving one from its text, the ready decks, to whom a deck is open (with homework to
// learn it), what the cards panel shows, and the cabinet's side: the decks sent to a student and
// the progress reports that come back, which close card homework with an automatic grade.

import { cardsParse, cardsFromTest, keepCardIds } from './cards.js';
import { READY_DECKS } from './ready-decks.js';
import { autoGrade } from './answerkeys.js';
import { logEvent } from '../views/feed.js';
import { stu } from '../document/lookups.js';
import { uid } from '../document/ids.js';
import { isPlainObject, toNum } from '../document/formats.js';
import { cut, asText, isBlank } from '../text/text.js';
import { word } from '../text/words.js';

const DECKS_MAX = 300;
export const NO_CARD = 'Добавьте хотя бы одну карточку: «вопрос — ответ»';
const TOO_MANY_DECKS = `Колод уже ${DECKS_MAX} — удалите ненужные, чтобы добавить новые`;

const own = (o, k) => (isPlainObject(o) && Object.prototype.hasOwnProperty.call(o, k) ? o[k] : undefined);

// Keyed by a student's identifier, whatever text it is ("__proto__" included).
function setKey(o, k, v) {
  Object.defineProperty(o, k, { value: v, enumerable: true, writable: true, configurable: true });
}

export const cardCount = (n) => `${n} ${word(n, 'карточка', 'карточки', 'карточек')}`;

// "Карточек: 12 · строк без «—»: 2 (они не войдут)"
export function cardsCountText({ cards, bad, over }) {
  let s = `Карточек: ${cards.length}`;
  if (bad) s += ` · строк без «—»: ${bad} (они не войдут)`;
  if (over) s += ` · сверх ${cards.length}: ${over} (они не войдут)`;
  return s;
}

// Saves the deck dialog: a new deck (deck null) goes first in the list, titled "Карточки" when
// untitled; a changed one keeps the identifiers of unchanged cards. {deck, isNew} or {error}.
// env = {today, now, random}.
export function saveDeck(db, deck, { title, text }, env) {
  const { cards } = cardsParse(text);
  if (!cards.length) return { error: NO_CARD };
  const name = cut(String(title ?? '').trim(), 160);
  if (deck) {
    deck.title = name || deck.title || 'Карточки';
    deck.cards = keepCardIds(deck.cards, cards, env);
    return { deck, isNew: false };
  }
  if (db.decks.length >= DECKS_MAX) return { error: TOO_MANY_DECKS };
  const made = { id: uid(env.now, env.random), title: name || 'Карточки', cards: keepCardIds([], cards, env), all: false, students: [], created: env.today, progress: {} };
  db.decks.unshift(made);
  return { deck: made, isNew: true };
}

// The ready decks with their card counts; those already added (same source) are marked.
export function readyDeckList(db) {
  const have = new Set(db.decks.map((d) => d.src));
  return READY_DECKS.map((r) => ({ id: r.id, title: r.title, count: cardsParse(r.text).cards.length, has: have.has(`ready:${r.id}`) }));
}

// Adds the chosen ready decks, open to no one yet: {message} or {error}.
export function addReadyDecks(db, ids, env) {
  const have = new Set(db.decks.map((d) => d.src));
  const chosen = READY_DECKS.filter((r) => ids.includes(r.id) && !have.has(`ready:${r.id}`));
  if (!chosen.length) return { error: 'Отметьте карточки' };
  if (db.decks.length + chosen.length > DECKS_MAX) return { error: TOO_MANY_DECKS };
  const made = chosen.map((r) => ({
    id: uid(env.now, env.random), title: r.title, cards: keepCardIds([], cardsParse(r.text).cards, env), all: false, students: [],
    created: env.today, src: `ready:${r.id}`, progress: {},
  }));
  db.decks.unshift(...made);
  const tail = 'Нажмите «Кому», чтобы открыть ученикам';
  return { message: made.length === 1 ? `Карточки добавлены. ${tail}` : `Добавлено колод: ${made.length}. ${tail}` };
}

export const deckHwTitle = (deck) => `Выучить карточки «${deck.title}» и пройти проверку в кабинете (вкладка «Карточки» → «Проверить себя»). Оценка поставится сама.`;

// "Кому": the students it is open to, or every student with a cabinet; with homework, each chosen
// student without an unchecked task for this deck gets one. Returns how many tasks were given.
export function deckAssign(db, deck, { students, all, hw, due }, env) {
  const ids = [...new Set(students)].filter((id) => stu(db, id));
  deck.all = Boolean(all);
  deck.students = ids;
  if (!hw) return 0;
  let given = 0;
  for (const sid of ids) {
    if (db.homework.some((h) => h.studentId === sid && h.deck === deck.id && h.status !== 'checked')) continue;
    db.homework.push({ id: uid(env.now, env.random), studentId: sid, title: deckHwTitle(deck), due, status: 'assigned', grade: '', comment: '', deck: deck.id });
    given++;
  }
  return given;
}

const isOpenTo = (deck, sid) => deck.all === true || (Array.isArray(deck.students) && deck.students.includes(sid));

// "всем с кабинетом", the students' names, or "пока никому".
export function deckAudience(db, deck) {
  if (deck.all) return 'всем с кабинетом';
  const names = deck.students.map((id) => stu(db, id)).filter(Boolean).map((s) => s.name);
  return names.length ? names.join(', ') : 'пока никому';
}

// A badge per student with progress: {sid, text, done (everything known), mistakes}.
export function deckBadges(db, deck) {
  const out = [];
  for (const sid of Object.keys(deck.progress || {})) {
    const s = stu(db, sid);
    const p = deck.progress[sid];
    if (!s || !isPlainObject(p)) continue;
    const known = Number(p.known) || 0;
    const total = Number(p.total) || 0;
    let text = `${s.name}: знает ${known} из ${total}`;
    const t = isPlainObject(p.test) ? p.test : null;
    if (t) text += ` · проверка ${t.score}/${t.total}`;
    out.push({ sid, text, done: total > 0 && known >= total, mistakes: t && Array.isArray(t.wrong) ? t.wrong.map(asText) : [] });
  }
  return out;
}

// Tests that give cards, for "Взять из теста": [{id, title, count}].
export function testSources(db) {
  return db.tests.map((t) => ({ id: t.id, title: t.title, count: cardsFromTest(t).length })).filter((x) => x.count > 0);
}

// ---- the cabinet ----

const PAYLOAD_CARDS = 400;

// The decks open to the student that have cards, in list order.
export function decksFor(db, s) {
  return db.decks.filter((d) => isOpenTo(d, s.id) && d.cards.length);
}

// What the cabinet gets: at most 400 cards across the decks; later decks are cut, and decks left
// without cards are dropped.
export function decksPayload(db, s) {
  let room = PAYLOAD_CARDS;
  const out = [];
  for (const d of decksFor(db, s)) {
    if (room <= 0) break;
    const cards = d.cards.slice(0, room).map((c) => ({ id: c.id, q: c.q, a: c.a }));
    room -= cards.length;
    out.push({ id: d.id, title: d.title, cards });
  }
  return out;
}

const clampInt = (v, lo, hi, def) => {
  const n = Math.round(toNum(v));
  return Number.isFinite(n) ? Math.min(hi, Math.max(lo, n)) : def;
};

// The self-check of a report, held to sane bounds (it comes from a student's device).
function checkOf(t, now) {
  const total = clampInt(own(t, 'total'), 1, 500, 1);
  const score = clampInt(own(t, 'score'), 0, total, 0);
  const given = own(t, 'wrong');
  const wrong = (Array.isArray(given) ? given : []).map(asText).filter((x) => !isBlank(x)).slice(0, 20).map((x) => cut(x, 200));
  return { score, total, at: now, wrong };
}

// Closes the student's unchecked homework for the deck with the automatic grade; returns how many.
export function deckHwCheck(db, s, deck, test, env) {
  let n = 0;
  for (const h of db.homework) {
    if (h.studentId !== s.id || h.deck !== deck.id || h.status === 'checked') continue;
    const grade = autoGrade(test.score, test.total);
    h.status = 'checked';
    h.grade = grade;
    h.checkedAt = env.now;
    h.auto = true;
    h.comment = `Проверка по карточкам: ${test.score} из ${test.total}` + (test.wrong.length ? `. Повторить: ${test.wrong.slice(0, 8).join('; ')}` : ' — без ошибок!');
    h.answer = { text: `Пройдено в кабинете: ${test.score} из ${test.total}`, photos: [], files: [], at: env.today, via: 'cab' };
    logEvent(db, 'hw', `${s.name}: домашнее задание по карточкам «${deck.title}» проверено автоматически — ${test.score} из ${test.total}, оценка ${grade}`, s.id, env);
    n++;
  }
  return n;
}

// A progress report from the student's cabinet: {deck, known, test?}. A deck that is unknown or not
// open to this student is left alone (the report counts as handled either way). A report without a
// self-check keeps the last one, which the diagnosis and the badges read. Gives whether the
// journal changed. env = {today, now, random}.
export function deckInbox(db, s, msg, env) {
  const deck = db.decks.find((d) => d.id === own(msg, 'deck'));
  if (!deck || !isOpenTo(deck, s.id)) return false;
  if (!isPlainObject(deck.progress)) deck.progress = {};
  const prev = own(deck.progress, s.id);
  const total = deck.cards.length;
  const known = clampInt(own(msg, 'known'), 0, total, 0);
  const next = { known, total, at: env.now };
  const sent = own(msg, 'test');
  const test = isPlainObject(sent) ? checkOf(sent, env.now) : null;
  if (test) next.test = test;
  else if (isPlainObject(prev) && isPlainObject(prev.test)) next.test = prev.test;
  setKey(deck.progress, s.id, next);
  if (test) {
    const mistakes = test.wrong.length ? `. Ошибки: ${test.wrong.slice(0, 5).join('; ')}` : '';
    logEvent(db, 'cab', `${s.name}: проверка по карточкам «${deck.title}» — ${test.score} из ${test.total}${mistakes}`, s.id, env);
    deckHwCheck(db, s, deck, test, env);
  } else if (!isPlainObject(prev) || prev.known !== known) {
    logEvent(db, 'cab', `${s.name} повторил(а) карточки «${deck.title}»: знает ${known} из ${total}`, s.id, env);
  }
  return true;
}
