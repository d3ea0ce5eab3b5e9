import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  saveDeck, readyDeckList, addReadyDecks, deckAssign, deckAudience, deckBadges, cardCount, cardsCountText, testSources,
  decksFor, decksPayload, deckInbox, deckHwTitle, NO_CARD,
} from '../../src/core/teaching/decks.js';
import { READY_DECKS } from '../../src/core/teaching/ready-decks.js';
import { cardsParse } from '../../src/core/teaching/cards.js';
import { blank } from '../../src/core/document/schema.js';
import { migrate } from '../../src/core/document/migrate.js';

const env = { today: '2025-03-05', now: Date.UTC(2025, 2, 5, 9), random: (n) => crypto.getRandomValues(new Uint8Array(n)) };

function journal() {
  const db = blank();
  db.students = [{ id: 'ann', name: 'Аня Петрова' }, { id: 'bob', name: 'Боря Котов' }];
  return db;
}
const cards = (n, p = 'c') => Array.from({ length: n }, (_, i) => ({ id: `${p}${i}`, q: `q${i}`, a: `a${i}` }));
const deck = (id, n, extra = {}) => ({ id, title: `Колода ${id}`, cards: cards(n, id), all: false, students: ['ann'], created: '2025-03-01', progress: {}, ...extra });

test('the ready decks: titles, subjects and counts as offered', () => {
  assert.deepEqual(READY_DECKS.map((r) => [r.id, r.title, r.subject, cardsParse(r.text).cards.length, cardsParse(r.text).bad]), [
    ['en-irr', 'Английский: неправильные глаголы', 'Английский', 36, 0],
    ['math-alg', 'Алгебра: формулы', 'Математика', 18, 0],
    ['math-trig', 'Тригонометрия: значения и формулы', 'Математика', 17, 0],
    ['geom', 'Геометрия: площади и теоремы', 'Математика', 12, 0],
    ['phys', 'Физика: формулы ОГЭ и ЕГЭ', 'Физика', 23, 0],
    ['rus-terms', 'Русский язык: части речи и термины', 'Русский язык', 18, 0],
    ['hist-dates', 'История России: главные даты', 'История', 19, 0],
  ]);
  const verbs = cardsParse(READY_DECKS[0].text).cards;
  assert.equal(verbs[0].q, 'be');
  assert.equal(verbs[0].a, 'was | were, been');
  assert.equal(verbs[35].q, 'write');

  const db = journal();
  assert.deepEqual(addReadyDecks(db, [], env), { error: 'Отметьте карточки' });
  assert.deepEqual(addReadyDecks(db, ['geom'], env), { message: 'Карточки добавлены. Нажмите «Кому», чтобы открыть ученикам' });
  assert.deepEqual(readyDeckList(db).filter((r) => r.has).map((r) => r.id), ['geom']);
  assert.deepEqual(addReadyDecks(db, ['geom', 'phys', 'en-irr'], env), { message: 'Добавлено колод: 2. Нажмите «Кому», чтобы открыть ученикам' });
  assert.deepEqual(db.decks.map((d) => [d.src, d.title, d.cards.length, d.all, d.students.length]), [
    ['ready:en-irr', 'Английский: неправильные глаголы', 36, false, 0], ['ready:phys', 'Физика: формулы ОГЭ и ЕГЭ', 23, false, 0],
    ['ready:geom', 'Геометрия: площади и теоремы', 12, false, 0],
  ]);
  assert.deepEqual(migrate(db, env).decks, db.decks, 'kept as made by migration');
});

test('saving a deck: none without cards, a new one titled and first, an edit keeping unchanged cards', () => {
  const db = journal();
  db.decks = [deck('old', 2)];
  assert.deepEqual(saveDeck(db, null, { title: 'x', text: 'нет разделителя\n\n' }, env), { error: NO_CARD });
  const made = saveDeck(db, null, { title: '  ', text: 'E = mc²\nF — ma' }, env);
  assert.equal(made.isNew, true);
  assert.equal(db.decks[0], made.deck);
  assert.deepEqual({ ...made.deck, id: 'x', cards: made.deck.cards.map((c) => [c.q, c.a]) },
    { id: 'x', title: 'Карточки', cards: [['E', 'mc²'], ['F', 'ma']], all: false, students: [], created: '2025-03-05', progress: {} });
  const d = db.decks[1];
  d.progress = { ann: { known: 2, total: 2, at: 1 } };
  const edited = saveDeck(db, d, { title: 'Новое имя', text: 'q0 — a0\nq1 — другое\nq2 — a2' }, env);
  assert.equal(edited.isNew, false);
  assert.equal(d.title, 'Новое имя');
  assert.equal(d.cards[0].id, 'old0');
  assert.notEqual(d.cards[1].id, 'old1');
  assert.deepEqual(d.progress, { ann: { known: 2, total: 2, at: 1 } });
  assert.equal(db.decks.length, 2);
  assert.equal(cardsCountText(cardsParse('a — 1\nb\nc')), 'Карточек: 1 · строк без «—»: 2 (они не войдут)');
  assert.equal(cardsCountText(cardsParse(Array.from({ length: 503 }, (_, i) => `${i} — x`).join('\n'))), 'Карточек: 500 · сверх 500: 3 (они не войдут)');
  assert.deepEqual([1, 3, 5, 21, 12].map(cardCount), ['1 карточка', '3 карточки', '5 карточек', '21 карточка', '12 карточек']);
});

test('"Кому": the students, every cabinet, and homework once per open task', () => {
  const db = journal();
  const d = deck('d', 3, { students: [] });
  db.decks = [d];
  assert.equal(deckAudience(db, d), 'пока никому');
  assert.equal(deckAssign(db, d, { students: ['ann', 'bob', 'ann', 'gone'], all: false, hw: true, due: '2025-03-12' }, env), 2);
  assert.deepEqual(d.students, ['ann', 'bob']);
  assert.equal(deckAudience(db, d), 'Аня Петрова, Боря Котов');
  const hw = db.homework.find((h) => h.studentId === 'ann');
  assert.deepEqual({ ...hw, id: 'x' }, { id: 'x', studentId: 'ann', title: deckHwTitle(d), due: '2025-03-12', status: 'assigned', grade: '', comment: '', deck: 'd' });
  assert.equal(hw.title, 'Выучить карточки «Колода d» и пройти проверку в кабинете (вкладка «Карточки» → «Проверить себя»). Оценка поставится сама.');
  // an open task is not given twice; a checked one does not count
  db.homework.find((h) => h.studentId === 'bob').status = 'checked';
  assert.equal(deckAssign(db, d, { students: ['ann', 'bob'], all: true, hw: true, due: '2025-03-12' }, env), 1);
  assert.equal(db.homework.length, 3);
  assert.equal(deckAudience(db, d), 'всем с кабинетом');
  assert.equal(deckAssign(db, d, { students: [], all: false, hw: false }, env), 0);
  assert.equal(deckAudience(db, d), 'пока никому');
});

test('the cabinet gets at most 400 cards: 300, 150 and 10 send 300, 100 and nothing', () => {
  const db = journal();
  db.decks = [deck('a', 300), deck('closed', 5, { students: ['bob'] }), deck('empty', 0), deck('b', 150, { students: [], all: true }), deck('c', 10)];
  assert.deepEqual(decksFor(db, { id: 'ann' }).map((d) => d.id), ['a', 'b', 'c']);
  const p = decksPayload(db, { id: 'ann' });
  assert.deepEqual(p.map((d) => [d.id, d.cards.length]), [['a', 300], ['b', 100]]);
  assert.deepEqual(p[1].cards[0], { id: 'b0', q: 'q0', a: 'a0' });
  assert.deepEqual(Object.keys(p[0]), ['id', 'title', 'cards']);
  assert.deepEqual(decksPayload(db, { id: 'bob' }).map((d) => [d.id, d.cards.length]), [['closed', 5], ['b', 150]]);
});

test('deckInbox holds the reports of a student\'s device to bounds', () => {
  const db = journal();
  const ann = db.students[0];
  db.decks = [deck('d', 10), deck('bobs', 4, { students: ['bob'] })];
  const d = db.decks[0];
  // unknown decks, decks not open to the student, and garbage are handled without a change
  for (const msg of [{ deck: 'nope', known: 3 }, { deck: 'bobs', known: 3 }, null, 'd', { deck: ['d'] }]) assert.equal(deckInbox(db, ann, msg, env), false);
  assert.deepEqual(db.decks[1].progress, {});

  const cases = [
    [{ deck: 'd', known: 99 }, { known: 10, total: 10, at: env.now }],
    [{ deck: 'd', known: -4 }, { known: 0, total: 10, at: env.now }],
    [{ deck: 'd', known: 'abc' }, { known: 0, total: 10, at: env.now }],
    [{ deck: 'd', known: '6.4' }, { known: 6, total: 10, at: env.now }],
  ];
  for (const [msg, want] of cases) {
    assert.equal(deckInbox(db, ann, msg, env), true);
    assert.deepEqual(d.progress.ann, want, JSON.stringify(msg));
  }
  assert.equal(db.feed[0].text, 'Аня Петрова повторил(а) карточки «Колода d»: знает 6 из 10');
  const feedBefore = db.feed.length;
  deckInbox(db, ann, { deck: 'd', known: 6 }, env);
  assert.equal(db.feed.length, feedBefore, 'nothing new learnt, nothing in the feed');

  const long = '<b>' + 'ж'.repeat(300);
  const checks = [
    [{ total: 0, score: 5 }, { score: 1, total: 1, wrong: [] }],
    [{ total: 9000, score: -3 }, { score: 0, total: 500, wrong: [] }],
    [{ total: '10', score: 12, wrong: [long, 7, null, {}, ' ', ...Array.from({ length: 30 }, (_, i) => `w${i}`)] },
      { score: 10, total: 10, wrong: [long.slice(0, 200), '7', ...Array.from({ length: 18 }, (_, i) => `w${i}`)] }],
    [{ total: 'много', score: 'все', wrong: 'не список' }, { score: 0, total: 1, wrong: [] }],
  ];
  for (const [t, want] of checks) {
    deckInbox(db, ann, { deck: 'd', known: 3, test: t }, env);
    assert.deepEqual(d.progress.ann.test, { ...want, at: env.now }, JSON.stringify(t).slice(0, 80));
  }
  // a report without a self-check keeps the last one
  deckInbox(db, ann, { deck: 'd', known: 4 }, env);
  assert.deepEqual(d.progress.ann, { known: 4, total: 10, at: env.now, test: { score: 0, total: 1, at: env.now, wrong: [] } });
  deckInbox(db, ann, { deck: 'd', known: 5, test: { total: 10, score: 8, wrong: ['a', 'b', 'c', 'd', 'e', 'f'] } }, env);
  assert.equal(db.feed.find((e) => e.kind === 'cab').text, 'Аня Петрова: проверка по карточкам «Колода d» — 8 из 10. Ошибки: a; b; c; d; e');
  assert.deepEqual(deckBadges(db, d), [{ sid: 'ann', text: 'Аня Петрова: знает 5 из 10 · проверка 8/10', done: false, mistakes: ['a', 'b', 'c', 'd', 'e', 'f'] }]);
  // a student's identifier is a key of the progress whatever text it is
  const odd = { id: '__proto__', name: 'Странный' };
  d.all = true;
  deckInbox(db, odd, { deck: 'd', known: 2 }, env);
  assert.ok(Object.prototype.hasOwnProperty.call(d.progress, '__proto__'));
  assert.equal(Object.getPrototypeOf(d.progress), Object.prototype);
});

test('a self-check of 9 out of 10 closes the open card homework with "5"', () => {
  const db = journal();
  const ann = db.students[0];
  db.decks = [deck('d', 10)];
  db.homework = [
    { id: 'h1', studentId: 'ann', title: 'Выучить', due: '2025-03-10', status: 'assigned', grade: '', comment: '', deck: 'd' },
    { id: 'h2', studentId: 'ann', title: 'Старое', due: '2025-02-10', status: 'checked', grade: '3', comment: 'было', deck: 'd', checkedAt: 5 },
    { id: 'h3', studentId: 'bob', title: 'Чужое', due: '2025-03-10', status: 'assigned', grade: '', comment: '', deck: 'd' },
    { id: 'h4', studentId: 'ann', title: 'Другое', due: '2025-03-10', status: 'submitted', grade: '', comment: '' },
  ];
  deckInbox(db, ann, { deck: 'd', known: 10, test: { score: 9, total: 10, wrong: ['q3'] } }, env);
  assert.deepEqual(db.homework[0], {
    id: 'h1', studentId: 'ann', title: 'Выучить', due: '2025-03-10', status: 'checked', grade: '5', comment: 'Проверка по карточкам: 9 из 10. Повторить: q3',
    deck: 'd', checkedAt: env.now, auto: true, answer: { text: 'Пройдено в кабинете: 9 из 10', photos: [], files: [], at: '2025-03-05', via: 'cab' },
  });
  assert.equal(db.homework[1].grade, '3');
  assert.equal(db.homework[2].status, 'assigned');
  assert.equal(db.homework[3].status, 'submitted');
  assert.equal(db.feed[0].text, 'Аня Петрова: домашнее задание по карточкам «Колода d» проверено автоматически — 9 из 10, оценка 5');
  // the answer came from the cabinet and stays so after migration
  assert.equal(migrate(db, env).homework[0].answer.via, 'cab');

  const grades = [[10, 10, '5', ' — без ошибок!'], [7, 10, '4', '. Повторить: m'], [5, 10, '3', '. Повторить: m'], [4, 10, '2', '. Повторить: m']];
  for (const [score, total, grade, tail] of grades) {
    db.homework.push({ id: `g${score}`, studentId: 'ann', title: 'Т', due: '2025-03-10', status: 'assigned', grade: '', comment: '', deck: 'd' });
    deckInbox(db, ann, { deck: 'd', known: 1, test: { score, total, wrong: score === total ? [] : ['m'] } }, env);
    const h = db.homework.find((x) => x.id === `g${score}`);
    assert.equal(h.grade, grade, `${score} of ${total}`);
    assert.equal(h.comment, `Проверка по карточкам: ${score} из ${total}${tail}`);
  }
  assert.deepEqual(testSources({ tests: [{ id: 't', title: 'T', questions: [{ q: 'Q', options: ['a', 'b'], correct: 0 }] }, { id: 'e', title: 'E', questions: [] }] }),
    [{ id: 't', title: 'T', count: 1 }]);
});
