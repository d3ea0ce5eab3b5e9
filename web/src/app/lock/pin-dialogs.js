// Setting, changing and turning off the PIN. Nothing is stored before "Включить ПИН"; the PIN and
// the recovery code live only in the dialog's fields and this module until then.

import { html } from '../../core/text/html.js';
import { modal, closeModal } from '../shell/modal.js';
import { change } from '../shell/persist.js';
import { toast } from '../shell/toast.js';
import { value, field, refuse } from '../ui/form.js';
import { pinValid, makeCode, codeText } from '../../core/security/secrets.js';
import { pinHashes, withPin, withoutPin } from '../../core/security/pin-checks.js';
import { sec, checkPin, newSalt, hashingOffered, UNAVAILABLE } from './pin-store.js';

const pinField = (name, label) => html`<label class="field"><span>${label}</span>
  <input class="input" type="password" name="${name}" inputmode="numeric" maxlength="8" autocomplete="off" spellcheck="false"></label>`;

// The current PIN against the shared attempt counter: '' when right, else what to say.
async function currentWrong(typed, wrongText) {
  const out = await checkPin(sec(), typed);
  if (out.refusedS) return `Слишком много попыток. Подождите ${out.refusedS} сек.`;
  if (out.error) return out.error;
  return out.ok ? '' : wrongText;
}

// A button that runs a check taking about a second: pressed once, and says so meanwhile.
async function busyWith(btn, text, work) {
  if (btn.disabled) return;
  const was = btn.textContent;
  btn.disabled = true;
  btn.textContent = text;
  try {
    await work();
  } finally {
    if (btn.isConnected) {
      btn.disabled = false;
      btn.textContent = was;
    }
  }
}

function codeStep(changing, made) {
  modal(html`<h2>Запишите код восстановления</h2>
    <p>Если забудете ПИН, журнал откроется только с этим кодом. Запишите его на бумаге и храните отдельно от компьютера.</p>
    <p class="pin-code">${codeText(made.code)}</p>
    <label class="check-row"><input type="checkbox" name="wrote"><span>Я записал(а) код</span></label>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary pin-on" data-pin="on" disabled>Включить ПИН</button></div>`, (box) => {
    const on = box.querySelector('[data-pin="on"]');
    field(box, 'wrote').addEventListener('change', (ev) => {
      on.disabled = !ev.target.checked;
    });
    on.addEventListener('click', () => {
      if (on.disabled) return;
      closeModal();
      change((db) => {
        db.security = withPin(db.security, made.hashes);
      }, { ok: changing ? 'ПИН-код изменён' : 'ПИН-код включён' });
    });
  });
}

async function next(box, changing) {
  if (changing) {
    const why = await currentWrong(value(box, 'cur'), 'Текущий ПИН неверный');
    if (why) {
      field(box, 'cur').value = '';
      return refuse(box, 'cur', why);
    }
  }
  const pin = value(box, 'pin');
  if (!pinValid(pin)) return refuse(box, 'pin', 'ПИН — от 4 до 8 цифр');
  if (pin !== value(box, 'again')) return refuse(box, 'again', 'ПИН-коды не совпадают');
  if (!hashingOffered()) return toast(UNAVAILABLE);
  const code = makeCode(crypto.getRandomValues(new Uint32Array(8)));
  const hashes = await pinHashes(pin, code, [newSalt(), newSalt()]);
  if (!box.isConnected) return undefined; // closed meanwhile
  return codeStep(changing, { code, hashes });
}

export function pinSetupModal(changing) {
  modal(html`<h2>${changing ? 'Сменить ПИН-код' : 'Поставить ПИН-код'}</h2>
    <p>ПИН закрывает журнал от посторонних, например если компьютером пользуется семья. Файл журнала при этом не шифруется.</p>
    ${changing ? pinField('cur', 'Текущий ПИН') : ''}
    ${pinField('pin', 'Новый ПИН, 4–8 цифр')}
    ${pinField('again', 'Ещё раз')}
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-pin="next">Дальше</button></div>`, (box) => {
    const btn = box.querySelector('[data-pin="next"]');
    btn.addEventListener('click', () => busyWith(btn, 'Проверяем…', () => next(box, changing)));
  });
}

export function pinOffModal() {
  modal(html`<h2>Отключить ПИН-код</h2>
    <p>Журнал будет открываться без ПИН-кода на всех устройствах, где он открыт.</p>
    ${pinField('cur', 'Текущий ПИН')}
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-pin="off">Отключить</button></div>`, (box) => {
    const btn = box.querySelector('[data-pin="off"]');
    btn.addEventListener('click', () => busyWith(btn, 'Проверяем…', async () => {
      const why = await currentWrong(value(box, 'cur'), 'ПИН неверный');
      if (why) {
        field(box, 'cur').value = '';
        return refuse(box, 'cur', why);
      }
      closeModal();
      return change((db) => {
        db.security = withoutPin(db.security);
      }, { ok: 'ПИН-код отключён' });
    }));
  });
}
