// The report for a period (quarter, half-year, year) as a one-page picture for a PDF file.

import { S } from '../shell/state.js';
import { periodStats, periodDates, periodPdfName } from '../../core/print/period-stats.js';
import { subjectLine } from '../../core/print/month-sheet.js';
import { gradeText } from '../../core/print/report-numbers.js';
import { monthLabel, fmtDate, fullDate } from '../../core/time/dates.js';
import { lw } from '../../core/text/words.js';
import { sheet, head, tiles, section, foot, text, wrap, room, fontsReady, canvasPdf, font, C, LEFT, WIDTH } from './canvas-page.js';

const BARS_H = 240;
const BAR_W = 56;
const MAX_TOPICS = 16;

function badge(p, str, x, y) {
  p.g.font = font(20, true);
  const w = p.g.measureText(str).width + 20;
  p.g.fillStyle = C.badge;
  p.g.beginPath();
  p.g.roundRect(x - w / 2, y - 24, w, 32, 8);
  p.g.fill();
  text(p, str, x, y, { size: 20, bold: true, color: C.orange, align: 'center', max: w });
}

// Stacked bars per month: done lessons in green, absences on top; the month's grade in a badge.
function bars(p, months) {
  if (!months.length || !room(p, 56 + BARS_H + 150)) return;
  p.y += 64;
  text(p, 'По месяцам', LEFT, p.y, { size: 30, bold: true });
  const top = p.y + 90;
  const scale = Math.max(4, ...months.map((m) => m.done + m.missed));
  const step = Math.min(WIDTH / months.length, 150);
  const hOf = (n) => (n / scale) * BARS_H;
  months.forEach((m, i) => {
    const x = LEFT + step * (i + 0.5);
    const base = top + BARS_H;
    p.g.fillStyle = C.green;
    p.g.fillRect(x - BAR_W / 2, base - hOf(m.done), BAR_W, hOf(m.done));
    p.g.fillStyle = C.pink;
    p.g.fillRect(x - BAR_W / 2, base - hOf(m.done + m.missed), BAR_W, hOf(m.missed));
    const over = base - hOf(m.done + m.missed) - 10;
    text(p, String(m.done), x, over, { size: 24, bold: true, align: 'center', max: step });
    if (m.grade !== null) badge(p, `оценка ${gradeText(m.grade)}`, x, over - 36);
    text(p, monthLabel(m.month), x, base + 34, { size: 22, color: C.muted, align: 'center', max: step });
  });
  p.g.fillStyle = C.line;
  p.g.fillRect(LEFT, top + BARS_H, WIDTH, 2);
  const ly = top + BARS_H + 80;
  let x = LEFT;
  for (const [label, color] of [['проведено уроков', C.green], ['пропуски', C.pink], ['средняя оценка за месяц', C.badge]]) {
    p.g.fillStyle = color;
    p.g.fillRect(x, ly - 20, 24, 24);
    if (color === C.badge) {
      p.g.strokeStyle = C.orange;
      p.g.lineWidth = 2;
      p.g.strokeRect(x, ly - 20, 24, 24);
    }
    text(p, label, x + 34, ly, { size: 22, color: C.muted });
    p.g.font = font(22);
    x += 34 + p.g.measureText(label).width + 40;
  }
  p.y = ly;
}

const result = (r) => `${fmtDate(r.date)} · «${r.title}» — ${r.score} из ${r.total}`;

// period: {name, from, to}; comment: the tutor's words for the parents.
export async function periodCanvas(s, period, comment) {
  await fontsReady();
  const st = periodStats(S.db, s, period.from, period.to, S.today);
  const p = sheet();
  head(p, `Отчёт о занятиях · ${period.name}`, s.name, [subjectLine(s, S.db.teacher), periodDates(st)]);
  tiles(p, [
    [String(st.done), lw(st.done)],
    [st.attendance === null ? '—' : `${st.attendance}%`, 'посещаемость'],
    [st.given ? `${st.handed}/${st.given}` : '—', 'ДЗ сдано'],
    [gradeText(st.grade), 'средняя оценка'],
  ]);
  bars(p, st.months);
  const topics = st.topics.slice(0, MAX_TOPICS);
  const half = Math.ceil(topics.length / 2);
  const colW = (WIDTH - 40) / 2;
  section(p, 'Что прошли', topics.slice(0, half).map((t, i) => [t, topics[half + i]]), 38, (y, pair) => {
    pair.forEach((t, k) => {
      if (t === undefined) return;
      const x = LEFT + k * (colW + 40);
      text(p, '•', x, y, { color: C.green });
      text(p, t, x + 26, y, { max: colW - 26 });
    });
  });
  section(p, 'Пробные экзамены', st.mocks.slice(-5), 40, (y, r) => text(p, result(r), LEFT, y));
  if (st.tests.length) {
    const lines = [`Решено тестов: ${st.tests.length}, в среднем ${st.testPercent}% верных ответов.`, ...st.tests.slice(-4).map(result)];
    section(p, 'Тесты', lines, 40, (y, l) => text(p, l, LEFT, y, { color: l === lines[0] ? C.ink : C.muted }));
  }
  section(p, 'Над чем поработать', st.repeat, 40, (y, t) => text(p, `• ${t}`, LEFT, y, { color: C.red }));
  p.g.font = font(26);
  const said = String(comment || '').trim();
  section(p, 'Комментарий репетитора', said ? said.split('\n').flatMap((l) => wrap(p.g, l, WIDTH, 6)) : [], 38, (y, l) => text(p, l, LEFT, y));
  foot(p, `Урокодел · ${fullDate(S.today)}`);
  return { canvas: p.canvas, name: periodPdfName(period.name, s.name), stats: st };
}

export async function periodPdf(s, period, comment) {
  const { canvas, name } = await periodCanvas(s, period, comment);
  return { name, bytes: await canvasPdf(canvas) };
}
