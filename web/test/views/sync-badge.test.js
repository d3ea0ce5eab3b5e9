import { test } from 'node:test';
import assert from 'node:assert/strict';
import { syncBadge, REWOUND } from '../../src/core/views/sync-badge.js';

const link = (extra) => ({ busy: false, err: '', offline: false, note: '', sideErr: '', last: 0, ...extra });

test('the badge tells the state of the link, and the reason whenever something went wrong', () => {
  const time = () => '12:30';
  const cases = [
    // [what, link, unsent, state, text]
    ['a cycle runs', link({ busy: true, err: 'x' }), false, 'busy', 'Синхронизация…'],
    ['offline with edits', link({ err: 'нет связи с сервером журнала — проверьте интернет' }), true, 'wait', 'Нет связи — изменения сохранены здесь и отправятся сами'],
    ['offline, nothing unsent', link({ err: 'x', offline: true }), false, 'wait', 'Нет связи с облаком — журнал работает, данные на месте'],
    ['the server refused', link({ err: 'нет доступа к облаку' }), false, 'err', 'Не синхронизировано: нет доступа к облаку'],
    ['a key that does not fit', link({ err: 'не удалось расшифровать — ключ синхронизации не подходит', note: REWOUND }), true, 'err', 'Не синхронизировано: не удалось расшифровать — ключ синхронизации не подходит'],
    ['the server went back in time', link({ note: REWOUND, last: 1 }), false, 'note', REWOUND],
    ['the inbox or the bot failed', link({ sideErr: 'бот не ответил', last: 1 }), false, 'note', 'Облако: бот не ответил'],
    ['both: the older journal first', link({ note: REWOUND, sideErr: 'бот не ответил', last: 1 }), false, 'note', REWOUND],
    ['edits on their way', link({ last: 1 }), true, 'busy', 'Изменения отправляются…'],
    ['all sent', link({ last: 1 }), false, 'ok', 'Синхронизировано в 12:30'],
    ['never synced yet', link(), false, 'ok', 'Синхронизировано'],
  ];
  for (const [what, l, unsent, state, text] of cases) assert.deepEqual(syncBadge(l, unsent, time), { state, text }, what);
  assert.match(REWOUND, /^На сервере журнала оказалась более старая версия/);
});
