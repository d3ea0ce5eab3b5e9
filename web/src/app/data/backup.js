// Copies by hand, the history's records, restoring and starting over: the actions of the data
// screen and of the example banner.

import { S } from '../shell/state.js';
import { nat, errText } from '../shell/nat.js';
import { html } from '../../core/text/html.js';
import { blank } from '../../core/document/schema.js';
import { ownJournal } from '../../core/document/own-start.js';
import { demo } from '../../core/document/demo.js';
import { logEvent } from '../../core/views/feed.js';
import { histId } from '../../core/document/history-rules.js';
import { normZoom } from '../../core/views/theme.js';
import { env, localTime } from '../shell/clock.js';
import { onClick, onChange } from '../shell/acts.js';
import { toast } from '../shell/toast.js';
import { modal, closeModal } from '../shell/modal.js';
import { applyZoom } from '../shell/theme.js';
import { copyText } from '../ui/copy.js';
import { parseJournal, change, commit, flushSave, unblock, replaceJournal } from '../shell/persist.js';
import { histPut, histRead, histHas } from './history-store.js';
import { loadHistory, whenText } from './history-panel.js';
import { diagText } from '../support/diag-text.js';
import { render } from '../shell/render.js';

const DAILY_FIRST_MS = 15000;
const DAILY_EVERY_MS = 3600000;

// The journal as it was just before it is replaced. A failure must not stop these actions: the
// replacement itself is undoable or was asked for twice. The empty stand-in of a journal that
// did not open is not worth a record (the file itself is kept by unblock).
async function keepBefore(why) {
  if (S.saveBlocked) return;
  try {
    await histPut('before', why);
  } catch {
    // no history store here
  }
}

// The empty stand-in of a journal that did not open is nobody's data: no copy of it is made,
// so it can never be restored over the real one or push real copies out of the history.
const NOTHING = 'журнал не открылся, копировать нечего';

onClick('backup-save', async () => {
  if (S.saveBlocked) {
    toast('Не получилось: ' + NOTHING);
    return;
  }
  const now = Date.now();
  const name = `урокодел-${S.today}-${localTime(now, '-')}.json`;
  try {
    await nat('nativeExport', name, JSON.stringify(S.db, null, 1));
  } catch (e) {
    toast(errText(e));
    return;
  }
  change((db) => {
    db.lastBackup = S.today;
  });
  toast('Копия сохранена' + ': Документы › Урокодел');
});

onClick('backup-folder', () => nat('nativeOpenFolder').catch((e) => toast(errText(e))));

onClick('restore-pick', (el) => el.parentElement.querySelector('input[type=file]').click());

let offered = null;

onChange('restore-file', async (input) => {
  const file = input.files && input.files[0];
  input.value = '';
  if (!file) return;
  try {
    offered = parseJournal(await file.text());
  } catch (e) {
    toast(e && e.newer ? e.message : 'Это не файл копии журнала');
    return;
  }
  modal(html`<h2>Восстановить копию?</h2>
    <p>В файле: учеников ${offered.students.length}, уроков ${offered.lessons.length}, оплат ${offered.payments.length}. Текущие данные в этом браузере будут заменены.</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="restore-go">Восстановить</button></div>`);
});

onClick('restore-go', async () => {
  const next = offered;
  if (!next) return;
  await keepBefore('restore');
  try {
    await unblock();
  } catch (e) {
    toast('Не получилось: ' + errText(e));
    return;
  }
  offered = null;
  closeModal();
  S.view = 'today';
  replaceJournal(next, 'Копия восстановлена');
});

onClick('hist-save', async () => {
  try {
    if (S.db.demo) throw new Error('в примере копии не сохраняются');
    if (S.saveBlocked) throw new Error(NOTHING);
    await histPut('manual');
    toast('Копия сохранена');
  } catch (e) {
    toast('Не получилось: ' + errText(e));
  }
  loadHistory();
});

// A return is not undoable: it goes ahead only once the journal it replaces is in the history,
// as its toast tells the tutor.
const BEFORE_LOST = 'Не получилось сохранить текущий журнал в историю — возврат отменён';

onClick('hist-return', async (el) => {
  try {
    const { meta, json } = await histRead(el.dataset.id);
    const next = parseJournal(json);
    if (!S.saveBlocked) {
      try {
        await histPut('before', 'return');
      } catch {
        toast(BEFORE_LOST);
        loadHistory();
        return;
      }
    }
    await unblock();
    const w = whenText(meta.at);
    S.db = next;
    logEvent(S.db, 'sync', `Журнал возвращён к копии от ${w.date} ${w.time}`, '', env());
    commit(`Журнал возвращён к ${w.date}, ${w.time}. Прежний — в истории «до возврата»`);
    flushSave();
  } catch (e) {
    toast('Не получилось: ' + errText(e));
  }
  loadHistory();
});

onClick('wipe', async () => {
  await keepBefore('wipe');
  try {
    await unblock();
  } catch (e) {
    toast('Не получилось: ' + errText(e));
    return;
  }
  replaceJournal(blank(), 'Данные удалены', { undoable: true });
});

// While the journal is blocked the example only replaces the empty stand-in: nothing is written.
onClick('open-demo', async () => {
  await keepBefore('demo');
  replaceJournal(demo(env()), 'Открыт пример', { undoable: true });
});

onClick('start-own', () => {
  modal(html`<h2>Начать свой журнал</h2>
    <p>Примеры учеников, уроков и оплат будут удалены. Как вас называть ученикам?</p>
    <label class="field"><span>Ваше имя</span><input type="text" class="input" name="name" maxlength="80" autocomplete="name"></label>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="start-go">Начать</button></div>`);
});

onClick('start-go', async (el) => {
  const name = el.closest('.dialog').querySelector('input[name=name]').value.trim();
  await keepBefore('start');
  const next = ownJournal(S.db, name);
  closeModal();
  S.view = 'today';
  replaceJournal(next, 'Журнал готов. Добавьте первого ученика.', { undoable: true });
});

onClick('zoom', (el) => {
  applyZoom(normZoom(el.dataset.choice));
  render();
});

onClick('open-logs', () => nat('nativeOpenLogs').catch((e) => toast(errText(e))));

onClick('copy-diag', () => copyText(diagText()));

onClick('support-file', async (el) => {
  el.disabled = true;
  try {
    const path = await nat('nativeSupportBundle', diagText());
    toast('Файл сохранён: ' + String(path).split('/').pop());
  } catch (e) {
    toast('Не удалось сохранить файл: ' + errText(e));
  } finally {
    el.disabled = false;
  }
});

// One copy a day into the history, not of the example and not while the journal is blocked.
async function dailyCopy() {
  if (!S.db || S.db.demo || S.saveBlocked) return;
  try {
    if (await histHas(histId('day', S.today, 0))) return;
    await histPut('day');
  } catch {
    return;
  }
  if (S.view === 'data') loadHistory();
}

export function startHistoryClock() {
  setTimeout(dailyCopy, DAILY_FIRST_MS);
  setInterval(dailyCopy, DAILY_EVERY_MS);
}
