// What the tutor sees of the link: the "Облако журнала" panel of the data screen, its dialogs,
// the pairing code, the recovery sheet and its banner, and the badge.

import { S } from '../shell/state.js';
import { nat, errText } from '../shell/nat.js';
import { html } from '../../core/text/html.js';
import { setHtml } from '../shell/dom.js';
import { onClick } from '../shell/acts.js';
import { modal, closeModal, modalOpen } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { icon } from '../shell/icons.js';
import { offered } from '../shell/offered.js';
import { render, go } from '../shell/render.js';
import { localDay, localTime, dayText } from '../shell/clock.js';
import { showPair, recEncode } from '../../core/sync/codes.js';
import { cloud } from './cloud-state.js';
import { cloudCycle, cloudSyncState, cloudSoon, shown } from './sync-cycle.js';
import { cloudEnable, cloudJoin, cloudRestore, cloudOff, showPairCode, recoverySaved, markRecoverySaved } from './cloud-link.js';

const redraw = () => {
  if (!modalOpen()) render();
};

// Runs a step of the tutor's and tells its outcome; the button stays pressed meanwhile.
async function step(el, run, done) {
  if (el) el.disabled = true;
  try {
    await run();
    if (done) toast(done);
  } catch (e) {
    toast(errText(e));
  } finally {
    if (el) el.disabled = false;
    redraw();
  }
}

export function cloudBadge() {
  if (!cloud.server || !cloud.on) return html``;
  const st = cloudSyncState();
  return html`<button type="button" class="cloud-badge ${st.state}" data-act="cloud-now" title="Нажмите, чтобы синхронизировать сейчас">${icon('history')}<span>${st.text}</span></button>`;
}

export function recoveryBanner() {
  if (!cloud.on || recoverySaved()) return '';
  return html`<div class="banner info">${icon('shield')}<div class="banner-text">Сохраните код восстановления журнала.</div>
    <div class="banner-acts"><button type="button" class="btn sm" data-act="cloud-recovery">Код восстановления</button></div></div>`;
}

const row = (label, value, cls) => html`<div class="kv"><dt>${label}</dt><dd class="${cls || ''}">${value}</dd></div>`;

function syncText() {
  if (cloud.err) return 'ошибка';
  if (cloud.busy) return 'идёт…';
  return cloud.last ? 'в ' + localTime(cloud.last) : '—';
}

export function cloudPanel() {
  if (!cloud.server) return '';
  if (!cloud.on) {
    return html`<section class="panel cloud-panel">
      <h2>${icon('data')}Облако журнала</h2>
      <p>Один журнал на компьютере и телефоне, ссылки на тесты и задания для учеников${offered('bot') ? ', Telegram-бот' : ''}. Журнал шифруется на устройстве — на сервере его прочитать нельзя.</p>
      ${cloud.keyError ? html`<p class="bad">Ключ синхронизации не прочитан: ${cloud.keyError}</p>` : ''}
      <div class="row">
        <button type="button" class="btn primary" data-act="cloud-enable">Включить</button>
        <button type="button" class="btn" data-act="cloud-join">Подключить к уже включённому</button>
        <button type="button" class="btn" data-act="cloud-restore">Восстановить по коду</button>
      </div>
    </section>`;
  }
  const tg = cloud.tg && cloud.tg.bot ? cloud.tg : null;
  return html`<section class="panel cloud-panel">
    <h2>${icon('data')}Облако журнала</h2>
    <dl class="kv-list">
      ${row('Синхронизация', syncText(), cloud.err ? 'bad' : '')}
      ${tg ? row('Telegram-бот', '@' + tg.bot + ' · подключено учеников: ' + (tg.count || 0)) : ''}
    </dl>
    ${[cloud.err, cloud.note, cloud.sideErr].filter(Boolean).map((t) => html`<p class="bad cloud-error">${t}</p>`)}
    <div class="row">
      <button type="button" class="btn primary" data-act="cloud-sync">Синхронизировать</button>
      <button type="button" class="btn" data-act="cloud-pair">Подключить устройство</button>
      <button type="button" class="btn" data-act="cloud-recovery">Код восстановления${recoverySaved() ? '' : ' ⚠'}</button>
      <button type="button" class="btn danger-outline" data-act="cloud-off">Отключить здесь</button>
    </div>
  </section>`;
}

// A sync by hand: the warning of an earlier cycle has been seen, and stays only if it recurs.
async function syncNow() {
  cloud.fails = 0;
  cloud.asked = '';
  cloud.note = '';
  await cloudCycle();
  return cloud.err || cloud.note || cloud.sideErr;
}

onClick('cloud-now', async () => {
  const trouble = await syncNow();
  toast(trouble ? cloudSyncState().text : 'Синхронизировано');
});

onClick('cloud-sync', (el) => step(el, async () => {
  const trouble = await syncNow();
  if (trouble) throw new Error(cloud.err || cloudSyncState().text);
}, 'Синхронизировано'));

// A fresh key is a fresh account on the server, so a second device that pressed "Включить" would
// start a cloud of its own: joining the one already on is asked about first.
onClick('cloud-enable', () => {
  modal(html`<h2>Включить облако</h2>
    <p>Журнал этого компьютера станет общим для ваших устройств. Он шифруется здесь, сервер его прочитать не может.</p>
    <p>Облако уже включено на другом вашем устройстве? Тогда нажмите там «Подключить устройство» и введите код здесь</p>
    <div class="dialog-acts">
      <button type="button" class="btn primary" data-act="cloud-join">Подключить к уже включённому</button>
      <button type="button" class="btn" data-act="cloud-enable-yes">Нет, включить впервые</button>
      <span class="grow"></span>
      <button type="button" class="btn" data-act="close">Отмена</button></div>`);
});

onClick('cloud-enable-yes', (el) => step(el, async () => {
  await cloudEnable();
  closeModal();
}, 'Облако включено'));

const joinNote = () => (S.db.demo || !S.db.students.length
  ? 'Журнал с того устройства появится здесь.'
  : 'Журналы объединятся: ученики, уроки и оплаты с обоих устройств сохранятся.');

onClick('cloud-join', () => {
  modal(html`<h2>Подключить к облаку</h2>
    <p>На устройстве, где облако уже включено, откройте «Данные» → «Облако журнала» → «Подключить устройство» и введите показанный код.</p>
    <label class="field"><span>Код подключения</span><input type="text" name="code" autocomplete="off" spellcheck="false" placeholder="XXXXX-XXXXX"></label>
    <p class="hint">${joinNote()}</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
    <button type="button" class="btn primary" data-act="cloud-join-go">Подключить</button></div>`);
});

onClick('cloud-join-go', (el) => step(el, async () => {
  const input = el.closest('.dialog').querySelector('input[name=code]');
  await cloudJoin(input.value);
  closeModal();
  go('today');
}, 'Устройство подключено к облаку'));

onClick('cloud-restore', () => {
  modal(html`<h2>Восстановить по коду</h2>
    <p>Введите код восстановления с листа, который вы сохранили. Журнал из облака появится здесь.</p>
    <label class="field"><span>Код восстановления</span><textarea name="code" rows="3" spellcheck="false"></textarea></label>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
    <button type="button" class="btn primary" data-act="cloud-restore-go">Восстановить</button></div>`);
});

onClick('cloud-restore-go', (el) => step(el, async () => {
  const input = el.closest('.dialog').querySelector('textarea[name=code]');
  await cloudRestore(input.value);
  closeModal();
}, 'Журнал восстановлен из облака'));

onClick('cloud-pair', (el) => step(el, async () => {
  const code = await showPairCode();
  modal(html`<h2>Код подключения</h2>
    <p>На другом устройстве откройте «Данные» → «Облако журнала» → «Подключить к уже включённому» и введите этот код:</p>
    <p class="pair-code" data-code>${showPair(code)}</p>
    <p class="hint">Код действует 15 минут и подходит один раз.</p>
    <div class="dialog-acts"><button type="button" class="btn primary" data-act="close">Готово</button></div>`);
}));

onClick('cloud-off', () => {
  modal(html`<h2>Отключить облако на этом устройстве?</h2>
    <p>Журнал на этом устройстве останется. Другие устройства продолжат работать с облаком.</p>
    <label class="check"><input type="checkbox" name="remove"> Удалить журнал и с сервера (на всех устройствах облако отключится)</label>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
    <button type="button" class="btn danger" data-act="cloud-off-yes">Отключить</button></div>`);
});

onClick('cloud-off-yes', (el) => step(el, async () => {
  const remove = el.closest('.dialog').querySelector('input[name=remove]').checked;
  await cloudOff(remove);
  closeModal();
}, 'Облако отключено'));

// The recovery sheet: the code, and what to do with it.
function sheetText(code) {
  const name = S.db.teacher.name ? S.db.teacher.name + '\n' : '';
  const now = Date.now();
  return `УРОКОДЕЛ — ЛИСТ ВОССТАНОВЛЕНИЯ\n${name}Создан: ${dayText(localDay(now))} ${new Date(now).getFullYear()}, ${localTime(now)}\n\n` +
    `Код восстановления:\n${code}\n\n` +
    'Как восстановить журнал: установите Урокодел, откройте «Данные» → «Облако журнала» → «Восстановить по коду» и введите код.\n\n' +
    'Храните этот лист как пароль: с этим кодом журнал может открыть любой.\n';
}

onClick('cloud-recovery', () => {
  if (!cloud.key) return;
  const code = recEncode(cloud.key);
  modal(html`<h2>Код восстановления журнала</h2>
    <p>Если все устройства потеряются, журнал вернётся из облака по этому коду. Запишите его или сохраните листом.</p>
    <p class="rec-code" data-code>${code}</p>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="cloud-rec-copy">${icon('copy')}Скопировать</button>
      <button type="button" class="btn" data-act="cloud-rec-sheet">${icon('download')}Сохранить листом</button>
      <button type="button" class="btn" data-act="close">Позже</button>
      <button type="button" class="btn primary" data-act="cloud-rec-done">Я сохранил(а) код</button>
    </div>`, null, { wide: true });
});

onClick('cloud-rec-copy', () => navigator.clipboard.writeText(recEncode(cloud.key)).then(() => toast('Код скопирован'), () => toast('Не удалось скопировать')));

onClick('cloud-rec-sheet', (el) => step(el, async () => {
  await nat('nativeExport', 'Урокодел — лист восстановления.txt', sheetText(recEncode(cloud.key)));
  markRecoverySaved();
}, 'Лист восстановления сохранён: Документы › Урокодел'));

onClick('cloud-rec-done', () => {
  markRecoverySaved();
  closeModal();
  render();
});

shown.badge = () => {
  for (const el of document.querySelectorAll('[data-cloud-badge]')) setHtml(el, cloudBadge());
};

shown.ask = (e) => {
  if (modalOpen()) return;
  modal(html`<h2>Синхронизация удалит много записей</h2>
    <p>После объединения с облаком в журнале останется ${e.signature}. Если вы не удаляли их, не отправляйте такой журнал: он заменит журнал на всех устройствах.</p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Не отправлять</button>
    <button type="button" class="btn danger" data-act="cloud-loss-ok">Отправить</button></div>`);
};

onClick('cloud-loss-ok', () => {
  cloud.lossOk = true;
  closeModal();
  cloudSoon(0);
});

