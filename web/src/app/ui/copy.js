// Copying to the clipboard, with a fallback to a selected text in the open dialog.

import { toast } from '../shell/toast.js';

export async function copyText(text) {
  try {
    if (!navigator.clipboard) throw new Error('нет буфера обмена');
    await navigator.clipboard.writeText(text);
    toast('Скопировано');
  } catch {
    const area = document.querySelector('#modal-root textarea');
    if (area) {
      area.focus();
      area.select();
      toast('Текст выделен, скопируйте его');
    } else {
      toast('Не получилось скопировать');
    }
  }
}
