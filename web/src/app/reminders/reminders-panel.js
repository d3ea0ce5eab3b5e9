// "Напоминания" on the data screen: when to remind, the evening reminder, the check before a
// lesson, and what the host offers (keeping the journal at the clock, autostart, a test
// notification). Rows of host functions this shell does not have are left out.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { REMIND_CHOICES, remindOf, eveningAtOf, eveningOn, precheckOn } from '../../core/views/reminders.js';
import { onClick, onChange } from '../shell/acts.js';
import { nat, errText } from '../shell/nat.js';
import { change } from '../shell/persist.js';
import { icon } from '../shell/icons.js';
import { option, field, refuse } from '../ui/form.js';
import { toast } from '../shell/toast.js';

const offered = (name) => typeof globalThis[name] === 'function';
const checked = (on) => (on ? html` checked` : '');

const PRECHECK = 'За 10 минут до урока проверять: ссылка на звонок, долг, непроверенное ДЗ, неотмеченный прошлый урок';
const TRAY = 'При закрытии окна оставлять журнал работать у часов, чтобы он напоминал об уроках';

// A value from an older version that is not offered any more stays chosen rather than turning
// into "Не напоминать" on the next save.
function remindOptions(current) {
  const list = REMIND_CHOICES.some((c) => c.value === current) ? REMIND_CHOICES : [...REMIND_CHOICES, { value: current, label: `За ${current} мин` }];
  return list.map((c) => option(c.value, c.label, current));
}

export function remindersPanel() {
  const t = S.db.teacher;
  return html`<section class="panel reminders-panel">
    <h2>${icon('sched')}Напоминания</h2>
    <label class="field"><span>Напоминать перед уроком</span>
      <select class="input" name="remind">${remindOptions(remindOf(t))}</select></label>
    <div class="evening-row">
      <label class="check-row"><input type="checkbox" name="evening"${checked(eveningOn(t))}><span>Вечером напомнить отметить уроки, в</span></label>
      <input class="input" type="time" name="eveningAt" value="${eveningAtOf(t)}" aria-label="Время вечернего напоминания">
    </div>
    <label class="check-row"><input type="checkbox" name="precheck"${checked(precheckOn(t))}><span>${PRECHECK}</span></label>
    ${offered('nativeSetCloseToTray') ? html`<label class="check-row"><input type="checkbox" name="closeToTray"${checked(t.closeToTray !== false)}><span>${TRAY}</span></label>` : ''}
    <div class="row">
      <button type="button" class="btn primary" data-act="reminders-save">Сохранить</button>
      ${offered('nativeNotify') ? html`<button type="button" class="btn" data-act="notify-test">Проверить уведомление</button>` : ''}
    </div>
    ${offered('nativeGetAutostart') && offered('nativeSetAutostart') ? html`<label class="check-row autostart-row">
      <input type="checkbox" data-change="autostart" disabled><span>Запускать журнал вместе с системой</span></label>` : ''}
    <p class="hint">Напоминания приходят, пока журнал открыт или работает у часов.</p>
  </section>`;
}

// The autostart box is drawn unset and filled in once the host has answered.
export function fillReminders() {
  const box = document.querySelector('[data-change="autostart"]');
  if (!box) return;
  nat('nativeGetAutostart').then((on) => {
    box.checked = on === true;
  }, () => {}).finally(() => {
    box.disabled = false;
  });
}

onClick('reminders-save', (el) => {
  const box = el.closest('.reminders-panel');
  const typed = field(box, 'eveningAt').value;
  const evening = field(box, 'evening').checked;
  const timeOk = typed === eveningAtOf({ eveningAt: typed });
  if (!timeOk && evening) {
    refuse(box, 'eveningAt', 'Укажите время вечернего напоминания, например 20:00');
    return;
  }
  // an emptied time of a switched-off reminder keeps the one it had
  const eveningAt = timeOk ? typed : eveningAtOf(S.db.teacher);
  const tray = field(box, 'closeToTray');
  change((db) => {
    const t = db.teacher;
    t.remind = Number(field(box, 'remind').value);
    t.evening = evening;
    t.eveningAt = eveningAt;
    if (field(box, 'precheck').checked) delete t.precheck;
    else t.precheck = false;
    if (tray) t.closeToTray = tray.checked;
  }, { ok: 'Напоминания сохранены' });
  if (tray) nat('nativeSetCloseToTray', tray.checked).catch(() => {});
});

onChange('autostart', (el) => {
  const on = el.checked;
  nat('nativeSetAutostart', on).then(() => {
    toast(on ? 'Журнал будет запускаться вместе с системой' : 'Автозапуск выключен');
  }, (e) => {
    el.checked = !on;
    toast('Не получилось: ' + errText(e));
  });
});

onClick('notify-test', () => nat('nativeNotify', 'Так выглядит напоминание', 'Урок в 16:00: Маша Иванова. Английский.').then(
  () => toast('Уведомление отправлено. Если его не видно, проверьте режим «Не беспокоить» в системе.'),
  (e) => toast('Не получилось: ' + errText(e)),
));
