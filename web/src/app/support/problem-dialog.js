// "Сообщить о проблеме": the tutor's description, with the program's diagnostic text if she
// allows, by mail, by Telegram, copied, or sent to the author through the journal server.

import { html } from '../../core/text/html.js';
import { S } from '../shell/state.js';
import { modal, closeModal } from '../shell/modal.js';
import { onClick } from '../shell/acts.js';
import { toast } from '../shell/toast.js';
import { nat } from '../shell/nat.js';
import { copyText } from '../ui/copy.js';
import { cloud } from '../cloud/cloud-state.js';
import { api } from '../cloud/cloud-api.js';
import { diagText } from './diag-text.js';

const box = () => document.querySelector('#modal-root .dialog');
const field = (name) => box().querySelector(`[name="${name}"]`);
const described = () => field('problem').value.trim();
const withDiag = () => field('with-diag').checked;

function messageText() {
  return described() + (withDiag() ? '\n\n---\n' + diagText() : '');
}

export function problemModal() {
  const info = S.info || {};
  modal(html`<h2>Сообщить о проблеме</h2>
    <p>Опишите, что вы делали и что пошло не так. К сообщению можно приложить технические сведения о программе: в них нет имён учеников и других данных журнала.</p>
    <label class="field"><span>Что случилось</span><textarea class="input" name="problem" rows="6"></textarea></label>
    <label class="check-row"><input type="checkbox" name="with-diag" checked><span>Приложить сведения о программе</span></label>
    <p class="muted">Если просят журнал ошибок: «Данные» → «Диагностика» → «Файл для поддержки». Приложите его к письму.</p>
    ${cloud.server ? html`<label class="field"><span>Как вам ответить</span><input class="input" name="contact" placeholder="Почта или имя в Telegram"></label>` : ''}
    <div class="dialog-acts">
      ${info.supportEmail ? html`<button type="button" class="btn" data-act="problem-mail">Отправить письмом</button>` : ''}
      ${info.supportTelegram ? html`<button type="button" class="btn" data-act="problem-telegram">Написать в Telegram</button>` : ''}
      <button type="button" class="btn" data-act="problem-copy">Скопировать текст</button>
      ${cloud.server ? html`<button type="button" class="btn primary" data-act="problem-send">Отправить автору</button>` : ''}
    </div>`);
}

onClick('problem', problemModal);

onClick('problem-mail', () => {
  const info = S.info || {};
  const subject = encodeURIComponent(`Урокодел ${info.version || ''}: проблема`);
  const body = encodeURIComponent(messageText().slice(0, 1800));
  nat('nativeOpen', `mailto:${info.supportEmail}?subject=${subject}&body=${body}`).catch(() => toast('Не получилось открыть почту'));
});

onClick('problem-telegram', async () => {
  const info = S.info || {};
  await copyText(messageText(), 'Текст скопирован — вставьте его в чат');
  nat('nativeOpen', `https://t.me/${encodeURIComponent(info.supportTelegram)}`).catch(() => toast('Не получилось открыть Telegram'));
});

onClick('problem-copy', () => copyText(messageText()));

onClick('problem-send', async (el) => {
  if (!described()) {
    toast('Опишите, что случилось');
    return;
  }
  const text = el.textContent;
  el.disabled = true;
  el.textContent = 'Отправляем…';
  try {
    await api('POST', '/v1/feedback', {
      device: cloud.device || '',
      platform: 'Linux',
      version: (S.info && S.info.version) || '',
      text: described(),
      contact: field('contact') ? field('contact').value.trim() : '',
      diag: withDiag() ? diagText() : '',
    });
    closeModal();
    toast('Отправлено автору программы. Спасибо!');
  } catch (e) {
    toast(`Не отправилось: ${e.message}. Скопируйте текст и отправьте сами`);
    if (el.isConnected) {
      el.disabled = false;
      el.textContent = text;
    }
  }
});
