// The event feed of the control centre: newest first, at most FEED_MAX entries.

import { uid } from '../document/ids.js';
import { cut, asText } from '../text/text.js';
import { FEED_MAX } from '../document/schema.js';

// Puts an entry at the head of db.feed; the caller saves. env = {now, random} (see uid).
export function logEvent(db, kind, text, sid, env) {
  if (!Array.isArray(db.feed)) db.feed = [];
  const entry = { id: uid(env.now, env.random), at: env.now, kind, text: cut(asText(text), 240), sid: sid || '' };
  db.feed.unshift(entry);
  if (db.feed.length > FEED_MAX) db.feed.length = FEED_MAX;
  return entry;
}
