// "Текст теста": the test as a message to send in a messenger.

import { html } from '../../core/text/html.js';
import { testText } from '../../core/teaching/tests.js';
import { onClick } from '../shell/acts.js';
import { modal } from '../shell/modal.js';
import { copyText } from '../ui/copy.js';

export function testTextModal(test) {
  modal(html`<h2>Текст теста</h2>
    <textarea class="input share-text" rows="14" readonly aria-label="Текст теста">${testText(test)}</textarea>
    <p class="hint">Отправьте ученику в мессенджер. Когда он пришлёт ответы, нажмите «Провести» и отметьте их.</p>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Закрыть</button>
      <button type="button" class="btn primary" data-act="test-text-copy">Копировать</button>
    </div>`, null, { wide: true });
}

onClick('test-text-copy', (el) => copyText(el.closest('.dialog').querySelector('textarea').value));
