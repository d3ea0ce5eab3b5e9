// The example journal a first start opens: five students, four weeks of a weekly plan around
// today, payments, homework in every state, tests, a course, a library link and a chat.

import { blank, COLORS } from './schema.js';
import { uid } from './ids.js';
import { addDays, weekday } from '../time/dates.js';
import { migrate } from './migrate.js';

const DAY = 86400000;
const EN = 'Английский язык';
const MATH = 'Математика';

const STUDENTS = [
  { name: 'Маша Иванова', subject: EN, level: '8 класс', rate: 1800, parent: 'Ольга Иванова', phone: '+7 912 345-67-01' },
  { name: 'Артём Смирнов', subject: MATH, level: '9 класс, ОГЭ', rate: 1500, parent: 'Ирина Смирнова', phone: '+7 912 345-67-02' },
  { name: 'Соня Кузнецова', subject: EN, level: '5 класс', rate: 1500, parent: 'Елена Кузнецова', phone: '+7 912 345-67-03' },
  { name: 'Дмитрий Орлов', subject: MATH, level: '11 класс, ЕГЭ профиль', rate: 2500, parent: 'Андрей Орлов', phone: '+7 912 345-67-04' },
  { name: 'Лиза Морозова', subject: MATH, level: '7 класс', rate: 2000, parent: 'Наталья Морозова', phone: '+7 912 345-67-05' },
];

// [days after Monday, student number from 0, time]
const WEEK = [
  [0, 0, '16:00'], [0, 1, '17:30'],
  [1, 2, '15:00'], [1, 3, '19:00'],
  [2, 0, '16:00'], [2, 4, '18:00'],
  [3, 1, '17:30'], [3, 2, '15:00'],
  [4, 3, '19:00'], [4, 4, '18:00'],
  [5, 0, '11:00'],
];

const TOPICS = {
  [EN]: ['Present Simple', 'Present Continuous', 'Past Simple', 'Неправильные глаголы', 'Чтение: текст о путешествиях', 'Словарный диктант'],
  [MATH]: ['Дроби', 'Линейные уравнения', 'Проценты', 'Квадратные уравнения', 'Степени', 'Текстовые задачи'],
};

// [student, lessons, method, days ago]
const PAYMENTS = [
  [0, 8, 'СБП', 3], [1, 4, 'Перевод', 16], [2, 8, 'СБП', 2],
  [3, 8, 'Карта', 1], [4, 4, 'Наличные', 12], [4, 4, 'СБП', 30],
];

function lessonsOf(students, today, id) {
  const monday = addDays(today, -((weekday(today) + 6) % 7));
  const out = [];
  for (const start of [-14, -7, 0, 7]) {
    for (const [d, n, time] of WEEK) {
      out.push({ id: id(), studentId: students[n].id, date: addDays(monday, start + d), time, dur: 60, status: 'planned', note: '' });
    }
  }
  out.sort((a, b) => (a.date + a.time < b.date + b.time ? -1 : 1));
  const past = out.filter((l) => l.date < today);
  const used = new Map();
  for (const l of past) {
    const s = students.find((x) => x.id === l.studentId);
    const k = used.get(s.id) || 0;
    used.set(s.id, k + 1);
    l.status = 'done';
    l.note = TOPICS[s.subject][k % TOPICS[s.subject].length];
  }
  const firstOf3 = past.find((l) => l.studentId === students[2].id);
  if (firstOf3) {
    firstOf3.status = 'missed';
    firstOf3.note = '';
  }
  const lastDone = past.filter((l) => l.status === 'done').pop();
  if (lastDone) {
    lastDone.status = 'planned';
    lastDone.note = '';
  }
  return out;
}

function homeworkOf(s, today, now, id) {
  const hw = (n, title, due, status, extra) => ({
    id: id(), studentId: s[n].id, title, due: addDays(today, due), status, checkedAt: 0, grade: '', comment: '', ...extra,
  });
  return [
    hw(0, 'Workbook, с. 34, упр. 1–4: Present Simple', -6, 'checked', { grade: '5', comment: 'Отлично, все формы глаголов верные!', checkedAt: now - 5 * DAY }),
    hw(1, 'Сборник ОГЭ: вариант 3, задания 1–5', -4, 'checked', { grade: '4', comment: 'Хорошо. Повторить сокращение дробей.', checkedAt: now - 3 * DAY }),
    hw(2, 'Выучить 10 слов по теме «Семья»', -2, 'submitted'),
    hw(3, 'Профильный ЕГЭ: задания 6 и 12 из варианта 5', -1, 'assigned'),
    hw(4, 'Учебник, № 215–220: линейные уравнения', 1, 'assigned'),
    hw(0, 'Написать 5 предложений в Past Simple о выходных', 2, 'assigned'),
  ];
}

function testsOf(s, today, id) {
  return [
    {
      id: id(),
      title: 'Present Simple или Present Continuous',
      topic: 'Времена глаголов',
      questions: [
        { q: 'She ___ to school every day.', options: ['go', 'goes', 'is going'], correct: 1 },
        { q: 'Look! It ___ outside.', options: ['rains', 'is raining', 'rain'], correct: 1 },
        { q: 'They ___ football on Sundays.', options: ['play', 'are playing', 'plays'], correct: 0 },
      ],
      results: [{ studentId: s[0].id, score: 2, total: 3, date: addDays(today, -7), wrong: ['Look! It ___ outside.'] }],
    },
    {
      id: id(),
      title: 'Дроби',
      topic: 'Дроби',
      questions: [
        { q: 'Сократите дробь 6/8', options: ['3/4', '2/3', '6/8'], correct: 0 },
        { q: '1/2 + 1/4 = ?', options: ['2/6', '3/4', '1/6'], correct: 1 },
        { q: 'Какая дробь больше?', options: ['2/5', '3/5', '1/5'], correct: 1 },
      ],
      results: [{ studentId: s[1].id, score: 3, total: 3, date: addDays(today, -10), wrong: [] }],
    },
  ];
}

function courseOf(s, today, now, id) {
  const lessons = [
    { id: id(), title: 'Глагол to be', text: 'Формы am, is, are и когда их использовать.', video: '', files: [], task: 'Составьте 5 предложений с to be.' },
    { id: id(), title: 'Present Simple', text: 'Как говорить о привычках и расписании.', video: '', files: [], task: 'Расскажите о своём обычном дне.' },
    { id: id(), title: 'Present Continuous', text: 'Действия, которые происходят сейчас.', video: '', files: [], task: 'Опишите картинку: что делают люди?' },
  ];
  return {
    id: id(),
    title: 'Английский: основы грамматики',
    desc: 'Короткий курс для повторения основных времён.',
    seq: true,
    created: addDays(today, -20),
    students: [s[0].id],
    progress: {
      [s[0].id]: {
        [lessons[0].id]: { at: now - 9 * DAY, score: 5, total: 5 },
        [lessons[1].id]: { at: now - 4 * DAY, score: 4, total: 5 },
      },
    },
    modules: [{ id: id(), title: 'Настоящее время', lessons }],
  };
}

// env = {today: 'YYYY-MM-DD', now: ms, random: n => bytes}.
export function demo(env) {
  const { today, now } = env;
  const id = () => uid(now, env.random);
  const d = blank();
  d.demo = true;
  d.teacher.name = 'Анна Сергеевна Петрова';
  d.students = STUDENTS.map((s, i) => ({ id: id(), ...s, color: COLORS[i], start: 0, archived: false, materials: [] }));
  const s = d.students;
  d.lessons = lessonsOf(s, today, id);
  d.payments = PAYMENTS.map(([n, lessons, method, ago]) => ({
    id: id(), studentId: s[n].id, date: addDays(today, -ago), lessons, amount: s[n].rate * lessons, method, note: '',
  }));
  d.homework = homeworkOf(s, today, now, id);
  d.tests = testsOf(s, today, id);
  d.courses = [courseOf(s, today, now, id)];
  d.library = [{
    id: id(), title: 'Cambridge Dictionary', url: 'https://dictionary.cambridge.org/', topic: 'Английский язык',
    files: [], all: true, students: [], added: addDays(today, -20),
  }];
  d.msgs = [
    { id: id(), sid: s[0].id, at: now - 2 * DAY, dir: 'in', text: 'Здравствуйте! Можно в среду начать на полчаса позже?', via: 'tg', read: true },
    { id: id(), sid: s[0].id, at: now - 2 * DAY + 30 * 60000, dir: 'out', text: 'Здравствуйте! Да, конечно, жду в 16:30.', via: 'tg', read: true },
    { id: id(), sid: s[1].id, at: now - 3 * 3600000, dir: 'in', text: 'Я отправил домашнее задание, посмотрите, пожалуйста.', via: 'tg', read: false },
  ];
  return migrate(d, env);
}
