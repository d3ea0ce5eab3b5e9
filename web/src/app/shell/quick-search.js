// Quick search over students, homework, materials, tests, lesson notes and commands.

import { S } from './state.js';
import { html } from '../../core/text/html.js';
import { searchItems } from '../../core/views/search.js';
import { setHtml } from './dom.js';
import { dayText } from './clock.js';
import { modal, closeModal } from './modal.js';
import { icon } from './icons.js';
import { onClick } from './acts.js';
import { COMMANDS, runCommand } from './commands.js';
import { go } from './render.js';

function open(item) {
  closeModal();
  const o = item.open;
  if (o.command) runCommand(o.command);
  else if (o.section) go(o.section);
  else if (o.lesson) runCommand('lesson-open', o.lesson);
  else if (o.student) go('student', o.student);
}

function listMarkup(items, selected) {
  if (!items.length) return html`<li class="search-empty">Ничего не нашлось.</li>`;
  return html`${items.map((it, i) => html`<li role="option" id="sr-${i}" class="search-item${i === selected ? ' selected' : ''}"
      aria-selected="${i === selected ? 'true' : 'false'}" data-act="search-pick" data-index="${i}">
    <span class="search-kind">${it.kind}</span>
    <span class="search-title">${it.title}</span>
    ${it.detail ? html`<span class="search-detail">${it.detail}</span>` : ''}
  </li>`)}`;
}

let items = [];
let selected = 0;

function redraw(box) {
  const list = box.querySelector('.search-list');
  setHtml(list, listMarkup(items, selected));
  const input = box.querySelector('.search-input');
  if (items.length) input.setAttribute('aria-activedescendant', 'sr-' + selected);
  else input.removeAttribute('aria-activedescendant');
  const el = list.querySelector('.selected');
  if (el) el.scrollIntoView({ block: 'nearest' });
}

export function searchModal() {
  if (!S.db) return;
  modal(html`
    <div class="search-box">${icon('search')}
      <input class="search-input" type="search" autocomplete="off" spellcheck="false" role="combobox" aria-expanded="true"
        aria-controls="search-list" aria-label="Поиск" placeholder="Ученик, телефон, задание, тест или действие">
    </div>
    <ul class="search-list" id="search-list" role="listbox"></ul>
    <div class="search-hint"><span><kbd>↑</kbd><kbd>↓</kbd> выбрать</span><span><kbd>Enter</kbd> открыть</span><span><kbd>Esc</kbd> закрыть</span></div>`,
  (box) => {
    const input = box.querySelector('.search-input');
    const find = () => {
      items = searchItems(S.db, input.value, { commands: COMMANDS, dayText });
      selected = 0;
      redraw(box);
    };
    input.addEventListener('input', find);
    input.addEventListener('keydown', (ev) => {
      if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
        ev.preventDefault();
        if (!items.length) return;
        selected = Math.max(0, Math.min(items.length - 1, selected + (ev.key === 'ArrowDown' ? 1 : -1)));
        redraw(box);
      } else if (ev.key === 'Enter') {
        ev.preventDefault();
        if (items[selected]) open(items[selected]);
      }
    });
    find();
  }, { wide: true, label: 'Поиск' });
}

onClick('search', searchModal);
onClick('search-pick', (el) => {
  const it = items[Number(el.dataset.index)];
  if (it) open(it);
});
