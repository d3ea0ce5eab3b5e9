// The month report as a one-page picture for a PDF file.

import { S } from '../shell/state.js';
import { monthSheet } from '../../core/print/month-sheet.js';
import { gradeText } from '../../core/print/report-numbers.js';
import { monthLabel } from '../../core/time/dates.js';
import { sheet, head, tiles, section, foot, text, fit, wrap, room, fontsReady, canvasPdf, font, C, LEFT, WIDTH } from './canvas-page.js';

const CHART_H = 220;

// Two lines of grades from 2 to 5 over the months, broken where a month has none.
function chart(p, months) {
  if (!room(p, 56 + CHART_H + 90)) return;
  p.y += 64;
  text(p, 'Средняя оценка по месяцам', LEFT, p.y, { size: 30, bold: true });
  const top = p.y + 30;
  const left = LEFT + 40;
  const w = WIDTH - 40;
  const step = w / months.length;
  const yOf = (g) => top + CHART_H - ((Math.min(5, Math.max(2, g)) - 2) / 3) * CHART_H;
  const { g } = p;
  for (const v of [2, 3, 4, 5]) {
    g.fillStyle = C.line;
    g.fillRect(left, yOf(v), w, 1);
    text(p, String(v), LEFT, yOf(v) + 8, { size: 22, color: C.muted });
  }
  months.forEach((m, i) => text(p, monthLabel(m.month), left + step * (i + 0.5), top + CHART_H + 36, { size: 22, color: C.muted, align: 'center', max: step }));
  for (const [key, color] of [['lesson', C.green], ['homework', C.orange]]) {
    g.strokeStyle = color;
    g.fillStyle = color;
    g.lineWidth = 4;
    let drawing = false;
    g.beginPath();
    months.forEach((m, i) => {
      const v = m[key];
      if (v === null) {
        drawing = false;
        return;
      }
      const x = left + step * (i + 0.5);
      if (drawing) g.lineTo(x, yOf(v));
      else g.moveTo(x, yOf(v));
      drawing = true;
    });
    g.stroke();
    months.forEach((m, i) => {
      if (m[key] === null) return;
      g.beginPath();
      g.arc(left + step * (i + 0.5), yOf(m[key]), 7, 0, Math.PI * 2);
      g.fill();
    });
  }
  const ly = top + CHART_H + 76;
  let x = left;
  for (const [label, color] of [['на уроках', C.green], ['за домашние', C.orange]]) {
    g.fillStyle = color;
    g.fillRect(x, ly - 12, 28, 6);
    text(p, label, x + 38, ly, { size: 22, color: C.muted });
    g.font = font(22);
    x += 38 + g.measureText(label).width + 40;
  }
  p.y = ly;
}

export async function reportCanvas(s, month) {
  await fontsReady();
  const r = monthSheet(S.db, s, month, S.today);
  const p = sheet();
  head(p, r.head, r.name, [r.subject]);
  tiles(p, [[String(r.done), 'уроков'], [String(r.missed), 'пропусков'], [r.homework, 'ДЗ проверено'], [gradeText(r.grade), 'ср. оценка']]);
  if (r.chart) chart(p, r.chart);
  p.g.font = font(26);
  const topics = r.topics.map((t) => wrap(p.g, t, WIDTH - 30, 2));
  section(p, 'Что прошли', topics.flatMap((lines) => lines.map((l, i) => [l, i === 0])), 38, (y, [l, first]) => {
    if (first) text(p, '•', LEFT, y, { color: C.green });
    text(p, l, LEFT + 30, y, { max: WIDTH - 30 });
  });
  section(p, 'Домашние задания', r.hw, 40, (y, h) => {
    p.g.font = font(26);
    const rw = Math.min(360, p.g.measureText(h.result).width);
    text(p, fit(p.g, h.task, WIDTH - rw - 40), LEFT, y);
    text(p, h.result, LEFT + WIDTH, y, { color: C.muted, align: 'right', max: 360 });
  });
  section(p, 'Тесты', r.tests, 40, (y, t) => text(p, t, LEFT, y));
  foot(p, r.foot);
  return { canvas: p.canvas, name: r.file };
}

// {name, bytes} of the month report's PDF.
export async function reportPdf(s, month) {
  const { canvas, name } = await reportCanvas(s, month);
  return { name, bytes: await canvasPdf(canvas) };
}
