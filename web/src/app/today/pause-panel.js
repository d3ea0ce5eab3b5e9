// "Пора позвать обратно" on the control centre: students whose pause comes to its end, with the
// message that calls them back and the way to put their schedule back.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { pauseDue, pauseDueText, pauseMessage } from '../../core/money/pause.js';
import { avatar } from '../ui/chips.js';
import { copyText } from '../ui/copy.js';
import { onClick } from '../shell/acts.js';
import { env } from '../shell/clock.js';
import '../students/pause-dialog.js';
import { todayBanner } from './banners.js';

function draw(clock) {
  const list = pauseDue(S.db, clock.date);
  if (!list.length) return '';
  return html`<section class="panel td-pauses">
    <h2>Пора позвать обратно</h2>
    <ul class="td-list">${list.map((s) => html`<li class="td-row">${avatar(s)}<div class="grow"><div class="td-line">${s.name}</div><div class="meta">${pauseDueText(s)}</div></div>
      <div class="td-acts"><button type="button" class="btn sm" data-act="pause-write" data-student="${s.id}">Написать</button>
        <button type="button" class="btn sm primary" data-act="pause-off" data-student="${s.id}">Вернуть расписание</button></div></li>`)}</ul>
  </section>`;
}

todayBanner('pauses', draw);

// Without the bot the text goes to the clipboard.
onClick('pause-write', (el) => {
  const s = stu(S.db, el.dataset.student);
  if (s && s.pause) copyText(pauseMessage(s, env().today), 'Текст скопирован — отправьте ученику');
});
