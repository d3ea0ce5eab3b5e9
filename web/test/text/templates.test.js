import { test } from 'node:test';
import assert from 'node:assert/strict';
import { templates, ownTemplates, msgFill, phoneDigits, waLink, tgLink, groupTemplate, shareLink, SHARE_LINK_MAX } from '../../src/core/text/templates.js';
import { blank } from '../../src/core/document/schema.js';

const NB = '\u00a0'; // the group separator of roubles
const MSK = 'Europe/Moscow';
const CLOCK = { date: '2025-03-05', time: '12:00', tz: MSK }; // a Wednesday

let n = 0;
const lesson = (date, time, extra) => ({ id: `l${n++}`, studentId: 'a', date, time, dur: 60, status: 'planned', noshow: false, ...extra });
const hw = (due, extra) => ({ id: `h${n++}`, studentId: 'a', title: 'Упр. 5', due, status: 'assigned', grade: '', ...extra });

// Маша: one lesson done and one missed this month, two ahead (the next tomorrow at 16:00), three
// paid, so two left; three homeworks due in March (one open, one checked with 5, one handed in).
function journal({ student = {}, teacherName = 'Анна Петровна', lessons, homework, payments } = {}) {
  const db = blank();
  db.teacher.name = teacherName;
  db.teacher.tz = MSK;
  db.students = [{
    id: 'a', name: 'Маша Иванова', rate: 1500, start: 0, billing: 'lesson', archived: false, phone: '8 (912) 345-67-89',
    link: 'https://telemost.yandex.ru/j/123', board: 'https://board.example/m', ...student,
  }];
  db.lessons = lessons || [
    lesson('2025-03-03', '16:00', { status: 'done' }),
    lesson('2025-03-04', '16:00', { status: 'missed' }),
    lesson('2025-03-20', '16:00'),
    lesson('2025-03-06', '16:00'),
  ];
  db.homework = homework || [hw('2025-03-10'), hw('2025-03-03', { status: 'checked', grade: '5' }), hw('2025-03-04', { status: 'submitted' })];
  db.payments = payments || [{ id: 'p1', studentId: 'a', date: '2025-03-01', lessons: 3, amount: 4500 }];
  db.tests = [{ id: 't1', title: 'Present Simple', results: [{ studentId: 'a', date: '2025-03-02', score: 8, total: 10 }] }];
  return db;
}

const texts = (db, clock = CLOCK) => Object.fromEntries(templates(db, db.students[0], clock));
const SIG = '\n\nАнна Петровна';

test('the five built-in texts, word for word', () => {
  const t = texts(journal());
  assert.deepEqual(Object.keys(t), ['Напоминание об уроке', 'Оплата', 'Домашнее задание', 'Отчёт за месяц', 'Перенос урока']);
  assert.equal(t['Напоминание об уроке'], 'Здравствуйте, Маша! Напоминаю: урок завтра в 16:00.\nСсылка на урок: https://telemost.yandex.ru/j/123\nДоска: https://board.example/m' + SIG);
  assert.equal(t['Оплата'], `Здравствуйте, Маша! На балансе осталось 2 урока. Пакет из 8 уроков стоит 12${NB}000\u00a0₽, 4 урока — 6${NB}000\u00a0₽.` + SIG);
  assert.equal(t['Домашнее задание'], 'Здравствуйте, Маша! Домашнее задание:\n• Упр. 5 (до 10 марта)' + SIG);
  assert.equal(t['Отчёт за месяц'], [
    'Здравствуйте, Маша! Отчёт о занятиях за март. Ученик: Маша Иванова.',
    '• Проведено уроков: 1, пропущено: 1, впереди ещё 2',
    '• Домашние задания: сдано 2 из 3, средняя оценка 5',
    '• Тесты: Present Simple: 8 из 10',
    '• Оплачено уроков вперёд: 2',
  ].join('\n') + SIG);
  assert.equal(t['Перенос урока'], 'Здравствуйте, Маша! Урок завтра в 16:00 нужно перенести. Предлагаю другое время: … Подойдёт?' + SIG);
});

test('without a next lesson, homework, links or the tutor\'s name', () => {
  const db = journal({ teacherName: '', lessons: [], homework: [], payments: [], student: { link: '', board: '' } });
  db.tests = [];
  const t = texts(db);
  assert.equal(t['Напоминание об уроке'], 'Здравствуйте, Маша! Давайте договоримся о времени следующего урока. Какие дни вам удобны?');
  assert.equal(t['Домашнее задание'], 'Здравствуйте, Маша! Новых домашних заданий нет.');
  assert.equal(t['Отчёт за месяц'], [
    'Здравствуйте, Маша! Отчёт о занятиях за март. Ученик: Маша Иванова.',
    '• Проведено уроков: 0',
    '• Домашние задания: сдано 0 из 0',
    '• Оплачено уроков вперёд: 0',
  ].join('\n'));
  assert.equal(t['Перенос урока'], 'Здравствуйте, Маша! Нужно перенести урок. Предлагаю другое время: … Подойдёт?');
  // a lesson with only a board link gives only the board's line
  const board = journal({ student: { link: '', board: 'https://board.example/m' } });
  assert.equal(texts(board)['Напоминание об уроке'], 'Здравствуйте, Маша! Напоминаю: урок завтра в 16:00.\nДоска: https://board.example/m' + SIG);
});

test('a student with a parent is greeted without his name in every built-in text', () => {
  const t = texts(journal({ student: { parent: 'Ольга Иванова' } }));
  for (const [name, text] of Object.entries(t)) {
    assert.ok(text.startsWith('Здравствуйте! '), name);
    assert.ok(!text.includes('Маша!') && !text.includes('Здравствуйте,'), name);
  }
  assert.ok(t['Оплата'].startsWith('Здравствуйте! Занятия: Маша Иванова. На балансе осталось 2 урока.'));
  // a parent of blanks is no parent
  assert.ok(texts(journal({ student: { parent: '   ' } }))['Оплата'].startsWith('Здравствуйте, Маша! На балансе'));
});

test('the payment text for a debt, nothing left and lessons left', () => {
  const cases = [
    [[{ lessons: 1 }], 'Долг за проведённые уроки: 0,5 урока'], // charged 1 + 0.5
    [[{ lessons: 1.5 }], 'Оплаченные уроки закончились'],
    [[{ lessons: 6.5 }], 'На балансе осталось 5 уроков'],
    [[], 'Долг за проведённые уроки: 1,5 урока'],
  ];
  for (const [pays, want] of cases) {
    const payments = pays.map((p, i) => ({ id: `p${i}`, studentId: 'a', date: '2025-03-01', amount: 0, ...p }));
    const lessons = [lesson('2025-03-03', '16:00', { status: 'done' }), lesson('2025-03-04', '16:00', { status: 'done', charge: 0.5 })];
    const t = texts(journal({ payments, lessons }));
    assert.ok(t['Оплата'].startsWith(`Здравствуйте, Маша! ${want}. Пакет из 8 уроков`), `${want}: ${t['Оплата']}`);
    if (want.startsWith('Долг')) assert.ok(t['Отчёт за месяц'].includes('• Оплачено уроков вперёд: 0\n'), 'a debt is not paid ahead');
  }
});

test('the payment text for a student who never paid says nothing ran out', () => {
  const cases = [
    // [student, payments, start of the text]
    [{}, [], 'Занятия пока не оплачены'],
    [{ start: 2 }, [], 'Оплаченные уроки закончились'], // paid before the journal; charged 2 since
    [{}, [{ id: 'p1', studentId: 'a', date: '2025-03-01', lessons: 2, amount: 3000 }], 'Оплаченные уроки закончились'],
    [{ fam: 'f1' }, [{ id: 'p1', studentId: 'b', date: '2025-03-01', lessons: 2, amount: 3000 }], 'Оплаченные уроки закончились'], // a family account
  ];
  for (const [student, payments, want] of cases) {
    const db = journal({ student, payments, lessons: [], homework: [] });
    db.students.push({ id: 'b', name: 'Петя Иванов', rate: 1500, start: 0, fam: 'f1', archived: false });
    if (student.start || payments.length) {
      const charged = student.start || 2;
      for (let i = 0; i < charged; i++) db.lessons.push(lesson(`2025-03-0${i + 2}`, '16:00', { status: 'done', studentId: student.fam ? 'b' : 'a' }));
    }
    assert.ok(texts(db)['Оплата'].startsWith(`Здравствуйте, Маша! ${want}.`), `${JSON.stringify(student)}: ${texts(db)['Оплата']}`);
  }
});

test('the month report: the current month only, grades averaged to one decimal', () => {
  const homework = [
    hw('2025-03-03', { status: 'checked', grade: '5' }),
    hw('2025-03-04', { status: 'checked', grade: '4' }),
    hw('2025-03-04', { status: 'checked', grade: 'зачёт' }),
    hw('2025-02-27', { status: 'checked', grade: '2' }), // February
  ];
  const lessons = [lesson('2025-02-28', '16:00', { status: 'done' }), lesson('2025-03-03', '16:00', { status: 'done' }), lesson('2025-04-01', '16:00')];
  const report = texts(journal({ homework, lessons }))['Отчёт за месяц'];
  assert.ok(report.includes('\n• Проведено уроков: 1\n'), report);
  assert.ok(report.includes('\n• Домашние задания: сдано 3 из 3, средняя оценка 4,5\n'), report);
  const april = texts(journal({ homework, lessons }), { ...CLOCK, date: '2025-04-01' })['Отчёт за месяц'];
  assert.ok(april.includes('за апрель.') && april.includes('• Проведено уроков: 0, впереди ещё 1\n') && !april.includes('Тесты'), april);
});

test('a lesson time on the student\'s own clock when his zone differs', () => {
  const cases = [
    // [student zone, tutor clock, lesson, wanted]
    ['Asia/Omsk', CLOCK, ['2025-03-05', '22:00'], 'завтра в 01:00 по вашему времени'],
    ['Europe/Kaliningrad', CLOCK, ['2025-03-06', '00:30'], 'сегодня в 23:30 по вашему времени'],
    // late evening: the student's today is already the 6th, so a lesson on the 6th is "сегодня"
    ['Asia/Omsk', { ...CLOCK, time: '23:30' }, ['2025-03-06', '10:00'], 'сегодня в 13:00 по вашему времени'],
    ['Asia/Omsk', CLOCK, ['2025-03-09', '10:00'], 'Вс, 9 марта в 13:00 по вашему времени'],
    [MSK, CLOCK, ['2025-03-05', '22:00'], 'сегодня в 22:00'],
    ['', CLOCK, ['2025-03-05', '22:00'], 'сегодня в 22:00'],
    ['Mars/Olympus', CLOCK, ['2025-03-05', '22:00'], 'сегодня в 22:00'],
  ];
  for (const [tz, clock, [date, time], want] of cases) {
    const db = journal({ student: { tz, link: '', board: '' }, lessons: [lesson(date, time)] });
    const t = texts(db, clock);
    assert.equal(t['Напоминание об уроке'], `Здравствуйте, Маша! Напоминаю: урок ${want}.` + SIG, tz);
    assert.equal(msgFill('{урок}', db, db.students[0], clock), want, tz);
  }
});

test('own templates: placeholders in any case, unknown ones kept, blank lines squeezed', () => {
  const db = journal({ homework: [hw('2025-03-10', { title: 'Упр. 5\nи ещё 6' }), hw('2025-03-12', { title: 'Эссе', status: 'checked' })] });
  const s = db.students[0];
  const cases = [
    ['{имя}|{ИМЯ}|{Имя}', 'Маша|Маша|Маша'],
    ['{ученик}', 'Маша Иванова'],
    ['{баланс}', '2 урока'],
    ['{долг}', 'нет'],
    ['{пакет}', `12${NB}000\u00a0₽`],
    ['{урок}', 'завтра в 16:00'],
    ['{ссылка} {доска}', 'https://telemost.yandex.ru/j/123 https://board.example/m'],
    ['{дз}', '• Упр. 5 (до 10 марта)'],
    ['{ПОДПИСЬ}', 'Анна Петровна'],
    ['{неизвестно} {constructor} {toString} {} {имя', '{неизвестно} {constructor} {toString} {} {имя'],
    ['  Привет\n\n\n\n\nПока  \n', 'Привет\n\nПока'],
    ['Привет\r\n\r\n\r\nПока', 'Привет\n\nПока'],
  ];
  for (const [text, want] of cases) assert.equal(msgFill(text, db, s, CLOCK), want, text);

  const debtor = journal({ payments: [], lessons: [lesson('2025-03-03', '16:00', { status: 'done', charge: 1.5 })], homework: [], student: { link: '', board: '' } });
  const d = debtor.students[0];
  const poor = [
    ['{баланс}', '0 уроков'],
    ['{долг}', `2${NB}250\u00a0₽`],
    ['{урок}', 'пока не назначен'],
    ['{дз}', 'нет'],
    // an empty link leaves no gap of blank lines
    ['{имя}!\n\n{ссылка}\n\n{подпись}', 'Маша!\n\nАнна Петровна'],
  ];
  for (const [text, want] of poor) assert.equal(msgFill(text, debtor, d, CLOCK), want, text);
});

test('WhatsApp digits and links', () => {
  const digits = [
    ['8 (912) 345-67-89', '79123456789'],
    ['+7 912 345 67 89', '79123456789'],
    ['89123456789', '79123456789'],
    ['9123456789', '9123456789'],
    ['+49 30 1234 5678', '493012345678'],
    ['81234567', ''], // 8 digits
    ['912 345 67 8', ''], // 9 digits
    ['', ''],
    [undefined, ''],
  ];
  for (const [phone, want] of digits) {
    assert.equal(phoneDigits(phone), want, String(phone));
    const link = waLink(phone, 'x');
    if (!want) assert.equal(link, null, String(phone));
    else assert.equal(link, `https://wa.me/${want}?text=x`, String(phone));
  }
});

test('share links carry any text exactly and nothing else', () => {
  const hostile = ['Привет, Маша! 2 + 2 = 4 & 50% #1', 'a&text=b&phone=1#frag', 'x\n\ny?z/..\\', '"><script>', ' '];
  for (const text of hostile) {
    const wa = new URL(waLink('89123456789', text));
    assert.equal(wa.origin + wa.pathname, 'https://wa.me/79123456789', text);
    assert.deepEqual([...wa.searchParams.keys()], ['text'], text);
    assert.equal(wa.searchParams.get('text'), text);
    assert.equal(wa.hash, '');
    const tg = new URL(tgLink(text));
    assert.equal(tg.origin + tg.pathname, 'https://t.me/share/url', text);
    assert.deepEqual([...tg.searchParams.entries()], [['url', ' '], ['text', text]], text);
    assert.equal(tg.hash, '');
    // spaces travel as %20: a "+" is shown literally by some messengers
    assert.ok(!/[ +]/.test(wa.search + tg.search), wa.search);
  }
});

test('a text too long for a link goes by the clipboard, and the chat opens without it', () => {
  const report = (n) => 'Сегодня разобрали дроби. '.repeat(n);
  const cases = [
    // [messenger, text, opened, copied]
    ['wa', 'Привет', 'https://wa.me/79123456789?text=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82', false],
    ['tg', 'Привет', 'https://t.me/share/url?url=%20&text=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82', false],
    ['wa', report(40), 'https://wa.me/79123456789', true],
    ['tg', report(40), 'https://t.me/share/url?url=%20', true],
  ];
  for (const [via, text, url, copy] of cases) {
    const got = shareLink(via, '89123456789', text);
    assert.deepEqual(got, { url, copy }, `${via}, ${text.length} letters`);
    assert.ok(got.url.length <= SHARE_LINK_MAX);
  }
  // the longest text that still rides in the link, and one letter more
  let n = 1;
  while (waLink('89123456789', 'ж'.repeat(n + 1)).length <= SHARE_LINK_MAX) n++;
  assert.equal(shareLink('wa', '89123456789', 'ж'.repeat(n)).copy, false);
  assert.equal(shareLink('wa', '89123456789', 'ж'.repeat(n + 1)).copy, true);
  assert.ok(n < 800, 'a report of 800 letters no longer fits');
  assert.deepEqual(shareLink('wa', '123', 'x'), { url: null, copy: false }, 'no phone: no WhatsApp');
});

test('a group text: no names, the next lesson of members still studying, the signature', () => {
  const db = journal();
  db.students.push(
    { id: 'b', name: 'Петя Сидоров', rate: 1000, start: 0, billing: 'lesson', archived: true },
    { id: 'c', name: 'Оля Орлова', rate: 1000, start: 0, billing: 'lesson', archived: false },
  );
  const g = { id: 'g1', name: 'ЕГЭ', members: ['a', 'b', 'c'], link: 'https://zoom.us/j/1' };
  db.groups = [g];
  db.lessons = [
    lesson('2025-03-06', '18:00', { studentId: 'b', gid: 'g1' }), // only the archived member's
    lesson('2025-03-04', '18:00', { studentId: 'c', gid: 'g1' }), // past
    lesson('2025-03-06', '09:00', { studentId: 'c' }), // his own lesson, not the group's
    lesson('2025-03-08', '18:00', { studentId: 'c', gid: 'g1', status: 'done' }),
    lesson('2025-03-07', '18:00', { studentId: 'c', gid: 'g1' }),
    lesson('2025-03-07', '18:00', { studentId: 'a', gid: 'g1' }),
  ];
  assert.equal(groupTemplate(db, g, CLOCK), 'Здравствуйте! Напоминаю: следующее занятие группы — Пт, 7 марта в 18:00.\nСсылка на урок: https://zoom.us/j/1' + SIG);
  db.lessons = db.lessons.filter((l) => l.date !== '2025-03-07');
  db.teacher.name = '';
  assert.equal(groupTemplate(db, g, CLOCK), 'Здравствуйте!');
});

test('own templates are read only from {name, text} records', () => {
  const cases = [
    [undefined, []],
    [{ a: 1 }, []],
    ['текст', []],
    [[null, 5, { name: 'Без текста' }, { name: 'Каникулы', text: '{имя}!' }, { name: 3, text: 'x' }], ['Каникулы']],
  ];
  for (const [msgTpl, names] of cases) {
    assert.deepEqual(ownTemplates({ msgTpl }).map((t) => t.name), names, JSON.stringify(msgTpl));
  }
});
