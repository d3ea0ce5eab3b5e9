// "Печатный лист заданий": tasks from templates and the exam bank on one printed sheet, with the
// key on a page of its own, and given to a student as homework when asked.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active, stu } from '../../core/document/lookups.js';
import { fullDate } from '../../core/time/dates.js';
import { hwTplLabel } from '../../core/teaching/hw-templates.js';
import { bankAll, bankPanel } from '../../core/teaching/bank.js';
import {
  SHEET_TITLE, SHEET_TITLE_MAX, PER_NUMBER, sheetNumbers, sheetItems, sheetDocTitle, sheetHomework,
} from '../../core/print/worksheet.js';
import { onClick, onChange } from '../shell/acts.js';
import { modal, closeModal } from '../shell/modal.js';
import { setHtml } from '../shell/dom.js';
import { toast } from '../shell/toast.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { option, value, field, refuse } from '../ui/form.js';
import { printHtml, printHead } from '../print/print-page.js';

const check = (name, label, on) => html`<label class="check-row"><input type="checkbox" name="${name}"${on ? html` checked` : ''}><span>${label}</span></label>`;

const subjectOptions = (panel) => panel.subjects.map((x) => option(x, x, panel.subject));

export function sheetModal(student) {
  const students = active(S.db);
  const tpls = S.db.hwtpls;
  const hasBank = bankAll(S.db).length > 0;
  const panel = bankPanel(S.db, '', '');
  modal(html`<h2>Печатный лист заданий</h2>
    <label class="field"><span>Для кого</span><select class="input" name="sid">
      ${option('', 'без имени (для группы)', student ? student.id : '')}${students.map((s) => option(s.id, s.name, student ? student.id : ''))}</select></label>
    <label class="field"><span>Заголовок</span><input class="input" name="title" maxlength="${SHEET_TITLE_MAX}" value="${SHEET_TITLE}"></label>
    ${tpls.length ? html`<fieldset class="sheet-box"><legend>Шаблоны заданий</legend>
      ${tpls.map((t) => html`<label class="check-row"><input type="checkbox" name="tpl" value="${t.id}"><span>${hwTplLabel(t)}</span></label>`)}</fieldset>` : ''}
    ${hasBank ? html`<fieldset class="sheet-box"><legend>Из банка заданий</legend><div class="row">
      <label class="field"><span>Экзамен</span><select class="input" name="exam" data-change="sheet-exam">${panel.exams.map((x) => option(x, x, panel.exam))}</select></label>
      <label class="field"><span>Предмет</span><select class="input" name="subject">${subjectOptions(panel)}</select></label></div>
      <div class="row"><label class="field"><span>Номера</span><input class="input" name="nums" placeholder="например 1-5, 9, 12" autocomplete="off"></label>
      <label class="field narrow"><span>По сколько на номер</span><select class="input" name="per">${PER_NUMBER.map((n) => option(n, String(n), 1))}</select></label></div></fieldset>` : ''}
    ${check('space', 'Место для решения после каждого задания', true)}
    ${check('key', 'Ключ ответов — на отдельной странице', true)}
    ${check('give', 'Выдать ученику как домашнее задание (с ключом для проверки)', false)}
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="sheet-print">Печать</button></div>`, null, { wide: true });
}

onChange('sheet-exam', (el) => {
  const box = el.closest('.dialog');
  setHtml(field(box, 'subject'), html`${subjectOptions(bankPanel(S.db, el.value, ''))}`);
});

// The printed sheet: {title, student, items, space, key}.
export function sheetHTML({ title, student, items, space, key }) {
  const who = student ? student.name : html`Имя: <span class="blank long"></span>`;
  const answered = key && items.some((it) => it.answer);
  return html`<article class="print-page sheet">
    ${printHead(title, html`${who} · ${fullDate(S.today)}`)}
    <ol class="print-qs">${items.map((it) => html`<li class="print-q"><p class="print-text">${it.task}</p>${space ? html`<div class="print-space"></div>` : ''}</li>`)}</ol>
  </article>
  ${answered ? html`<article class="print-page sheet-key">
    ${printHead(`Ответы: ${title}`, 'для репетитора')}
    <ol class="print-qs">${items.map((it) => html`<li><p>${it.answer || '—'}</p>${it.solution ? html`<p class="muted print-text">${it.solution}</p>` : ''}</li>`)}</ol>
  </article>` : ''}`;
}

onClick('sheet-print', (el) => {
  const box = el.closest('.dialog');
  const student = stu(S.db, value(box, 'sid'));
  const title = value(box, 'title').trim() || SHEET_TITLE;
  const ticked = new Set([...box.querySelectorAll('[name="tpl"]:checked')].map((c) => c.value));
  let nums = [];
  if (field(box, 'nums')) {
    const read = sheetNumbers(value(box, 'nums'));
    if (read.error) {
      refuse(box, 'nums', read.error);
      return;
    }
    nums = read.nums;
  }
  const items = sheetItems({
    templates: S.db.hwtpls.filter((t) => ticked.has(t.id)),
    bank: bankAll(S.db),
    exam: value(box, 'exam'),
    subject: value(box, 'subject'),
    nums,
    per: Number(value(box, 'per')) || 1,
  }, env().random);
  if (!items.length) {
    toast('Выберите шаблоны или номера из банка');
    return;
  }
  const give = field(box, 'give').checked;
  if (give && !student) {
    refuse(box, 'sid', 'Для домашнего задания выберите ученика');
    return;
  }
  const sheet = { title, student, items, space: field(box, 'space').checked, key: field(box, 'key').checked };
  const made = give ? sheetHomework(student, title, items, S.today, env()) : null;
  if (made && made.error) {
    toast(made.error);
    return;
  }
  closeModal();
  if (made) {
    change((db) => {
      db.homework.push(made.hw);
    }, { ok: 'Лист выдан как домашнее задание' });
  }
  printHtml(sheetDocTitle(title, student), sheetHTML(sheet));
});
