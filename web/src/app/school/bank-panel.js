// "Банк заданий": the exam and subject filters, a row per task number with how many of its tasks
// go into a variant, "Собрать вариант", the starting set's tick, the import and the bank file.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { bankPanel, bankFile, pickTasks, variantTest, SAMPLE_NOTE } from '../../core/teaching/bank.js';
import { word } from '../../core/text/words.js';
import { onClick, onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { render, go } from '../shell/render.js';
import { toast } from '../shell/toast.js';
import { nat, errText } from '../shell/nat.js';
import { option } from '../ui/form.js';
import { bankImportModal } from './bank-import-dialog.js';
import { bankView } from './bank-view.js';
import { cloud } from '../cloud/cloud-state.js';
import { testCabModal } from '../links/test-cab-dialog.js';

// Per exam, subject and number: whether it is ticked and how many of its tasks go into the
// variant. View state of this device, kept across the redraw that follows any change.
const picks = new Map();
const pickKey = (f, num) => `${f.exam}\u0000${f.subject}\u0000${num}`;
const pickOf = (f, num) => picks.get(pickKey(f, num)) || { on: true, n: 1 };

const tasksWord = (n) => `${n} ${word(n, 'задание', 'задания', 'заданий')}`;

function sum(f, rows) {
  return rows.reduce((s, r) => {
    const p = pickOf(f, r.num);
    return s + (p.on ? p.n : 0);
  }, 0);
}

function bankRow(f, r) {
  const p = pickOf(f, r.num);
  return html`<li class="bank-row">
    <label class="check-row bank-num"><input type="checkbox" data-change="bank-pick" data-num="${r.num}"${p.on ? html` checked` : ''}><b>№ ${r.num}</b></label>
    <span class="bank-topics">${r.topics}</span>
    <span class="hint bank-count">${tasksWord(r.tasks.length)}</span>
    <label class="bank-n"><span class="hint">В вариант</span>
      <select class="input" data-change="bank-n" data-num="${r.num}">${[1, 2, 3].map((n) => option(n, n, p.n))}</select></label>
  </li>`;
}

export function schoolBank() {
  const f = bankPanel(S.db, bankView.exam, bankView.subject);
  Object.assign(bankView, { exam: f.exam, subject: f.subject });
  const rows = f.rows;
  return html`<section class="panel school-bank">
    <div class="panel-head"><h2>Банк заданий</h2>
      <div class="row">
        <button type="button" class="btn sm" data-act="bank-import">Добавить свои задания</button>
        ${S.db.bank.length ? html`<button type="button" class="btn sm" data-act="bank-export">Скачать мои</button>` : ''}
      </div>
    </div>
    <div class="row bank-filters">
      <label class="field"><span>Экзамен</span><select class="input" data-change="bank-exam">${f.exams.map((e) => option(e, e, f.exam))}</select></label>
      ${f.subjects.length ? html`<label class="field"><span>Предмет</span><select class="input" data-change="bank-subject">${f.subjects.map((s) => option(s, s, f.subject))}</select></label>` : ''}
    </div>
    ${rows.length ? html`<ul class="bank-rows">${rows.map((r) => bankRow(f, r))}</ul>
      <div class="row bank-build">
        <span class="bank-sum" data-part="bank-sum">Заданий в варианте: ${sum(f, rows)}</span>
        <label class="check-row"><input type="checkbox" name="bank-mock"><span>Пробник</span></label>
        <span class="grow"></span>
        <button type="button" class="btn primary" data-act="bank-build">Собрать вариант</button>
      </div>`
      : html`<p class="muted">Заданий по этому предмету пока нет — добавьте свои.</p>`}
    <label class="check-row bank-sample"><input type="checkbox" data-change="bank-sample"${S.db.teacher.bankNoSample ? '' : html` checked`}><span>${SAMPLE_NOTE}</span></label>
  </section>`;
}

function current() {
  const f = bankPanel(S.db, bankView.exam, bankView.subject);
  return { f, rows: f.rows };
}

function setPick(el, part) {
  const { f, rows } = current();
  const num = Number(el.dataset.num);
  picks.set(pickKey(f, num), { ...pickOf(f, num), ...part });
  const out = el.closest('.school-bank').querySelector('[data-part="bank-sum"]');
  if (out) out.textContent = `Заданий в варианте: ${sum(f, rows)}`;
}

onChange('bank-exam', (el) => {
  bankView.exam = el.value;
  bankView.subject = '';
  render();
});
onChange('bank-subject', (el) => {
  bankView.subject = el.value;
  render();
});
onChange('bank-pick', (el) => setPick(el, { on: el.checked }));
onChange('bank-n', (el) => setPick(el, { n: Number(el.value) || 1 }));
onChange('bank-sample', (el) => {
  const show = el.checked;
  change((db) => {
    db.teacher.bankNoSample = !show;
  });
});
onClick('bank-import', () => bankImportModal());

onClick('bank-build', (btn) => {
  const { f, rows } = current();
  const chosen = rows.map((r) => ({ tasks: r.tasks, n: pickOf(f, r.num).n, on: pickOf(f, r.num).on })).filter((r) => r.on);
  if (!chosen.length) {
    toast('Отметьте хотя бы один номер');
    return;
  }
  const mock = Boolean(btn.closest('.school-bank').querySelector('[name="bank-mock"]:checked'));
  const e = env();
  const test = variantTest({ exam: f.exam, subject: f.subject, tasks: pickTasks(chosen, e.random), mock }, e);
  change((db) => {
    db.tests.unshift(test);
  });
  const made = `Вариант собран: ${tasksWord(test.questions.length)} — он в «Тестах»`;
  if (!cloud.server) {
    toast(made, { label: 'Открыть', run: () => go('tests') });
    return;
  }
  // with a journal server the variant is opened in the chosen students' cabinets
  toast(`${made}. Выберите, кому открыть`);
  testCabModal(test.id);
});

onClick('bank-export', async () => {
  const f = bankFile(S.db, S.today);
  try {
    await nat('nativeExport', f.name, f.text);
    toast('Файл с вашими заданиями сохранён: Документы › Урокодел');
  } catch (e) {
    toast(errText(e));
  }
});
