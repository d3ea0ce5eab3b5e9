// Synthetic journals for tests and benchmarks, deterministic from a seed: a tutor's students with
// weekly slots over some years, their lessons, payments, homework, tests, chat and the rest.
// A generated journal is already in migrated form, so migrate leaves it as it is.

import { makeRng } from './rng.js';
import { FIRST, LAST, PARENTS, SUBJECTS, LEVELS, TOPICS, WORDS, EMOJI, METHODS } from './words.js';
import { uid } from '../../web/src/core/document/ids.js';
import { addDays, weekday } from '../../web/src/core/time/dates.js';
import { blank, COLORS, groupColor } from '../../web/src/core/document/schema.js';
import { slotAt } from '../../web/src/core/document/norm-lesson.js';

const DAY = 86400000;

export const SIZES = {
  typical: { students: 30, years: 3, lessons: 5000, groups: 2, payments: 1300, homework: 1500, tests: 25, msgs: 1200, notes: 60, expenses: 150, leads: 20, bank: 40, decks: 3, courses: 1 },
  large: { students: 300, years: 3, lessons: 60000, groups: 20, payments: 20000, homework: 8000, tests: 200, msgs: 5000, notes: 600, expenses: 1500, leads: 200, bank: 400, decks: 20, courses: 5 },
};

export const TODAY = '2025-06-30';

const ms = (date, hhmm = '12:00') => Date.parse(`${date}T${hhmm}:00Z`);

function gen(seed, today) {
  const r = makeRng(seed);
  const g = {
    r,
    today,
    id: (at) => uid(at, r.bytes),
    day: (from, to) => addDays(from, r.int(0, Math.max(0, daysBetween(from, to)))),
    words: (lo, hi) => {
      const n = r.int(lo, hi);
      const out = [];
      for (let i = 0; i < n; i++) out.push(r.pick(WORDS));
      let s = out.join(' ');
      if (r.chance(0.1)) s += ' ' + r.pick(EMOJI);
      return s.charAt(0).toUpperCase() + s.slice(1);
    },
    time: () => `${String(r.int(9, 20)).padStart(2, '0')}:${r.pick(['00', '30'])}`,
  };
  return g;
}

function daysBetween(a, b) {
  return Math.round((Date.parse(b) - Date.parse(a)) / DAY);
}

function makeStudent(g, i, from) {
  const { r } = g;
  const start = r.chance(0.3) ? from : g.day(from, addDays(g.today, -30));
  const archived = r.chance(0.2);
  const end = archived ? g.day(addDays(start, 20), g.today) : addDays(g.today, 14);
  const subject = r.pick(SUBJECTS);
  const rate = r.int(10, 35) * 100;
  const first = r.pick(FIRST);
  const created = ms(start, '08:00') - r.int(1, 5) * DAY;
  const s = {
    id: g.id(created),
    name: `${first} ${r.pick(LAST)}${/[ая]$/.test(first) ? 'а' : ''}`,
    subject,
    level: r.pick(LEVELS),
    rate,
    start: r.chance(0.1) ? r.int(-2, 4) : 0,
    phone: `+7 9${r.int(10, 99)} ${r.int(100, 999)}-${r.int(10, 99)}-${r.int(10, 99)}`,
    parent: r.chance(0.85) ? `${r.pick(PARENTS)} ${r.pick(LAST)}` : '',
    notes: r.chance(0.3) ? g.words(4, 20) : '',
    link: r.chance(0.4) ? `https://telemost.yandex.ru/j/${r.int(1e6, 9e6)}` : '',
    board: '',
    color: COLORS[i % COLORS.length],
    archived,
    billing: r.chance(0.1) ? 'hour' : 'lesson',
    tz: r.chance(0.1) ? r.pick(['Asia/Yekaterinburg', 'Asia/Novosibirsk', 'Europe/Kaliningrad']) : '',
    payer: r.chance(0.05) ? 'org' : 'person',
    tg: r.chance(0.4) ? { ref: `r${r.int(1e6, 9e6)}x${i}` } : null,
    weak: null,
    materials: [],
  };
  if (r.chance(0.3)) {
    s.rates = [{ from: g.day(start, g.today), rate, prev: rate - 200 }];
  }
  const nMat = r.int(0, 3);
  for (let k = 0; k < nMat; k++) {
    s.materials.push(r.chance(0.5)
      ? { id: g.id(created + k), kind: 'link', title: `Ссылка ${k + 1}`, url: `https://example.org/m/${i}/${k}`, added: start }
      : { id: g.id(created + k), kind: 'file', title: `Учебник ${k + 1}.pdf`, rel: `Материалы/${s.name}/Учебник ${k + 1}.pdf`, size: r.int(1e4, 5e6), added: start });
  }
  const slots = [];
  const n = r.int(2, 3);
  for (let k = 0; k < n; k++) slots.push({ wd: r.int(1, 6), time: g.time(), dur: s.billing === 'hour' ? r.pick([45, 60, 90]) : 60 });
  return { s, start, end, slots };
}

// Every date in [start, end] falling on weekday wd.
function weekly(start, end, wd) {
  const out = [];
  let d = addDays(start, (wd - weekday(start) + 7) % 7);
  while (d <= end) {
    out.push(d);
    d = addDays(d, 7);
  }
  return out;
}

function makeLesson(g, studentId, date, slot, gid) {
  const { r } = g;
  const l = { id: g.id(ms(date) - r.int(1, 20) * DAY), studentId, date, time: slot.time, dur: slot.dur, status: 'planned', noshow: false, note: '' };
  if (gid) {
    l.gid = gid;
    l.slot = slotAt(date, slot.time);
  }
  if (date < g.today) {
    const x = r.float();
    if (x < 0.86) {
      l.status = 'done';
      l.note = r.pick(TOPICS);
      if (r.chance(0.4)) l.grade = String(r.int(3, 5));
      if (r.chance(0.15)) l.remark = g.words(4, 15);
      if (r.chance(0.03)) l.plan = g.words(20, 50);
      if (r.chance(0.03)) l.charge = r.pick([0, 0.5, 2]);
    } else if (x < 0.97) {
      l.status = 'missed';
      l.noshow = r.chance(0.3);
    }
  }
  return l;
}

function makeLessons(g, size, people, groups) {
  const plan = [];
  for (const p of people) for (const slot of p.slots) for (const d of weekly(p.start, p.end, slot.wd)) plan.push([p.s.id, d, slot, null]);
  for (const gr of groups) {
    for (const d of weekly(gr.start, addDays(g.today, 14), gr.slot.wd)) {
      for (const m of gr.g.members) plan.push([m, d, gr.slot, gr.g.id]);
    }
  }
  const keep = Math.min(1, size.lessons / plan.length);
  const out = [];
  for (const [sid, d, slot, gid] of plan) if (g.r.chance(keep)) out.push(makeLesson(g, sid, d, slot, gid));
  out.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : a.time < b.time ? -1 : a.time > b.time ? 1 : 0));
  return out;
}

function makeGroups(g, size, people) {
  const { r } = g;
  const out = [];
  for (let i = 0; i < size.groups && people.length >= 3; i++) {
    const n = r.int(3, 4);
    const members = [];
    while (members.length < n) {
      const p = r.pick(people);
      if (!members.includes(p.s.id)) members.push(p.s.id);
    }
    const start = g.day(addDays(g.today, -300), addDays(g.today, -60));
    const grp = {
      id: g.id(ms(start) - DAY),
      name: `Группа ${r.pick(SUBJECTS).toLowerCase()} ${i + 1}`,
      subject: r.pick(SUBJECTS),
      rate: r.int(6, 12) * 100,
      members,
      link: '',
      board: '',
      color: groupColor(i),
      archived: false,
    };
    out.push({ g: grp, start, slot: { wd: r.int(1, 6), time: g.time(), dur: 90 } });
  }
  return out;
}

function makePayments(g, size, people, lessons) {
  const { r } = g;
  const per = new Map();
  for (const l of lessons) per.set(l.studentId, (per.get(l.studentId) || 0) + 1);
  const out = [];
  for (const p of people) {
    const n = Math.round((size.payments * (per.get(p.s.id) || 0)) / lessons.length);
    const last = p.end < g.today ? p.end : g.today;
    for (let k = 0; k < n; k++) {
      const date = g.day(p.start, last);
      const lessonsPaid = r.pick([1, 4, 4, 8, 8, 12]);
      const pay = {
        id: g.id(ms(date, g.time())),
        studentId: p.s.id,
        date,
        lessons: lessonsPaid,
        amount: lessonsPaid * p.s.rate,
        method: r.pick(METHODS),
        note: r.chance(0.1) ? g.words(2, 6) : '',
      };
      if (lessonsPaid >= 8 && r.chance(0.3)) pay.exp = addDays(date, 60);
      out.push(pay);
    }
  }
  out.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  return out;
}

function makeHomework(g, size, lessons) {
  const { r } = g;
  const done = lessons.filter((l) => l.status === 'done');
  const keep = Math.min(1, size.homework / Math.max(1, done.length));
  const out = [];
  for (const l of done) {
    if (!r.chance(keep)) continue;
    const due = addDays(l.date, r.int(2, 7));
    const old = due < addDays(g.today, -3);
    const status = old ? (r.chance(0.9) ? 'checked' : 'assigned') : r.pick(['assigned', 'submitted', 'checked']);
    const h = {
      id: g.id(ms(l.date, l.time) + 3600000),
      studentId: l.studentId,
      title: `${l.note}: ${g.words(2, 10)}`,
      due,
      status,
      checkedAt: status === 'checked' ? ms(due, '21:00') : 0,
      grade: status === 'checked' && r.chance(0.8) ? String(r.int(2, 5)) : '',
      comment: status === 'checked' && r.chance(0.5) ? g.words(3, 12) : '',
      mistakes: [],
      files: [],
      answer: null,
      lesson: l.id,
    };
    if (r.chance(0.15)) h.files.push({ id: g.id(ms(l.date)), name: 'Задание.pdf', mime: 'application/pdf', size: r.int(1e4, 1e6), rel: `Материалы/Задания/${h.id}.pdf`, key: '' });
    if (status !== 'assigned' && r.chance(0.3)) {
      h.answer = { text: g.words(5, 40), photos: [], files: [], at: due, via: r.pick(['tg', 'link']) };
    }
    if (r.chance(0.1)) h.key = `1) ${r.int(1, 99)}; 2) ${r.pick(['а', 'б', 'в'])}; 3) ${r.int(1, 9)}`;
    out.push(h);
  }
  return out;
}

function makeQuestion(g, k) {
  const { r } = g;
  const kind = k % 3;
  if (kind === 0) return { q: `${g.words(3, 10)}?`, options: ['вариант а', 'вариант б', 'вариант в', 'вариант г'], correct: r.int(0, 3) };
  if (kind === 1) return { type: 'text', q: `${g.words(3, 10)} ___`, answers: [String(r.int(1, 99))] };
  return { type: 'match', q: 'Установите соответствие', pairs: [['один', 'one'], ['два', 'two'], ['три', 'three']] };
}

function makeTests(g, size, people) {
  const { r } = g;
  const out = [];
  for (let i = 0; i < size.tests; i++) {
    const date = g.day(addDays(g.today, -700), g.today);
    const questions = [];
    const nq = r.int(3, 10);
    for (let k = 0; k < nq; k++) questions.push(makeQuestion(g, k));
    const results = [];
    const nr = r.int(0, 10);
    for (let k = 0; k < nr; k++) {
      const score = r.int(0, nq);
      results.push({ studentId: r.pick(people).s.id, score, total: nq, date: g.day(date, g.today), wrong: score < nq ? [questions[0].q] : [] });
    }
    out.push({ id: g.id(ms(date)), title: `${r.pick(TOPICS)}: проверочная ${i + 1}`, topic: r.pick(TOPICS), questions, results });
  }
  return out;
}

function makeMsgs(g, size, people) {
  const { r } = g;
  const out = [];
  for (let i = 0; i < size.msgs; i++) {
    const at = ms(g.day(addDays(g.today, -365), g.today), g.time()) + r.int(0, 1799) * 1000;
    const dir = r.chance(0.5) ? 'in' : 'out';
    out.push({ id: g.id(at), sid: r.pick(people).s.id, at, dir, text: g.words(2, 30), via: r.pick(['tg', 'tg', 'cab', 'max']), read: dir === 'out' || r.chance(0.95) });
  }
  out.sort((a, b) => a.at - b.at);
  return out;
}

function makeFeed(g, people) {
  const { r } = g;
  const out = [];
  const now = ms(g.today, '18:00');
  for (let i = 0; i < 100; i++) {
    const at = now - i * 3 * 3600000 - r.int(0, 3599) * 1000;
    const kind = r.pick(['lesson', 'pay', 'hw', 'test', 'msg', 'cab']);
    out.push({ id: g.id(at), at, kind, text: `${r.pick(people).s.name}: ${g.words(2, 8)}`, sid: r.pick(people).s.id });
  }
  return out;
}

function makeOthers(g, size, people, d) {
  const { r } = g;
  const from = addDays(g.today, -365);
  for (let i = 0; i < size.notes; i++) {
    const at = ms(g.day(from, g.today));
    d.notes.push({ id: g.id(at), studentId: r.pick(people).s.id, text: g.words(3, 30), at });
  }
  for (let i = 0; i < size.expenses; i++) {
    const date = g.day(from, g.today);
    d.expenses.push({ id: g.id(ms(date)), date, amount: r.int(1, 200) * 50, cat: r.pick(['rent', 'books', 'soft', 'ads', 'other']), note: r.chance(0.5) ? g.words(1, 5) : '' });
  }
  for (let i = 0; i < size.leads; i++) {
    const at = ms(g.day(from, g.today));
    d.leads.push({ id: g.id(at), at, name: r.pick(FIRST), contact: `+7 9${r.int(10, 99)} ${r.int(100, 999)}-${r.int(10, 99)}-${r.int(10, 99)}`, goal: r.pick(LEVELS), comment: '', slotText: '', status: r.pick(['new', 'wait', 'done', 'no']), src: 'book', pref: '', trial: '', outcome: '' });
  }
  for (let i = 0; i < size.bank; i++) {
    d.bank.push({ id: g.id(ms(g.day(from, g.today))), exam: r.pick(['ЕГЭ', 'ОГЭ']), subject: 'Математика', num: r.int(1, 19), topic: r.pick(TOPICS), q: `${g.words(5, 20)}?`, a: [String(r.int(1, 99))], sol: '' });
  }
  for (let i = 0; i < size.decks; i++) {
    const created = g.day(from, g.today);
    const cards = [];
    for (let k = 0; k < 20; k++) cards.push({ id: g.id(ms(created) + k), q: r.pick(WORDS), a: r.pick(WORDS) });
    d.decks.push({ id: g.id(ms(created)), title: `Слова ${i + 1}`, cards, all: false, students: [r.pick(people).s.id], created, src: '', progress: {} });
  }
  for (let i = 0; i < size.courses; i++) {
    const created = g.day(from, g.today);
    const lessons = [];
    for (let k = 0; k < 5; k++) lessons.push({ id: g.id(ms(created) + k), title: `Урок ${k + 1}`, text: g.words(20, 60), video: '', files: [], task: g.words(3, 10) });
    const sid = r.pick(people).s.id;
    d.courses.push({
      id: g.id(ms(created)), title: `Курс ${i + 1}`, desc: g.words(5, 20), seq: true, created, students: [sid],
      progress: { [sid]: { [lessons[0].id]: { at: ms(g.today), score: 3, total: 4 } } },
      modules: [{ id: g.id(ms(created) + 99), title: 'Модуль 1', lessons }],
    });
  }
  d.library.push({ id: g.id(ms(from)), title: 'Словарь', url: 'https://example.org/dict', topic: '', files: [], all: true, students: [], added: from });
  d.templates.push({ id: g.id(ms(from)), name: 'Обычный урок', topic: '', remark: 'Занимались хорошо.', hw: '' });
}

function makeTeacher(d) {
  Object.assign(d.teacher, {
    name: 'Анна Сергеевна Петрова',
    phone: '+7 912 000-00-00',
    inn: '123456789012',
    pay: { name: 'Петрова Анна Сергеевна', acc: '40817810000000000001', bank: 'Банк', bic: '044525000', corr: '30101810400000000225', inn: '123456789012' },
    goals: { income: 150000, lessons: 80 },
    breaks: [{ name: 'Осенние каникулы', from: '2024-10-26', to: '2024-11-04' }],
  });
}

// size: "typical", "large" or an object like SIZES.typical. today anchors the dates.
export function synthJournal(size, seed, today = TODAY) {
  const sz = typeof size === 'string' ? SIZES[size] : size;
  if (!sz) throw new Error(`unknown size ${size}`);
  const g = gen(seed, today);
  const from = addDays(today, -Math.round(365.25 * sz.years));
  const d = blank();
  makeTeacher(d);
  const people = [];
  for (let i = 0; i < sz.students; i++) people.push(makeStudent(g, i, from));
  const groups = makeGroups(g, sz, people);
  d.students = people.map((p) => p.s);
  d.groups = groups.map((x) => x.g);
  d.lessons = makeLessons(g, sz, people, groups);
  d.payments = makePayments(g, sz, people, d.lessons);
  d.homework = makeHomework(g, sz, d.lessons);
  d.tests = makeTests(g, sz, people);
  d.msgs = makeMsgs(g, sz, people);
  d.feed = makeFeed(g, people);
  makeOthers(g, sz, people, d);
  d.lastBackup = addDays(today, -3);
  return d;
}
