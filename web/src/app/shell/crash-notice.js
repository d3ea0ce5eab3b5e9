// Once after a crash: the host tells that the last run ended in one and how the journal came through.

import { html } from '../../core/text/html.js';
import { nat } from './nat.js';
import { modal, modalOpen } from './modal.js';
import { toast } from './toast.js';

export function tellAboutLastCrash() {
  nat('nativeCrashNotice').then((text) => {
    if (!text) return;
    // A dialog already open at boot (a blocked journal) keeps its place; the notice goes below.
    if (modalOpen()) {
      toast(text, { label: 'Понятно', run() {} });
      return;
    }
    modal(html`<p class="crash-notice">${text}</p>
      <div class="dialog-acts"><button type="button" class="btn primary" data-act="close">Понятно</button></div>`);
  }, () => {});
}
