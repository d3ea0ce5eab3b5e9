// "Из банка вопросов": a new test gathered from the questions of chosen topics.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { bankGroups, bankTitle, pickFromBank } from '../../core/teaching/tests.js';
import { word } from '../../core/text/words.js';
import { onClick, onChange } from '../shell/acts.js';
import { env } from '../shell/clock.js';
import { modal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { value } from '../ui/form.js';
import { testBuilder } from './test-builder.js';

let titleTyped = false;

const chosen = (box) => [...box.querySelectorAll('input[data-change="bank-group"]:checked')].map((el) => el.value);

export function bankModal() {
  titleTyped = false;
  modal(html`<h2>Из банка вопросов</h2>
    <div class="bank-groups">${bankGroups(S.db.tests).map((g) => html`<label class="check-row">
      <input type="checkbox" value="${g.name}" data-change="bank-group"><span>${g.name}</span><span class="hint">${g.count} вопр.</span></label>`)}
    </div>
    <div class="columns tight">
      <label class="field"><span>Вопросов</span><input class="input" type="number" name="count" min="1" max="50" value="10"></label>
      <label class="field"><span>Название</span><input class="input" name="title" maxlength="100"></label>
    </div>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="bank-make">Собрать</button>
    </div>`, (box) => {
    box.querySelector('[name="title"]').addEventListener('input', () => { titleTyped = true; });
  });
}

onChange('bank-group', (el) => {
  const box = el.closest('.dialog');
  if (!titleTyped) box.querySelector('[name="title"]').value = chosen(box).length ? bankTitle(chosen(box)) : '';
});

onClick('bank-make', (btn) => {
  const box = btn.closest('.dialog');
  const names = chosen(box);
  if (!names.length) {
    toast('Отметьте хотя бы одну тему');
    return;
  }
  const count = Math.min(50, Math.max(1, Math.round(Number(value(box, 'count')) || 10)));
  const questions = pickFromBank(S.db.tests, names, count, env().random);
  const title = value(box, 'title').trim() || bankTitle(names);
  testBuilder(null, { title, topic: names.length === 1 ? names[0] : '', questions }, 'Тест из банка: проверьте');
  toast(`Собрано ${questions.length} ${word(questions.length, 'вопрос', 'вопроса', 'вопросов')}`);
});
