// Values computed from the whole journal (every balance, counters, the indexes behind look-ups by id,
// slot and day), each computed once per state of the document and never served after the document
// has changed.
//
// A state is the document object itself (a restored copy, an undo or another device's journal is a
// new object, so nothing carries over) until touch() says it changed. The page calls
// touch() wherever it bumps its revision, and runs every change inside mutating(): while a change
// is under way nothing is kept, so a message composed in the middle of a change (after marking a
// lesson, before the save) reads the document as it is at that instant.

const states = new WeakMap(); // db → {busy, values: Map(name → value)}

function stateOf(db) {
  let st = states.get(db);
  if (!st) {
    st = { busy: 0, values: new Map() };
    states.set(db, st);
  }
  return st;
}

// The document has changed: everything derived from it is stale.
export function touch(db) {
  stateOf(db).values.clear();
}

// Runs change(db), which edits the document in place, and touches it afterwards, even if it throws.
export function mutating(db, change) {
  const st = stateOf(db);
  st.busy++;
  try {
    return change(db);
  } finally {
    st.busy--;
    touch(db);
  }
}

function keep(st, db, name, compute) {
  const have = st.values.get(name);
  if (have !== undefined || st.values.has(name)) return have;
  const value = compute(db);
  st.values.set(name, value);
  return value;
}

// compute(db) once per state of db; name tells apart the values of one document.
export function derive(db, name, compute) {
  const st = stateOf(db);
  return st.busy ? compute(db) : keep(st, db, name, compute);
}

// As derive, but nothing (undefined) while a change is under way: an index built for one look-up
// and thrown away would cost more than searching the document once, so the caller searches.
export function kept(db, name, compute) {
  const st = stateOf(db);
  return st.busy ? undefined : keep(st, db, name, compute);
}
