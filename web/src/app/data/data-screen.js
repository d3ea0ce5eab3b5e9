// "Данные": what is in the journal, copies by hand, the history, reminders, appearance,
// diagnostics and starting over.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { THEMES, ZOOMS, normTheme } from '../../core/views/theme.js';
import { header } from '../ui/screen-header.js';
import { icon } from '../shell/icons.js';
import { keptZoom } from '../shell/theme.js';
import { dayText } from '../shell/clock.js';
import { screen } from '../shell/screens.js';
import { historyPanel, loadHistory } from './history-panel.js';
import { cloudPanel } from '../cloud/cloud.js';
import { zonePanel } from './zone-panel.js';
import '../schedule/ics-export.js';
import { requisitesPanel } from '../payments/requisites-dialog.js';
import { profilePanel } from './profile-panel.js';
import { autoMarkPanel } from '../reminders/automark-run.js';
import { remindersPanel, fillReminders } from '../reminders/reminders-panel.js';
import { securitySection } from '../lock/pin-panel.js';
import { updatePanel } from '../update/update-panel.js';

export function sizeText(chars) {
  const kb = chars / 1024;
  return kb > 1024 ? `${(kb / 1024).toFixed(1).replace('.', ',')} МБ` : `${Math.round(kb)} КБ`;
}

export function journalSize() {
  if (!S.lastSize && S.db) S.lastSize = JSON.stringify(S.db).length;
  return S.lastSize;
}

const row = (label, value, cls) => html`<div class="kv"><dt>${label}</dt><dd class="${cls || ''}">${value}</dd></div>`;

function contentsPanel() {
  const db = S.db;
  return html`<section class="panel">
    <h2>${icon('data')}Что в журнале</h2>
    <dl class="kv-list">
      ${row('Учеников', db.students.filter((s) => !s.archived).length)}
      ${row('Уроков', db.lessons.length)}
      ${row('Оплат', db.payments.length)}
      ${row('Заданий', db.homework.length)}
      ${row('Последняя копия', db.lastBackup ? dayText(db.lastBackup) : 'ещё не сохранялась')}
      ${row('Сохранение', S.storageOk && !S.saveBlocked ? 'работает' : 'не работает', S.storageOk && !S.saveBlocked ? 'ok' : 'bad')}
    </dl>
  </section>`;
}

function backupPanel() {
  return html`<section class="panel">
    <h2>${icon('download')}Резервная копия</h2>
    <p>Журнал хранится на этом компьютере. Каждый день программа сама кладёт копию в папку <b>Документы › Урокодел › Автокопии</b> и хранит последние 60. Время от времени копируйте эту папку на флешку или в облако.</p>
    <div class="row">
      <button type="button" class="btn primary" data-act="backup-save">${icon('download')}Сохранить копию</button>
      <button type="button" class="btn" data-act="backup-folder">${icon('folder')}Открыть папку с копиями</button>
      <button type="button" class="btn" data-act="restore-pick">${icon('upload')}Восстановить из файла</button>
      <input type="file" accept=".json,application/json" hidden data-change="restore-file">
    </div>
    <p class="hint">Копией можно перенести журнал на другое устройство: сохраните её здесь и восстановите там.</p>
  </section>`;
}

function appearancePanel() {
  const theme = normTheme(S.db.teacher.theme);
  const zoom = keptZoom();
  return html`<section class="panel">
    <h2>${icon('light')}Оформление</h2>
    <div class="theme-cards" role="group" aria-label="Оформление">${THEMES.map((t) => html`
      <button type="button" class="theme-card" data-act="theme" data-choice="${t.id}" aria-pressed="${t.id === theme ? 'true' : 'false'}">
        <span class="theme-preview preview-${t.id}" aria-hidden="true"><i></i><i></i><i></i></span>
        <span class="theme-name">${icon(t.id)}${t.title}</span>
      </button>`)}
    </div>
    <h3>Размер текста</h3>
    <div class="segmented" role="group" aria-label="Размер текста">${ZOOMS.map((z) => html`
      <button type="button" data-act="zoom" data-choice="${z.size}" aria-pressed="${z.size === zoom ? 'true' : 'false'}">${z.title}</button>`)}
    </div>
  </section>`;
}

function diagPanel() {
  const errors = S.errLog.length;
  return html`<section class="panel">
    <h2>${icon('shield')}Диагностика</h2>
    <dl class="kv-list">
      ${row('Версия', (S.info && S.info.version) || '—')}
      ${row('Формат данных', S.db.v)}
      ${row('Размер журнала', sizeText(journalSize()))}
      ${row('Ошибки за сеанс', errors || 'нет', errors ? 'bad' : '')}
    </dl>
    ${errors ? html`<details class="errors"><summary>Показать ошибки</summary><pre>${S.errLog.slice(-10).join('\n\n')}</pre></details>` : ''}
    <div class="row">
      <button type="button" class="btn" data-act="open-logs">Открыть журнал ошибок</button>
      <button type="button" class="btn" data-act="support-file">Файл для поддержки</button>
      <button type="button" class="btn" data-act="copy-diag">${icon('copy')}Скопировать сведения</button>
    </div>
    <p class="muted">Если что-то работает не так, сохраните файл для поддержки и приложите его к письму. Данных учеников в нём нет.</p>
  </section>`;
}

function restartPanel() {
  return html`<section class="panel">
    <h2>${icon('trash')}Начать заново</h2>
    <p>Текущий журнал перед этим сохранится в истории журнала.</p>
    <div class="row">
      <button type="button" class="btn danger-outline" data-act="wipe" data-two="Удалить без возврата?">Удалить все данные</button>
      <button type="button" class="btn" data-act="open-demo" data-two="Заменить журнал примером?">Открыть пример</button>
    </div>
  </section>`;
}

screen('data', {
  draw: () => html`${header('Данные', 'Копии журнала, оформление и диагностика')}
    <div class="stack">
      ${profilePanel()}
      <div class="columns">${backupPanel()}${contentsPanel()}</div>
      ${cloudPanel()}
      ${securitySection()}
      <div class="columns">${remindersPanel()}<div class="column">${autoMarkPanel()}${requisitesPanel()}</div></div>
      ${historyPanel()}
      <div class="columns">${appearancePanel()}<div class="column">${zonePanel()}${updatePanel()}${diagPanel()}${restartPanel()}</div></div>
    </div>`,
  after() {
    loadHistory();
    fillReminders();
  },
});
