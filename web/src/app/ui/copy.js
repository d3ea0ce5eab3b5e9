// Copying to the clipboard, with a fallback to a selected text in the open dialog.

import { toast } from '../shell/toast.js';

// → whether the text is on the clipboard; said is the toast then.
export async function copyText(text, said = 'Скопировано') {
  try {
    if (!navigator.clipboard) throw new Error('нет буфера обмена');
    await navigator.clipboard.writeText(text);
    toast(said);
    return true;
  } catch {
    const area = document.querySelector('#modal-root textarea');
    if (area) {
      area.focus();
      area.select();
      toast('Текст выделен, скопируйте его');
    } else {
      toast('Не получилось скопировать');
    }
    return false;
  }
}
