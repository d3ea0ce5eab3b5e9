// A tutor's journal for the school scenarios: two students, a physics variant Аня took with
// mistakes in two numbers, a deck she checked herself on, a homework template and her next lesson.
const day = (offset) => {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

const q = (num, i, topic) => ({ type: 'text', q: `№ ${num}. Задача ${num}.${i}`, answers: ['1'], num, topic });

export function schoolJournal(theme = 'light', extra = {}) {
  const questions = [q(1, 1, 'Кинематика'), q(1, 2, 'Кинематика'), q(2, 1, 'Сила трения'), q(2, 2, 'Сила трения'), q(11, 1, 'Закон Ома'), q(11, 2, 'Закон Ома')];
  return {
    v: 2,
    teacher: { name: 'Ирина Павловна', theme },
    students: [
      { id: 'st1', name: 'Аня Петрова', subject: 'Физика', level: '11 класс', rate: 2000 },
      { id: 'st2', name: 'Борис Ким', subject: 'Английский', rate: 1500 },
    ],
    lessons: [{ id: 'l1', studentId: 'st1', date: day(1), time: '16:00', status: 'planned' }],
    tests: [{
      id: 't1', title: 'ЕГЭ, физика: вариант', topic: 'Физика', bank: { exam: 'ЕГЭ', subject: 'Физика' }, questions,
      results: [{ studentId: 'st1', score: 3, total: 6, date: day(-5), wrong: [questions[0].q, questions[2].q, questions[3].q] }],
    }],
    decks: [{
      id: 'd1', title: 'Формулы механики', created: day(-10), all: false, students: ['st1'],
      cards: [{ id: 'c1', q: 'Второй закон Ньютона', a: 'F = ma' }, { id: 'c2', q: 'Импульс', a: 'p = mv' }, { id: 'c3', q: 'Сила тяжести', a: 'F = mg' }],
      progress: { st1: { known: 2, total: 3, at: Date.now() - 86400000, test: { score: 2, total: 3, at: Date.now() - 86400000, wrong: ['Импульс <b>p</b>'] } } },
    }],
    hwtpls: [{ id: 'tp1', name: 'Задачи из сборника', title: 'Задачи из сборника: № 1–10', key: '1) 12 2) 3,5', at: Date.now() - 3600000 }],
    ...extra,
  };
}

export { day };
