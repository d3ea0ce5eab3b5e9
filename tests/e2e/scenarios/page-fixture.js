// A small journal of the tutor's own (not the example) for the page's scenarios.
const day = (offset) => {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

export function ownJournal(extra = {}) {
  return {
    v: 2,
    teacher: { name: 'Ирина Павловна', theme: 'light' },
    students: [
      { id: 'st1', name: 'Аня Петрова', subject: 'Математика', level: '7 класс', phone: '+7 900 111-22-33', parent: 'Ольга' },
      { id: 'st2', name: 'Борис «Боря» Ким', subject: 'Физика', phone: '+7 901 555-66-77' },
    ],
    lessons: [
      { id: 'l1', studentId: 'st1', date: day(-2), time: '16:00', status: 'planned' },
      { id: 'l2', studentId: 'st1', date: day(-9), time: '16:00', status: 'done', note: 'Дроби' },
      { id: 'l3', studentId: 'st2', date: day(1), time: '18:00', status: 'planned' },
    ],
    payments: [{ id: 'p1', studentId: 'st1', date: day(-9), lessons: 4, amount: 6000, method: 'СБП' }],
    homework: [{ id: 'h1', studentId: 'st2', title: 'Задачи 1–5', due: day(-1), status: 'submitted' }],
    ...extra,
  };
}
