// Inbox items this device has applied, kept in its stash: an item whose removal from the server
// failed comes back at the next cycle, and is then only removed, never applied a second time.

export const APPLIED_MAX = 1000;

// The ids read back from the stash text; anything unreadable is an empty list.
export function appliedList(text) {
  try {
    const list = JSON.parse(text || '[]');
    return Array.isArray(list) ? list.filter((x) => typeof x === 'string') : [];
  } catch {
    return [];
  }
}

// The list with the id added last, the oldest dropped beyond the limit.
export function withApplied(list, id) {
  const out = list.filter((x) => x !== id);
  out.push(id);
  return out.length > APPLIED_MAX ? out.slice(out.length - APPLIED_MAX) : out;
}
