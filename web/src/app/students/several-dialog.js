// "Несколько учеников": one student a line, added all at once.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { lastPrice, parseSeveral, severalPreview, addSeveral } from '../../core/views/student-form.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { value, field, refuse } from '../ui/form.js';
import { typedNumber } from '../../core/money/typed.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';

const read = (box) => parseSeveral(value(box, 'lines'), value(box, 'price'));

export function severalModal() {
  modal(html`<h2>Несколько учеников</h2>
    <label class="field"><span>Один ученик — одна строка</span>
      <textarea class="input" name="lines" rows="8" placeholder="Маша Иванова, английский, 7 класс, 1500&#10;Петя Ким, математика"></textarea>
      <small class="hint">Имя, предмет, класс или цель и цена — через запятую. Цену можно не писать.</small></label>
    <label class="field"><span>Цена, если не указана, ₽</span><input class="input narrow" name="price" inputmode="decimal" autocomplete="off" value="${lastPrice(S.db)}"></label>
    <p class="several-preview" aria-live="polite"></p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="several-add">Добавить</button></div>`, (box) => {
    const show = () => {
      box.querySelector('.several-preview').textContent = severalPreview(read(box));
    };
    field(box, 'lines').addEventListener('input', show);
    field(box, 'price').addEventListener('input', show);
  }, { wide: true });
}

onClick('several-add', (el) => {
  const box = el.closest('.dialog');
  const price = typedNumber(value(box, 'price'), 'price');
  if (price.error) {
    refuse(box, 'price', price.error);
    toast(price.error);
    return;
  }
  const list = read(box);
  if (!list.length) {
    refuse(box, 'lines', 'Впишите хотя бы одно имя');
    toast('Впишите хотя бы одно имя');
    return;
  }
  closeModal();
  change((db) => addSeveral(db, list, env()), { ok: (n) => `Добавлено учеников: ${n}`, undo: 'Ученики не добавлены' });
});
