// Printing: the page to print goes into a container that only the print style shows. The host
// keeps every print as a PDF in Документы › Урокодел › Печать under the name given here and
// opens it in the desktop's viewer; elsewhere the window's own print dialog takes the title.

import { setHtml } from '../shell/dom.js';
import { html } from '../../core/text/html.js';
import { nat, errText } from '../shell/nat.js';
import { toast } from '../shell/toast.js';
import { printFileName } from '../../core/print/page-parts.js';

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

// One print at a time: a second click while the first is still being laid out would replace its
// page half way and leave two PDFs under one name.
let pending = false;

function finish() {
  pending = false;
  setHtml(root(), html``);
}

const openPrints = () => nat('nativeOpenPrints').catch((e) => toast(errText(e)));

// The host's word once the PDF is written (or could not be): only then is the page done with.
globalThis.__printDone = (file, error) => {
  finish();
  if (error) toast(`Не удалось напечатать: ${error}`);
  else toast('PDF сохранён: Документы › Урокодел › Печать', { label: 'Открыть папку', run: openPrints });
};

// fileName: the PDF's name without ".pdf". Gives false when another print is still under way.
export async function printHtml(title, markup, fileName = title) {
  if (pending) return false;
  pending = true;
  setHtml(root(), markup);
  const host = typeof globalThis.nativePrintAs === 'function';
  if (host) {
    try {
      await nat('nativePrintAs', printFileName(fileName));
    } catch (e) {
      finish();
      toast(`Не удалось напечатать: ${errText(e)}`);
      return false;
    }
  }
  const before = document.title;
  document.title = title;
  setTimeout(() => {
    let started = false;
    try {
      window.print();
      started = true;
    } finally {
      document.title = before;
      // the window's own dialog has printed by the time print() returns; the host prints later
      // and says so through __printDone (unless print() failed, when no word will come)
      if (!host || !started) finish();
    }
  }, DELAY_MS);
  return true;
}

// The head of a printed page: title and subtitle on the left, the product's name on the right.
export function printHead(title, subtitle) {
  return html`<header class="print-head"><div><h1>${title}</h1>${subtitle ? html`<p class="muted">${subtitle}</p>` : ''}</div><div class="print-brand">Урокодел</div></header>`;
}
