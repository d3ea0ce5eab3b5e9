// A text field drawn anew with its screen (on every keystroke, or any other redraw) gets the focus
// and the caret back where they were.

export function caretKeeper(id) {
  let caret = null;
  return {
    // before the screen is drawn
    keep() {
      const el = document.activeElement;
      caret = el && el.id === id ? [el.selectionStart, el.selectionEnd] : null;
    },
    // after: the field as drawn now
    restore(input) {
      if (!caret) return;
      input.focus();
      input.setSelectionRange(caret[0], caret[1]);
      caret = null;
    },
  };
}
