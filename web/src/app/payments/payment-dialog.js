// "Записать оплату": lessons or roubles, whichever was typed last drives the other.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu, active } from '../../core/document/lookups.js';
import { balance } from '../../core/money/balance.js';
import {
  PAY_METHODS, PACK_TERMS, payPresets, amountFor, lessonsFor, afterText, lastMethod, lastTerm, neediest, paymentProblem, recordPayment, recordedText,
} from '../../core/money/payments.js';
import { rub } from '../../core/text/words.js';
import { numberIn } from '../../core/money/typed.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { balChip } from '../ui/chips.js';
import { option, value, field, markField, clearField } from '../ui/form.js';
import { setHtml } from '../shell/dom.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { provide } from '../shell/commands.js';

function presetButtons(s) {
  return html`${payPresets(S.db, s).map((p, i) => html`<button type="button" class="btn sm${p.main ? ' primary' : ''}" data-preset="${i}">${p.label}</button>`)}`;
}

// The lessons the dialog starts with: the debt when there is one, else 8.
const startLessons = (s) => {
  const main = payPresets(S.db, s).find((p) => p.main);
  return main ? main.lessons : 8;
};

function summary(box, s) {
  const b = balance(S.db, s);
  const lessons = numberIn(value(box, 'lessons')) || 0;
  setHtml(box.querySelector('.pay-summary'), html`<p>Ставка ${rub(s.rate || 0)} за урок. Сейчас: ${balChip(s)}</p><p class="after">${afterText(b, lessons)}</p>`);
}

function readForm(box) {
  return {
    studentId: value(box, 'student'),
    lessons: value(box, 'lessons'),
    amount: value(box, 'amount'),
    method: value(box, 'method'),
    date: value(box, 'date'),
    term: Number(value(box, 'term')) || 0,
    note: value(box, 'note'),
  };
}

// Once a press was refused, the message under a field follows what it holds and goes as soon as
// it is right; a sum below zero is told at once.
function recheck(box) {
  const problem = paymentProblem(S.db, readForm(box));
  for (const name of ['lessons', 'amount']) {
    const el = field(box, name);
    const told = problem && problem.field === name && (box.dataset.refused || (name === 'amount' && numberIn(el.value) < 0));
    if (told) markField(el, problem.error);
    else clearField(el);
  }
  return problem;
}

function studentParts(box, s) {
  setHtml(box.querySelector('.presets'), presetButtons(s));
  field(box, 'method').value = lastMethod(S.db, s.id);
  field(box, 'term').value = String(lastTerm(S.db, s.id));
}

export function paymentModal(sid) {
  const list = active(S.db);
  if (!list.length) {
    toast('Сначала добавьте ученика');
    return;
  }
  const s = (sid && stu(S.db, sid)) || neediest(S.db);
  const lessons = startLessons(s);
  modal(html`<h2>Записать оплату</h2>
    <label class="field"><span>Ученик</span><select class="input" name="student">${list.map((x) => option(x.id, x.name, s.id))}</select></label>
    <div class="row presets">${presetButtons(s)}</div>
    <div class="form-grid">
      <label class="field"><span>Сколько уроков</span><input class="input" name="lessons" inputmode="decimal" autocomplete="off" value="${lessons}"></label>
      <label class="field"><span>Сумма, ₽</span><input class="input" name="amount" inputmode="decimal" autocomplete="off" value="${amountFor(s.rate, lessons)}"></label>
      <label class="field"><span>Способ</span><select class="input" name="method">${PAY_METHODS.map((m) => option(m, m, lastMethod(S.db, s.id)))}</select></label>
      <label class="field"><span>Дата</span><input class="input" type="date" name="date" value="${S.today}"></label>
    </div>
    <label class="field"><span>Срок абонемента</span><select class="input" name="term">${PACK_TERMS.map((t) => option(t.days, t.label, lastTerm(S.db, s.id)))}</select></label>
    <label class="field"><span>Комментарий</span><input class="input" name="note" maxlength="200" placeholder="Например, скидка за пакет"></label>
    <div class="pay-summary" aria-live="polite"></div>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="pay-save">Записать</button></div>`, (box) => {
    let who = s;
    const lessonsEl = field(box, 'lessons');
    const amountEl = field(box, 'amount');
    const byLessons = () => {
      amountEl.value = String(amountFor(who.rate, numberIn(lessonsEl.value) || 0));
      summary(box, who);
      recheck(box);
    };
    lessonsEl.addEventListener('input', byLessons);
    amountEl.addEventListener('input', () => {
      const l = lessonsFor(who.rate, numberIn(amountEl.value) || 0);
      if (l !== null) lessonsEl.value = String(l);
      summary(box, who);
      recheck(box);
    });
    field(box, 'student').addEventListener('change', (ev) => {
      who = stu(S.db, ev.target.value);
      studentParts(box, who);
      const main = payPresets(S.db, who).find((p) => p.main);
      if (main) lessonsEl.value = String(main.lessons);
      byLessons();
    });
    box.querySelector('.presets').addEventListener('click', (ev) => {
      const btn = ev.target instanceof Element ? ev.target.closest('[data-preset]') : null;
      if (!btn) return;
      const p = payPresets(S.db, who)[Number(btn.dataset.preset)];
      lessonsEl.value = String(p.lessons);
      byLessons();
      if (p.amount !== undefined) {
        amountEl.value = String(p.amount);
        summary(box, who);
        recheck(box);
      }
    });
    summary(box, who);
  });
}

onClick('pay-new', (el) => paymentModal(el.dataset.student));

onClick('pay-save', (el) => {
  const box = el.closest('.dialog');
  const f = readForm(box);
  // a refusal writes nothing and keeps the dialog open
  box.dataset.refused = '1';
  const problem = recheck(box);
  if (problem) {
    if (problem.field !== 'student') field(box, problem.field).focus();
    toast(problem.error);
    return;
  }
  closeModal();
  change((db) => recordPayment(db, f, env()), { ok: (p) => p && !p.error && recordedText(S.db, p), undo: true });
});

provide('pay', () => paymentModal());
