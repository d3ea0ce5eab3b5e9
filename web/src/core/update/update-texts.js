// The update's texts built from what the host reports.

const BANNER_NOTE_MAX = 140;

// The short form of the notes: their first line, at most 140 characters.
export const firstNoteLine = (notes) => String(notes || '').split('\n')[0].trim().slice(0, BANNER_NOTE_MAX);

// The "Сейчас" line of the updates panel. info: nativeUpdateInfo's answer; auto: automatic update on.
export function nowLine(info, auto) {
  if (!info || !info.available) return 'у вас последняя версия';
  if (info.state === 'downloading') return `скачивается версия ${info.version} (${info.progress}%)`;
  if (info.state === 'ready') return `версия ${info.version} скачана` + (auto ? ' — поставится, когда журналом не пользуются' : '');
  if (info.state === 'error') return `не скачалась: ${info.error || 'ошибка'}`;
  return `есть версия ${info.version}`;
}

// The notice after an update: only when another version ran before and the product has news.
// The first two sentences of whatsNew; the ellipsis replaces the last one's full stop.
export function whatsNewText(before, running, whatsNew) {
  const news = String(whatsNew || '').trim();
  if (!before || before === running || !news) return '';
  const two = news.split('. ').slice(0, 2).join('. ').replace(/\.+$/, '');
  return `Журнал обновлён до версии ${running}. ${two}…`;
}
