// "Импорт учеников", opened by "Импорт из Excel" on the students screen: the ways to bring a
// journal kept elsewhere into this one.

import { html } from '../../core/text/html.js';
import { onClick } from '../shell/acts.js';
import { modal } from '../shell/modal.js';
import { icsImportModal } from './calendar-import-dialog.js';

export function importModal() {
  modal(html`<h2>Импорт учеников</h2>
    <p><button type="button" class="link-btn" data-act="ics-import">Уроки в Google или Яндекс Календаре? Перенести расписание из календаря</button></p>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Закрыть</button></div>`);
}

onClick('students-import', () => importModal());
onClick('ics-import', () => icsImportModal());
