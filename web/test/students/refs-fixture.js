// A small journal in which Аня (ANN) is named in every place a student can be named, beside Борис
// (BOB), who shares some of them, and Вера (VERA), who is only there.
import { blank } from '../../src/core/document/schema.js';

export const ANN = 'annQx7zz';
export const BOB = 'bobQx7zz';
export const VERA = 'veraQx7z';

const student = (id, name, extra) => ({ id, name, subject: '', rate: 1000, start: 0, billing: 'lesson', archived: false, materials: [], ...extra });

export function everyRef() {
  const db = blank();
  db.students = [
    student(ANN, 'Аня Петрова', {
      subject: 'Физика', rate: 2000, start: 1, phone: '+7 900 000-00-01', notes: 'любит задачи', tg: { ref: 'anntgref1' }, ptg: { ref: 'annparent1' },
      fam: 'ffam1', materials: [{ id: 'm1', kind: 'link', title: 'Учебник', url: 'https://a.example' }], mocks: [{ id: 'mk1', date: '2025-02-01', name: 'Пробник', score: 70, max: 100 }],
      ctrls: [{ id: 'c1', date: '2025-02-10', what: 'Контрольная', by: 'me' }], wb: { id: 'boardann0001', key: 'k'.repeat(43) },
      weak: { date: '2025-02-01', items: [{ topic: 'Дроби' }] }, survey: { at: 1, by: 'parent', answers: [] }, agreed: { ver: 1, name: 'Мама', at: 1 },
      plan: [{ id: 'p1', t: 'Кинематика', done: '' }, { id: 'p2', t: 'Общая тема', done: '' }],
      tariffs: [{ id: 'tf1', name: 'Пробный', price: 500 }], subjects: [{ id: 'sx1', name: 'Химия', price: 2200, dur: 90 }],
    }),
    student(BOB, 'Борис Ким', { subject: 'Математика', rate: 1000, start: 2, refBy: ANN, plan: [{ id: 'p3', t: 'Общая тема', done: '' }], tariffs: [{ id: 'tf2', name: 'пробный', price: 400 }] }),
    student(VERA, 'Вера Смирнова', { fam: 'ffam1', refBy: ANN }),
  ];
  db.groups = [{ id: 'g1', name: 'Группа', subject: '', rate: 900, members: [ANN, BOB, VERA], link: '', board: '', color: '#5B6CC2', archived: false }];
  const lesson = (id, sid, extra) => ({ id, studentId: sid, date: '2025-03-03', time: '16:00', dur: 60, status: 'planned', noshow: false, note: '', ...extra });
  db.lessons = [
    lesson('l1', ANN, { status: 'done', date: '2025-03-01' }),
    lesson('l2', ANN, { status: 'done', date: '2025-03-02', charge: 0.5 }),
    lesson('l3', ANN, { subj: 'sx1', charge: 1.1 }),
    lesson('l4', ANN, { tariff: 'tf1', charge: 0.25, date: '2025-03-04' }),
    lesson('gA', ANN, { gid: 'g1', date: '2025-03-05', status: 'done', note: 'Тема А', grade: '5', charge: 0.45 }),
    lesson('gB', BOB, { gid: 'g1', date: '2025-03-05', status: 'missed', note: 'Тема Б', remark: 'болел', charge: 0.9 }),
    lesson('gV', VERA, { gid: 'g1', date: '2025-03-05', status: 'done' }),
    lesson('b1', BOB, { status: 'done', date: '2025-03-01' }),
  ];
  db.payments = [
    { id: 'pa', studentId: ANN, date: '2025-03-01', lessons: 3, amount: 6000, method: 'СБП', note: '' },
    { id: 'pb', studentId: BOB, date: '2025-03-01', lessons: 4, amount: 4000, method: 'СБП', note: '' },
  ];
  db.homework = [{ id: 'h1', studentId: ANN, title: 'Задачи', due: '2025-03-06', status: 'assigned', lesson: 'gA' }];
  db.notes = [{ id: 'n1', studentId: ANN, text: 'Молодец', at: 1 }];
  db.msgs = [{ id: 'ms1', sid: ANN, at: 1, dir: 'in', text: 'Здравствуйте', via: 'cab' }, { id: 'ms2', sid: BOB, at: 2, dir: 'out', text: 'Привет', via: 'cab' }];
  db.feed = [{ id: 'f1', at: 1, kind: 'lesson', text: 'Урок', sid: ANN }, { id: 'f2', at: 2, kind: 'pay', text: 'Оплата', sid: VERA }];
  db.reviews = [{ id: 'r1', studentId: ANN, lessonId: 'gA', date: '2025-03-05', stars: 5, text: '' }];
  db.shares = [
    { id: 'cabAnn001', kind: 'cab', ref: '', studentId: ANN, key: 'k', created: '2025-03-01', order: [] },
    { id: 'cabAnnPar1', kind: 'cab', ref: '', studentId: ANN, role: 'parent', key: 'k', created: '2025-03-01', order: [] },
    { id: 'hwAnn0001', kind: 'hw', ref: 'h1', studentId: ANN, key: 'k', created: '2025-03-01', order: [] },
    { id: 'cabBob001', kind: 'cab', ref: '', studentId: BOB, key: 'k', created: '2025-03-01', order: [] },
  ];
  db.hwrules = [{ id: 'hr1', sid: ANN, wd: 1, title: 'Повторить', due: 3, since: '2025-01-01' }];
  db.lreqs = [{ id: 'lr1', sid: ANN, start: 1, text: 'Доп. урок', dur: 60, status: 'new' }];
  db.leads = [
    { id: 'ld1', at: 1, name: 'Аня', contact: '1', status: 'done', sid: ANN, trial: 'l1' },
    { id: 'ld2', at: 2, name: 'Друг', contact: '2', status: 'new', rsid: ANN, src: 'friend' },
  ];
  db.tests = [{
    id: 't1', title: 'Тест', questions: [],
    results: [{ studentId: ANN, score: 3, total: 5, date: '2025-03-01' }, { studentId: VERA, score: 4, total: 5, date: '2025-03-01' }],
    cab: { [ANN]: 500, [BOB]: 100 },
  }];
  db.courses = [{
    id: 'co1', title: 'Курс', students: [ANN, BOB], modules: [],
    progress: { [ANN]: { cl1: { at: 5, score: 1, total: 1 }, cl2: { at: 6, score: 1, total: 2 } }, [BOB]: { cl2: { at: 1, score: 2, total: 2 } } },
  }];
  db.library = [{ id: 'lb1', title: 'Материал', url: 'https://l.example', students: [ANN], all: false }];
  db.decks = [
    { id: 'd1', title: 'Карточки', cards: [], students: [ANN, VERA], progress: { [ANN]: { known: 3, total: 5, at: 9 }, [BOB]: { known: 1, total: 5, at: 2 } } },
    { id: 'd2', title: 'Словарик: Аня', cards: [{ id: 'cd1', q: 'cat', a: 'кошка' }], students: [ANN], vocab: ANN, progress: {} },
  ];
  db.polls = [{ id: 'po1', gid: 'g1', slots: [], votes: { [ANN]: [1], [BOB]: [2] }, status: 'open' }];
  return db;
}
