// Handing a text to WhatsApp or Telegram through the host's link opener. A text too long for the
// link reaches the chat by the clipboard; when it cannot be put there the chat is not opened, and
// the text is left selected to copy by hand.

import { shareLink } from '../../core/text/templates.js';
import { nat } from '../shell/nat.js';
import { toast } from '../shell/toast.js';
import { copyText } from './copy.js';

export async function sendByLink(via, phone, text) {
  const { url, copy } = shareLink(via, phone, text);
  if (!url) return;
  if (copy && !(await copyText(text, 'Текст скопирован — вставьте его в чат'))) return;
  nat('nativeOpen', url).catch(() => toast('Не получилось открыть ссылку'));
}
