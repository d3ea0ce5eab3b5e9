import { test } from 'node:test';
import assert from 'node:assert/strict';
import { derive, touch, mutating } from '../src/core/derived.js';

function counter() {
  const c = { runs: 0 };
  c.compute = (db) => {
    c.runs++;
    return db.items.length;
  };
  return c;
}

test('computed once per state of the document', () => {
  const db = { items: [1] };
  const c = counter();
  assert.equal(derive(db, 'n', c.compute), 1);
  assert.equal(derive(db, 'n', c.compute), 1);
  assert.equal(c.runs, 1, 'the second read is served from the cache');

  const other = counter();
  derive(db, 'm', other.compute);
  assert.equal(other.runs, 1, 'names are kept apart');

  db.items.push(2);
  touch(db);
  assert.equal(derive(db, 'n', c.compute), 2);
  assert.equal(c.runs, 2);

  const copy = { items: [1, 2, 3] };
  assert.equal(derive(copy, 'n', c.compute), 3, 'another document has values of its own');
  assert.equal(derive(db, 'n', c.compute), 2);
});

test('during a change every read sees the document as it is; after it the cache is fresh', () => {
  const db = { items: [] };
  const c = counter();
  derive(db, 'n', c.compute);
  const seen = mutating(db, () => {
    db.items.push('a');
    const first = derive(db, 'n', c.compute);
    db.items.push('b');
    const second = derive(db, 'n', c.compute);
    return [first, second];
  });
  assert.deepEqual(seen, [1, 2]);
  assert.equal(derive(db, 'n', c.compute), 2);
  const runs = c.runs;
  assert.equal(derive(db, 'n', c.compute), 2);
  assert.equal(c.runs, runs, 'cached again once the change is over');

  // nested changes, and a change that throws, end in a fresh and caching state
  mutating(db, () => mutating(db, () => db.items.push('c')));
  assert.equal(derive(db, 'n', c.compute), 3);
  assert.throws(() => mutating(db, () => {
    db.items.push('d');
    throw new Error('half-way');
  }), /half-way/);
  assert.equal(derive(db, 'n', c.compute), 4);
  const after = c.runs;
  derive(db, 'n', c.compute);
  assert.equal(c.runs, after);
});
