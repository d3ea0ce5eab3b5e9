// The tutor's time zone on the data screen, and the way to the calendar export.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { TZ_LIST, tzName, tzOk, deviceTz, FALLBACK_TZ } from '../../core/time/zones.js';
import { onChange } from '../shell/acts.js';
import { change, settleSave } from '../shell/persist.js';
import { icon } from '../shell/icons.js';
import { toast } from '../shell/toast.js';
import { clockNow } from '../shell/tutor-time.js';

const option = (value, label, chosen) => html`<option value="${value}"${value === chosen ? html` selected` : ''}>${label}</option>`;

export function zonePanel() {
  const chosen = tzOk(S.db.teacher.tz) ? S.db.teacher.tz : '';
  const listed = TZ_LIST.some((z) => z.zone === chosen);
  return html`<section class="panel">
    <h2>${icon('sched')}Часовой пояс</h2>
    <label class="field"><span>Мой часовой пояс</span>
      <select class="input" data-change="teacher-tz">
        ${option('', `Как на этом компьютере (${tzName(deviceTz() || FALLBACK_TZ)})`, chosen)}
        ${TZ_LIST.map((z) => option(z.zone, z.label, chosen))}
        ${chosen && !listed ? option(chosen, tzName(chosen), chosen) : ''}
      </select></label>
    <p class="hint">Время уроков записано по этому поясу: по нему программа решает, какой сегодня день и какие уроки уже прошли.</p>
    <div class="row"><button type="button" class="btn" data-act="ics-open">${icon('download')}Расписание в календарь</button></div>
  </section>`;
}

onChange('teacher-tz', (el) => {
  const zone = el.value;
  if (zone !== '' && !tzOk(zone)) {
    toast('Этот часовой пояс на компьютере неизвестен');
    return;
  }
  change((db) => {
    db.teacher.tz = zone;
  }, { ok: `Часовой пояс: ${tzName(zone || deviceTz() || FALLBACK_TZ)}` });
  // "Today" is fixed while the page lives; in another zone it may be another day already.
  if (clockNow().date !== S.today) settleSave().then(() => window.location.reload());
});
