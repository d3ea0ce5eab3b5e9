// "Новая цена с даты" from the students screen's "Цены": the date, how the price changes, the
// students with "{old} → {new}", and the message to them. Messages go to the copy list: the bot
// does not send them yet.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { addDays, monthEnd } from '../../core/time/dates.js';
import {
  PRICE_HOW, PRICE_TEMPLATE, pricePreview, priceStudents, priceProblem, priceChange, priceDoneText, priceMessage,
} from '../../core/money/price-change.js';
import { rub } from '../../core/text/words.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { option, value, field, refuse } from '../ui/form.js';
import { setHtml } from '../shell/dom.js';
import { offered } from '../shell/offered.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { copyText } from '../ui/copy.js';

const nextMonthFirst = (today) => addDays(monthEnd(today.slice(0, 7)), 1);

function rows(box) {
  const ticked = new Set([...box.querySelectorAll('[name="who"]:checked')].map((x) => x.value));
  const list = pricePreview(S.db, value(box, 'date'), value(box, 'how'), value(box, 'amount'));
  return html`${list.map((x) => html`<label class="check-row price-row"><input type="checkbox" name="who" value="${x.s.id}"${ticked.has(x.s.id) ? html` checked` : ''}>
    <span class="grow">${x.s.name}</span><span class="meta">${x.price !== x.old ? `${rub(x.old)} → ${rub(x.price)}` : rub(x.old)}</span></label>`)}`;
}

export function priceModal() {
  if (!priceStudents(S.db).length) {
    toast('Нет учеников со ставкой');
    return;
  }
  modal(html`<h2>Новая цена с даты</h2>
    <div class="form-grid three">
      <label class="field"><span>С какого числа</span><input class="input" type="date" name="date" value="${nextMonthFirst(S.today)}"></label>
      <label class="field"><span>Как изменить</span><select class="input" name="how">${PRICE_HOW.map((h) => option(h.key, h.label, 'set'))}</select></label>
      <label class="field"><span>Сколько</span><input class="input" name="amount" inputmode="decimal" autocomplete="off" placeholder="Например, 2000"></label>
    </div>
    <fieldset class="field"><legend>Ученики <button type="button" class="link-btn" data-act="price-all" data-on="1">все</button> · <button type="button" class="link-btn" data-act="price-all" data-on="">никто</button></legend>
      <div class="price-list"></div></fieldset>
    <label class="check-row"><input type="checkbox" name="notify" checked> ${offered('bot') ? 'Сообщить ученикам: через бота — сразу, остальным — текст для копирования' : 'Сообщить ученикам: текст для копирования'}</label>
    <label class="field price-text"><span>Текст сообщения</span><textarea class="input" name="text" rows="4">${PRICE_TEMPLATE}</textarea></label>
    <p class="hint">{Имя}, {дата}, {новая} и {старая} подставятся для каждого ученика.</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="price-save">Изменить цену</button></div>`, (box) => {
    const list = box.querySelector('.price-list');
    const redraw = () => setHtml(list, rows(box));
    setHtml(list, rows(box));
    for (const el of box.querySelectorAll('[name="who"]')) el.checked = true;
    for (const name of ['date', 'how', 'amount']) field(box, name).addEventListener('input', redraw);
    field(box, 'how').addEventListener('change', redraw);
    const text = box.querySelector('.price-text');
    field(box, 'notify').addEventListener('change', (ev) => {
      text.hidden = !ev.target.checked;
    });
  }, { wide: true });
}

onClick('price-all', (el) => {
  for (const x of el.closest('.dialog').querySelectorAll('[name="who"]')) x.checked = Boolean(el.dataset.on);
});

// The texts of the copy list on screen, by row.
let copyTexts = [];

// The students the bot cannot reach, each with his text and "Копировать".
function copyList(items) {
  copyTexts = items.map((x) => x.text);
  modal(html`<h2>Сообщения о новой цене</h2>
    <p>${offered('bot') ? 'Этим ученикам бот не подключён — скопируйте и отправьте сами.' : 'Скопируйте и отправьте каждому сами.'}</p>
    <ul class="copy-list">${items.map((x, i) => html`<li class="copy-item"><div class="copy-who"><b>${x.s.name}</b>
      <button type="button" class="btn sm" data-act="price-copy" data-i="${i}">Копировать</button></div>
      <p class="copy-text">${x.text}</p></li>`)}</ul>
    <div class="dialog-acts"><button type="button" class="btn primary" data-act="close">Готово</button></div>`, null, { wide: true });
}

onClick('price-copy', async (el) => {
  if (await copyText(copyTexts[Number(el.dataset.i)])) el.textContent = 'Скопировано';
});

onClick('price-save', (el) => {
  const box = el.closest('.dialog');
  const f = {
    date: value(box, 'date'),
    how: value(box, 'how'),
    amount: value(box, 'amount'),
    ids: [...box.querySelectorAll('[name="who"]:checked')].map((x) => x.value),
  };
  const notify = field(box, 'notify').checked;
  const template = value(box, 'text');
  // a refusal writes nothing and keeps the dialog open
  const problem = priceProblem(S.db, f);
  if (problem) {
    refuse(box, problem.field, problem.error);
    toast(problem.error);
    return;
  }
  closeModal();
  const out = change((db) => priceChange(db, f, env()), { ok: (r) => r && r.changed && priceDoneText(f.date, r.changed.length), undo: true });
  if (!notify || !out || !out.changed) return;
  copyList(out.changed.map((x) => ({ s: x.s, text: priceMessage(template, x.s, f.date, x.old, x.price) })));
});
