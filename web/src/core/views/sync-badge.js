// What the journal server link's badge says: the state, and the reason whenever something went
// wrong, so the tutor reads it where the link is shown and not in a general error message.

export const NET_ERROR = /нет связи|долго не отвечает|Failed to fetch|NetworkError|сети/i;

export const REWOUND = 'На сервере журнала оказалась более старая версия — журналы объединены без общей основы. Проверьте последние изменения.';

// link: {busy, err (the journal sync's failure), offline, note (a warning of a good sync),
// sideErr (what failed after a good sync: the inbox, the bot, …), last}; unsent: edits made here
// are not on the server yet; time(ms) → "hours:minutes". → {state: busy|wait|err|note|ok, text}
export function syncBadge(link, unsent, time) {
  if (link.busy) return { state: 'busy', text: 'Синхронизация…' };
  if (link.err && (link.offline || NET_ERROR.test(link.err))) {
    return unsent
      ? { state: 'wait', text: 'Нет связи — изменения сохранены здесь и отправятся сами' }
      : { state: 'wait', text: 'Нет связи с облаком — журнал работает, данные на месте' };
  }
  if (link.err) return { state: 'err', text: 'Не синхронизировано: ' + link.err };
  if (link.note) return { state: 'note', text: link.note };
  if (link.sideErr) return { state: 'note', text: 'Облако: ' + link.sideErr };
  if (unsent) return { state: 'busy', text: 'Изменения отправляются…' };
  return { state: 'ok', text: link.last ? 'Синхронизировано в ' + time(link.last) : 'Синхронизировано' };
}
