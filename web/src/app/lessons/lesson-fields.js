// Pieces of the lesson dialogs shared by the single, group and new-lesson dialogs and the student
// dialog's weekly plan.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { DURS } from '../../core/teaching/lessons.js';
import { linksFor, serviceName } from '../../core/teaching/lesson-links.js';
import { rub } from '../../core/text/words.js';
import { entryShown } from '../../core/money/prices.js';
import { option } from '../ui/form.js';

// "Открыть Телемост", "Открыть доску", or the hint where to put the links.
export function entryButtons(l) {
  // built-in boards appear with the journal server's address (the lesson board's own feature)
  const { video, board } = linksFor(S.db, l, '');
  if (!video && !board) {
    return html`<p class="hint">Добавьте ссылку на Телемост или Zoom и на доску в карточку ученика (или общие — в «Данные» → «Профиль»), и здесь появятся кнопки входа в урок.</p>`;
  }
  const name = serviceName(video);
  return html`<div class="row">
    ${video ? html`<a class="btn sm" href="${video}" target="_blank" rel="noopener">${name ? `Открыть ${name}` : 'Открыть видеоурок'}</a>` : ''}
    ${board ? html`<a class="btn sm" href="${board}" target="_blank" rel="noopener">Открыть доску</a>` : ''}
  </div>`;
}

export const durOptions = (chosen) => DURS.map((d) => option(d, `${d} мин`, chosen));

// "Тариф" and "Предмет" for a student who has any; chosen: the identifiers, "" for the main price.
export function extraSelects(s, tariff = '', subj = '') {
  const tariffs = Array.isArray(s.tariffs) ? s.tariffs : [];
  const subjects = Array.isArray(s.subjects) ? s.subjects : [];
  return html`
    ${tariffs.length ? html`<label class="field"><span>Тариф</span><select class="input" name="tariff">
      ${option('', `Основной — ${rub(s.rate || 0)}`, tariff)}
      ${tariffs.map((t) => option(t.id, `${t.name} — ${rub(t.price)}`, tariff))}</select></label>` : ''}
    ${subjects.length ? html`<label class="field"><span>Предмет</span><select class="input" name="subj">
      ${option('', `${s.subject || 'Основной'} — ${rub(s.rate || 0)}`, subj)}
      ${subjects.map((x) => option(x.id, `${x.name} — ${rub(entryShown(s, x))}${x.dur ? `, ${x.dur} мин` : ''}`, subj))}</select></label>` : ''}`;
}
