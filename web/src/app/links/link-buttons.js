// The buttons other screens show for links, when the program has a journal server: a test's
// "Ссылка ученику" and "В кабинет (N)", a homework row's "Ссылка".

import { html } from '../../core/text/html.js';
import { cloud } from '../cloud/cloud-state.js';
import { cabCount } from './test-cab-dialog.js';

export function testLinkButtons(t) {
  if (!cloud.server) return '';
  return html`<button type="button" class="btn sm" data-act="link-test" data-id="${t.id}">Ссылка ученику</button>
    <button type="button" class="btn sm" data-act="test-cab" data-id="${t.id}">В кабинет (${cabCount(t)})</button>`;
}

export const hwLinkButton = (h) => (cloud.server ? html`<button type="button" class="btn sm" data-act="link-hw" data-id="${h.id}">Ссылка</button>` : '');
