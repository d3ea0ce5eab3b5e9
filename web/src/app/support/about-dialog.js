// "О программе": the product, its version and site, and what it is built from under which licence.

import { html } from '../../core/text/html.js';
import { S } from '../shell/state.js';
import { modal } from '../shell/modal.js';
import { onClick } from '../shell/acts.js';
import { toast } from '../shell/toast.js';

const COMPONENTS = [
  ['Qt 6 и Qt WebEngine', 'окно программы и страница журнала', 'LGPL 3.0'],
  ['Boost.Asio и Boost.Beast', 'локальная страница и связь с сервером журнала', 'Boost Software License 1.0'],
  ['libsodium', 'шифрование журнала и подпись обновлений', 'ISC'],
  ['OpenSSL', 'защищённые соединения и контрольные суммы', 'Apache 2.0'],
  ['libcurl', 'запросы к серверам', 'curl License (MIT)'],
  ['nlohmann/json', 'чтение и запись JSON', 'MIT'],
  ['simdjson', 'быстрая проверка журнала', 'Apache 2.0'],
  ['libzip', 'файл для поддержки', 'BSD 3-Clause'],
  ['QtKeychain', 'ключи в хранилище паролей рабочего стола', 'BSD 3-Clause'],
  ['TweetNaCl.js', 'шифрование на странице', 'Unlicense'],
  ['qrcode-generator', 'QR-коды для оплаты', 'MIT'],
  ['ical.js', 'чтение календарей', 'MPL 2.0'],
  ['fflate', 'распаковка архивов календаря', 'MIT'],
  ['hash-wasm', 'ПИН-код (Argon2id)', 'MIT'],
  ['SheetJS Community Edition', 'импорт учеников из таблиц', 'Apache 2.0'],
  ['Inter', 'шрифт', 'SIL Open Font License 1.1'],
];

export function aboutModal() {
  const info = S.info || {};
  modal(html`<h2>О программе</h2>
    <p><b>Урокодел</b> ${info.version || ''}<br>Журнал репетитора: ученики, расписание, уроки, оплаты.</p>
    ${info.site ? html`<p><a href="${info.site}">${info.site}</a></p>` : ''}
    <table class="about-components"><thead><tr><th>Компонент</th><th>Для чего</th><th>Лицензия</th></tr></thead>
      <tbody>${COMPONENTS.map(([name, what, licence]) => html`<tr><td>${name}</td><td>${what}</td><td>${licence}</td></tr>`)}</tbody></table>
    <p><button type="button" class="link-btn" data-act="about-licences">Полные тексты лицензий</button></p>
    <pre class="about-licences" hidden></pre>
    <div class="dialog-acts"><button type="button" class="btn primary" data-act="close">Понятно</button></div>`, null, { wide: true });
}

// The texts come with the page from the program itself: shown as text, never as markup.
onClick('about-licences', async (el) => {
  const box = el.closest('.dialog').querySelector('.about-licences');
  try {
    const answer = await fetch('licenses.txt');
    if (!answer.ok) throw new Error(String(answer.status));
    box.textContent = await answer.text();
    box.hidden = false;
    el.hidden = true;
  } catch {
    toast('Не удалось открыть тексты лицензий');
  }
});

onClick('about', aboutModal);
