// Printing: the page to print goes into a container that only the print style shows. The host
// keeps every print as a PDF in Документы › Урокодел › Печать under the name given here and
// opens it in the desktop's viewer; elsewhere the window's own print dialog takes the title.

import { setHtml } from '../shell/dom.js';
import { html } from '../../core/text/html.js';
import { nat, errText } from '../shell/nat.js';
import { toast } from '../shell/toast.js';

const TITLE = 'Урокодел';
const DELAY_MS = 50;

function root() {
  let el = document.getElementById('print-root');
  if (!el) {
    el = document.createElement('div');
    el.id = 'print-root';
    document.body.append(el);
  }
  return el;
}

const openPrints = () => nat('nativeOpenPrints').catch((e) => toast(errText(e)));

// The host's word once the PDF is written (or could not be).
globalThis.__printDone = (file, error) => {
  if (error) toast(`Не удалось напечатать: ${error}`);
  else toast('PDF сохранён: Документы › Урокодел › Печать', { label: 'Открыть папку', run: openPrints });
};

// The container stays (hidden on screen) until the next print replaces it: the host prints the
// page after window.print has returned, so emptying it on afterprint would print a blank page.
// fileName: the PDF's name without ".pdf".
export async function printHtml(title, markup, fileName = title) {
  setHtml(root(), markup);
  if (typeof globalThis.nativePrintAs === 'function') {
    try {
      await nat('nativePrintAs', fileName);
    } catch (e) {
      toast(`Не удалось напечатать: ${errText(e)}`);
      return;
    }
  }
  document.title = title;
  setTimeout(() => {
    window.print();
    document.title = TITLE;
  }, DELAY_MS);
}

// The head of a printed page: title and subtitle on the left, the product's name on the right.
export function printHead(title, subtitle) {
  return html`<header class="print-head"><div><h1>${title}</h1>${subtitle ? html`<p class="muted">${subtitle}</p>` : ''}</div><div class="print-brand">Урокодел</div></header>`;
}
