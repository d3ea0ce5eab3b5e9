import { test } from 'node:test';
import assert from 'node:assert/strict';
import { UndoOffer, UNDO_MS } from '../../src/core/document/undo-offer.js';

test('an offer can be taken once within eight seconds', () => {
  const u = new UndoOffer();
  const t = u.offer('{"a":1}', 'Вернули', 1000);
  assert.deepEqual(u.take(t, 1000 + UNDO_MS), { token: t, snap: '{"a":1}', note: 'Вернули', at: 1000 });
  assert.equal(u.take(t, 1001), null, 'taken already');
  const late = u.offer('{}', '', 0);
  assert.equal(u.take(late, UNDO_MS + 1), null);
});

test('a newer offer replaces the older; a change from elsewhere withdraws it', () => {
  const u = new UndoOffer();
  const first = u.offer('1', '', 0);
  const second = u.offer('2', '', 0);
  assert.equal(u.take(first, 1), null, 'only the latest change can be undone');
  u.withdraw();
  assert.equal(u.take(second, 1), null);
});
