// A change either happens whole or not at all: when mutate throws half-way, the document comes
// back from its text as it was before the change.

// before: the document's JSON text taken before the change, or null when there is none.
// Returns {db, result, error}: db is the document to keep (the same object, or the rebuilt one).
export function attempt(db, before, mutate) {
  try {
    return { db, result: mutate(db), error: null };
  } catch (error) {
    return { db: before === null ? db : JSON.parse(before), result: undefined, error };
  }
}
