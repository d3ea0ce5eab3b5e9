// What students send through links and cabinets, taken from the inbox into the journal: answers
// with their photos and files stored among the student's materials first, test answers graded,
// chat messages, card reports. A kind the journal does not know yet stays on the server.

import { S } from '../shell/state.js';
import { nat, errText } from '../shell/nat.js';
import { env } from '../shell/clock.js';
import { reportError } from '../shell/errors.js';
import { toast } from '../shell/toast.js';
import { linkItem, answerOf, storeAnswer, applyHwAnswer, applyTestLink, applyCabinetTest, applyChat, applyDeck } from '../../core/links/answers.js';
import { inboxKinds } from '../cloud/inbox.js';
import { notifyUser } from '../reminders/reminders-run.js';

const APPLY = { test: applyTestLink, cabtest: applyCabinetTest, chat: applyChat, deck: applyDeck };

async function applyLinkItem(message, item) {
  const first = linkItem(S.db, String(item.link || ''), message);
  // nothing of this journal's any more, or a message of a kind the item did not say: done
  if (first.skip || first.what === 'other') return;
  let note = null;
  if (first.what === 'hw') {
    const e = env();
    const stored = await storeAnswer(answerOf(message), e.today, (name, data) => nat('nativeSaveMaterial', first.s.name, name, data), errText);
    for (const p of stored.problems) {
      reportError(p, { quiet: true });
      toast(p);
    }
    // the journal may have changed while the files were written: the task is found again
    const now = linkItem(S.db, String(item.link || ''), message);
    if (now.skip) return;
    note = applyHwAnswer(S.db, now, stored, e);
  } else {
    note = APPLY[first.what](S.db, first, message, env());
  }
  if (note) notifyUser(note.title, note.text);
}

// Items name their link; what they carry is said by their kind, and by the message itself.
for (const kind of ['', 'hw', 'test', 'chat', 'deck']) inboxKinds.set(kind, applyLinkItem);
