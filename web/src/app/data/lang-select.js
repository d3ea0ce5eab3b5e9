// «Данные» › «Профиль»: the interface language of this computer. The list and its note are
// written in every language at once and never translated, so they can be read whatever is chosen.

import { html } from '../../core/text/html.js';
import { onChange } from '../shell/acts.js';
import { option } from '../ui/form.js';
import { LANGS, uiLang, setUiLang } from '../shell/i18n-lang.js';

const NOTES = {
  en: 'Names, notes and messages stay as you typed them. Rare windows may still show Russian text.',
  kk: 'Аттар, жазбалар мен хабарламалар сіз жазғандай қалады. Кейбір терезелерде орысша мәтін көрінуі мүмкін.',
};

export function langSelectHTML() {
  const lang = uiLang();
  return html`<div class="lang-select" translate="no">
    <label class="field"><span>Язык интерфейса · Interface language · Тіл</span>
      <select class="input" data-change="ui-lang">${LANGS.map(([code, name]) => option(code, name, lang))}</select></label>
    ${NOTES[lang] ? html`<p class="hint">${NOTES[lang]}</p>` : ''}
  </div>`;
}

onChange('ui-lang', (el) => setUiLang(el.value));
