// "Защита ПИН-кодом" on the data screen, with what the lock cannot do.

import { html } from '../../core/text/html.js';
import { onClick, onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { icon } from '../shell/icons.js';
import { option } from '../ui/form.js';
import { LOCK_CHOICES, lockMinOf } from '../../core/security/record.js';
import { sec, hashingOffered, UNAVAILABLE } from './pin-store.js';
import { lock } from './lock.js';
import { pinSetupModal, pinOffModal } from './pin-dialogs.js';

export function securitySection() {
  const rec = sec();
  const body = rec.on
    ? html`<p>Журнал открывается только после ввода ПИН-кода.</p>
      <label class="field"><span>Блокировать, если журналом не пользуются</span>
        <select class="input" data-change="pin-lock-min">${LOCK_CHOICES.map((c) => option(c.value, c.label, rec.lockMin))}</select></label>
      <div class="row">
        <button type="button" class="btn primary" data-act="pin-lock-now">Заблокировать сейчас</button>
        <button type="button" class="btn" data-act="pin-change">Сменить ПИН</button>
        <button type="button" class="btn" data-act="pin-off">Отключить</button>
      </div>`
    : html`<p>Закройте журнал от посторонних глаз: при запуске и после перерыва он попросит ПИН.</p>
      ${hashingOffered()
    ? html`<div class="row"><button type="button" class="btn primary" data-act="pin-set">Поставить ПИН-код</button></div>`
    : html`<p class="hint">${UNAVAILABLE}</p>`}`;
  return html`<section class="panel pin-panel">
    <h2>${icon('shield')}Защита ПИН-кодом</h2>
    ${body}
    <p class="hint">ПИН закрывает окно журнала от посторонних, но не шифрует его: файл журнала, его копии и облачная папка читаются без ПИН-кода.</p>
  </section>`;
}

onClick('pin-set', () => pinSetupModal(false));
onClick('pin-change', () => pinSetupModal(true));
onClick('pin-off', () => pinOffModal());
onClick('pin-lock-now', () => lock());
onChange('pin-lock-min', (el) => {
  change((db) => {
    db.security.lockMin = lockMinOf(Number(el.value));
  }, { ok: 'Сохранено' });
});
