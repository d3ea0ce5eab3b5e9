// The one-step undo: the document as it was before the last change, offered for eight seconds.
// Anything that changes the document from elsewhere (a sync merge, a changed file, an inbox item,
// automatic marking) withdraws the offer, since undoing would silently revert that too.

export const UNDO_MS = 8000;

export class UndoOffer {
  constructor() {
    this.current = null;
    this.seq = 0;
  }

  // Replaces any earlier offer; returns its token.
  offer(snap, note, now) {
    this.current = { token: ++this.seq, snap, note, at: now };
    return this.seq;
  }

  withdraw() {
    this.current = null;
  }

  // The snapshot of that offer, once, while it stands.
  take(token, now) {
    const c = this.current;
    if (!c || c.token !== token || now - c.at > UNDO_MS) return null;
    this.current = null;
    return c;
  }
}
