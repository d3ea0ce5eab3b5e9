// Values computed from the whole journal (every balance, counters), each computed once per state of
// the document and never served after the document has changed.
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

// compute(db) once per state of db; name tells apart the values of one document.
export function derive(db, name, compute) {
  const st = stateOf(db);
  if (st.busy) return compute(db);
  if (st.values.has(name)) return st.values.get(name);
  const value = compute(db);
  st.values.set(name, value);
  return value;
}
