// PDFs made in the page are saved by the host into Документы › Урокодел. The bytes travel as
// Base64 made from the bytes themselves, in one pass over a byte array: a PDF is binary, and a
// detour through a text of characters would change its high bytes.

import { toB64 } from '../../core/sync/b64.js';
import { nat, errText } from '../shell/nat.js';
import { toast } from '../shell/toast.js';

// name: the file's name with ".pdf"; bytes: a Uint8Array. True once saved.
export async function savePdfFile(name, bytes) {
  try {
    await nat('nativeExportB64', name, toB64(bytes));
  } catch (e) {
    toast(`Не удалось сохранить PDF: ${errText(e)}`);
    return false;
  }
  toast('PDF сохранён: Документы › Урокодел');
  return true;
}

let making = false;

// Builds a PDF with make() → {name, bytes} and saves it; a second press while one is being made
// is ignored, and the button says the work is under way.
export async function downloadPdf(button, make) {
  if (making) return false;
  making = true;
  const label = button ? button.textContent : '';
  if (button) {
    button.disabled = true;
    button.textContent = 'Готовим PDF…';
  }
  try {
    let pdf;
    try {
      pdf = await make();
    } catch (e) {
      toast(`PDF не получился: ${errText(e)}`);
      return false;
    }
    return await savePdfFile(pdf.name, pdf.bytes);
  } finally {
    making = false;
    if (button && button.isConnected) {
      button.disabled = false;
      button.textContent = label;
    }
  }
}
