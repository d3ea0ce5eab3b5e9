// The dialog "Расписание в календарь": planned lessons as an .ics file through the host.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { icsText, icsLessons, icsPeriodEnd, ICS_PERIODS, ICS_ALARMS, ICS_ALARM_DEFAULT } from '../../core/time/ical.js';
import { nat, errText } from '../shell/nat.js';
import { onClick, onChange } from '../shell/acts.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { tutorTz } from '../shell/tutor-time.js';

let period = ICS_PERIODS[0].id;
let alarm = ICS_ALARM_DEFAULT;

const chosenLessons = () => icsLessons(S.db, S.today, icsPeriodEnd(S.today, period));

function countLine() {
  const n = chosenLessons().length;
  return n ? `Уроков в файле: ${n}.` : 'В этот период уроков не запланировано.';
}

function body() {
  return html`<h2>Расписание в календарь</h2>
    <h3>Или файлом — один раз</h3>
    <label class="field"><span>Период</span>
      <select class="input" data-change="ics-period">${ICS_PERIODS.map((p) => html`
        <option value="${p.id}"${p.id === period ? html` selected` : ''}>${p.label}</option>`)}</select></label>
    <label class="field"><span>Напоминание в телефоне</span>
      <select class="input" data-change="ics-alarm">${ICS_ALARMS.map((a) => html`
        <option value="${a.min}"${a.min === alarm ? html` selected` : ''}>${a.label}</option>`)}</select></label>
    <p class="ics-count" aria-live="polite">${countLine()}</p>
    <p class="hint">Как добавить в телефон: отправьте файл себе в Telegram или на почту и откройте его на iPhone. Если пользуетесь Google Календарём, загрузите файл через «Настройки › Импорт»: при повторной выгрузке уроки обновятся, а не задвоятся.</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button>
      <button type="button" class="btn primary" data-act="ics-save">Сохранить файл</button></div>`;
}

export function icsModal() {
  modal(body());
}

function recount(el) {
  const line = el.closest('.dialog').querySelector('.ics-count');
  if (line) line.textContent = countLine();
}

onClick('ics-open', icsModal);

onChange('ics-period', (el) => {
  period = el.value;
  recount(el);
});

onChange('ics-alarm', (el) => {
  alarm = Number(el.value) || 0;
});

onClick('ics-save', async () => {
  const lessons = chosenLessons();
  if (!lessons.length) {
    toast('Нет уроков для выгрузки');
    return;
  }
  const text = icsText(S.db, lessons, { alarm, brief: false, now: Date.now(), tz: tutorTz() });
  try {
    await nat('nativeExport', `уроки-${S.today}.ics`, text);
  } catch (e) {
    toast(errText(e));
    return;
  }
  toast('Файл календаря сохранён');
  closeModal();
});
