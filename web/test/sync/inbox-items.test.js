import { test } from 'node:test';
import assert from 'node:assert/strict';
import nacl from 'tweetnacl';
import { boxFrom, sealTo, ITEM_FAILED } from '../../src/core/sync/seal.js';
import { openItem, putAside, ITEM_UNREADABLE, ASIDE_MAX, ASIDE_CHARS } from '../../src/core/sync/inbox-items.js';

const box = boxFrom(nacl.randomBytes(32));
const sealed = (text, to = box) => ({ id: 'i1', kind: 'answer', ...sealTo(text, to.publicKey, nacl.randomBytes) });

test('an inbox item opens to a message object, or says why it never will', () => {
  const stranger = boxFrom(nacl.randomBytes(32));
  const cases = [
    // [what, item, expected]
    ['a message', sealed('{"a":1,"b":"ж"}'), { message: { a: 1, b: 'ж' } }],
    ['sealed to another tutor', sealed('{"a":1}', stranger), { error: ITEM_FAILED }],
    ['not sealed at all', { id: 'i1', kind: 'answer', data: 'e30=' }, { error: ITEM_FAILED }],
    ['not JSON', sealed('привет'), { error: ITEM_UNREADABLE }],
    ['JSON, but no message', sealed('null'), { error: ITEM_UNREADABLE }],
    ['a bare number', sealed('42'), { error: ITEM_UNREADABLE }],
    ['a list', sealed('[1,2]'), { error: ITEM_UNREADABLE }],
  ];
  for (const [what, item, want] of cases) assert.deepEqual(openItem(item, box), want, what);
});

test('items put aside: each once, the newest kept, within the count and the size', () => {
  const item = (id, size = 10) => ({ id, kind: 'answer', data: 'A'.repeat(size), nonce: 'n', epk: 'e', extra: 'dropped' });
  const one = putAside([], item('a'), 1000);
  assert.deepEqual(one, [{ id: 'a', kind: 'answer', data: 'A'.repeat(10), nonce: 'n', epk: 'e', at: 1000 }]);
  assert.equal(putAside(one, item('a'), 2000), one, 'an item already aside is not added again');

  let list = [];
  for (let i = 0; i < ASIDE_MAX + 5; i++) list = putAside(list, item('x' + i), i);
  assert.equal(list.length, ASIDE_MAX);
  assert.equal(list[0].id, 'x5', 'the oldest go first');
  assert.equal(list.at(-1).id, `x${ASIDE_MAX + 4}`);

  const half = Math.floor(ASIDE_CHARS / 2);
  const big = putAside(putAside([], item('b1', half), 1), item('b2', half), 2);
  assert.deepEqual(big.map((x) => x.id), ['b2'], 'the older big item makes room');
  assert.deepEqual(putAside([], item('huge', ASIDE_CHARS + 1), 1), [], 'an item larger than the room is not kept');
  assert.ok(JSON.stringify(big).length <= ASIDE_CHARS + 200);
});
