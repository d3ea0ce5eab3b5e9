// "Статистика": the month's goals, four figures, the finance panel, twelve months of money or
// lessons, the tax and expense panels, the real hourly rate, income by student and load by
// weekday. The figures come from one model of the journal (core/money/stats.js).

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { statsModel, chartBars, chartTable } from '../../core/money/stats.js';
import { rubK } from '../../core/text/words.js';
import { header } from '../ui/screen-header.js';
import { onClick } from '../shell/acts.js';
import { render } from '../shell/render.js';
import { screen } from '../shell/screens.js';
import { columns, meter } from './bars.js';
import { taxSection } from './tax-panel.js';
import { expenseSection } from './expense-panel.js';
import { goalsHTML } from '../today/goals-panel.js';

// "Деньги" or "Уроки": the chart shown; a view choice, not kept in the journal.
let chartMode = 'money';

const toneCls = (tone) => (tone ? ` tone-${tone}` : '');

function figures(list) {
  return html`<div class="money-tiles">${list.map((f) => html`<div class="tile-money${toneCls(f.tone)}">
    <div class="tile-title">${f.title}</div><div class="tile-sum">${f.value}</div><div class="meta">${f.note}</div></div>`)}</div>`;
}

function finance(f) {
  return html`<section class="panel">
    <div class="panel-head"><h2>Финансы</h2><span class="meta">по проведённым урокам и оплатам</span></div>
    <div class="st-cells">${f.cells.map((c) => html`<div class="st-cell">
      <div class="tile-title">${c.title}</div><div class="st-val${toneCls(c.tone)}">${c.value}</div>${c.note ? html`<div class="meta">${c.note}</div>` : ''}</div>`)}</div>
    ${f.low ? html`<p class="st-low">${f.low.lead}${f.low.students.map((x, i) => html`${i ? ', ' : ''}<button type="button" class="link-btn" data-act="go" data-to="student" data-student="${x.student.id}">${x.text}</button>`)}${f.low.tail}</p>` : ''}
  </section>`;
}

function chart(months) {
  const money = chartMode === 'money';
  const title = money ? 'Оплаты по месяцам' : 'Проведено уроков по месяцам';
  return html`<section class="panel">
    <div class="panel-head"><h2>${title}</h2>
      <div class="segmented" role="group" aria-label="Что показать">
        <button type="button" data-act="stats-chart" data-mode="money" aria-pressed="${money ? 'true' : 'false'}">Деньги</button>
        <button type="button" data-act="stats-chart" data-mode="lessons" aria-pressed="${money ? 'false' : 'true'}">Уроки</button>
      </div></div>
    ${columns(chartBars(months, chartMode), title)}
    <details class="st-fold st-months"><summary>Показать таблицей</summary>
      <div class="table-wrap"><table class="hist st-table">
        <thead><tr><th>Месяц</th><th class="num">Оплаты</th><th class="num">Проведено уроков</th><th class="num">Заработано уроками</th></tr></thead>
        <tbody>${chartTable(months).map((r) => html`<tr><td>${r[0]}</td><td class="num">${r[1]}</td><td class="num">${r[2]}</td><td class="num">${r[3]}</td></tr>`)}</tbody>
      </table></div></details>
  </section>`;
}

function hourly(r) {
  if (!r.rows.length) return '';
  return html`<section class="panel">
    <div class="panel-head"><h2>Реальная ставка в час</h2><span class="meta">за 3 месяца</span></div>
    <p class="hint">${r.lead}</p>
    <div class="table-wrap"><table class="hist st-table">
      <thead><tr><th>Ученик</th><th class="num">Уроков</th><th class="num">По прайсу, ₽/ч</th><th class="num">На самом деле, ₽/ч</th></tr></thead>
      <tbody>${r.rows.map((x) => html`<tr><td>${x.student.name}</td><td class="num">${x.lessons}</td><td class="num">${rubK(x.nominal)}</td>
        <td class="num${x.low ? ' tax-warn' : ''}">${rubK(x.hour)}</td></tr>`)}</tbody>
    </table></div>
    ${r.note ? html`<p class="st-low">${r.note}</p>` : ''}
  </section>`;
}

function byStudent(rows) {
  return html`<section class="panel">
    <h2>Доход по ученикам за 3 месяца</h2>
    ${rows.length ? html`<ul class="st-rows">${rows.map((x) => html`<li class="st-row">
      <button type="button" class="link-btn st-name" data-act="go" data-to="student" data-student="${x.student.id}">${x.student.name}</button>
      <span class="meta">${x.text}</span>${meter(x.bar)}<span class="st-num">${x.share}%</span></li>`)}</ul>`
      : html`<p class="muted">Проведённых уроков за 3 месяца нет.</p>`}
  </section>`;
}

function load(l) {
  return html`<section class="panel">
    <div class="panel-head"><h2>Загрузка по дням недели</h2><span class="meta">Сколько уроков в среднем, по последним 8 неделям</span></div>
    <ol class="st-load">${l.days.map((d) => html`<li title="${d.day}: ${d.text}">
      <span class="col-track"><span class="col-bar" style="height:${d.bar}%"><span class="col-val">${d.text}</span></span></span>
      <span class="col-label">${d.day}</span></li>`)}</ol>
    ${l.freest ? html`<p>${l.freest}</p>` : ''}
  </section>`;
}

function draw() {
  const m = statsModel(S.db, S.today);
  const acts = html`<button type="button" class="btn" data-act="goals-edit">Цели на месяц</button>`;
  return html`${header('Статистика', m.subtitle, acts)}
    <div class="stack stats">
      ${goalsHTML(m.goals)}
      ${figures(m.figures)}
      ${finance(m.finance)}
      ${chart(m.months)}
      ${taxSection(m.tax)}
      ${expenseSection(m.expenses)}
      ${hourly(m.hourly)}
      ${byStudent(m.byStudent)}
      ${load(m.load)}
    </div>`;
}

screen('stats', { draw });

onClick('stats-chart', (el) => {
  chartMode = el.dataset.mode === 'lessons' ? 'lessons' : 'money';
  render();
});
