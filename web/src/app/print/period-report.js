// "Отчёт родителю за период": a one-page picture of a quarter, half-year or year of one student,
// looked at in the window or saved as a PDF.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { reportPeriods } from '../../core/print/report-periods.js';
import { periodStats, periodSummary } from '../../core/print/period-stats.js';
import { onClick, onChange } from '../shell/acts.js';
import { modal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { errText } from '../shell/nat.js';
import { option, value } from '../ui/form.js';
import { periodCanvas, periodPdf } from './period-canvas.js';
import { downloadPdf } from './save-pdf.js';

const COMMENT_MAX = 900;

const periodOf = (id) => reportPeriods(S.today).periods.find((p) => p.id === id);
const summaryOf = (s, p) => periodSummary(periodStats(S.db, s, p.from, p.to, S.today));

// kept: {period, comment} to come back to after looking at the picture.
export function periodReportModal(s, kept = {}) {
  const { periods, def } = reportPeriods(S.today);
  const chosen = periodOf(kept.period) || periodOf(def);
  modal(html`<h2>Отчёт родителю за период</h2>
    <p class="hint">${s.name}</p>
    <label class="field narrow"><span>Период</span>
      <select class="input" name="period" data-change="period-pick" data-student="${s.id}">${periods.map((p) => option(p.id, p.name, chosen.id))}</select></label>
    <p class="period-summary" aria-live="polite">${summaryOf(s, chosen)}</p>
    <label class="field"><span>Ваш комментарий (по желанию)</span>
      <textarea class="input" name="comment" rows="4" maxlength="${COMMENT_MAX}">${kept.comment || ''}</textarea></label>
    <p class="hint">PDF на одну страницу: цифры за период, график посещаемости и оценок по месяцам, пройденные темы, пробники, что повторить.</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button>
      <button type="button" class="btn" data-act="period-look" data-student="${s.id}">Посмотреть</button>
      ${S.NATIVE ? html`<button type="button" class="btn primary" data-act="period-pdf" data-student="${s.id}">Скачать PDF</button>` : ''}</div>`);
}

// What the dialog holds: the student, the period and the comment.
function asked(el) {
  const box = el.closest('.dialog');
  return { s: stu(S.db, el.dataset.student), period: periodOf(value(box, 'period')), comment: value(box, 'comment').slice(0, COMMENT_MAX) };
}

onChange('period-pick', (el) => {
  const { s, period } = asked(el);
  const line = el.closest('.dialog').querySelector('.period-summary');
  if (s && period && line) line.textContent = summaryOf(s, period);
});

onClick('period-look', async (el) => {
  const { s, period, comment } = asked(el);
  if (!s || !period) return;
  let canvas;
  try {
    ({ canvas } = await periodCanvas(s, period, comment));
  } catch (e) {
    toast(`Отчёт не получился: ${errText(e)}`);
    return;
  }
  // the page itself goes into the dialog, scaled down by the style sheet
  canvas.className = 'period-picture';
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', `Отчёт о занятиях: ${period.name} — ${s.name}`);
  modal(html`<h2>${period.name}</h2>
    <div class="period-view"></div>
    <div class="dialog-acts"><button type="button" class="btn" data-act="period-back" data-student="${s.id}" data-period="${period.id}" data-comment="${comment}">Назад</button>
      ${S.NATIVE ? html`<button type="button" class="btn primary" data-act="period-pdf-shown" data-student="${s.id}" data-period="${period.id}" data-comment="${comment}">Скачать PDF</button>` : ''}</div>`,
  (box) => box.querySelector('.period-view').append(canvas), { wide: true });
});

onClick('period-back', (el) => {
  const s = stu(S.db, el.dataset.student);
  if (s) periodReportModal(s, { period: el.dataset.period, comment: el.dataset.comment });
});

onClick('period-pdf', (el) => {
  const { s, period, comment } = asked(el);
  if (s && period) downloadPdf(el, () => periodPdf(s, period, comment));
});

onClick('period-pdf-shown', (el) => {
  const s = stu(S.db, el.dataset.student);
  const period = periodOf(el.dataset.period);
  if (s && period) downloadPdf(el, () => periodPdf(s, period, el.dataset.comment));
});

onClick('period-open', (el) => {
  const s = stu(S.db, el.dataset.student);
  if (s) periodReportModal(s);
});
