// Keyboard shortcuts, by the key's place on the keyboard so that they work in any layout.

import { S } from './state.js';
import { SECTIONS } from '../../core/views/sections.js';
import { inField } from './dom.js';
import { modalOpen, requestClose } from './modal.js';
import { searchModal } from './quick-search.js';
import { helpModal } from './help-dialog.js';
import { runCommand } from './commands.js';
import { go } from './render.js';

export function installKeys(doc) {
  doc.addEventListener('keydown', (ev) => {
    // The lock answers its own keys; Escape must not close the dialog hidden under it.
    if (S.locked) return;
    if (ev.key === 'Escape') {
      if (modalOpen()) {
        ev.preventDefault();
        requestClose();
      }
      return;
    }
    if (!S.db) return;
    const mod = (ev.ctrlKey || ev.metaKey) && !ev.altKey;
    if (mod && (ev.code === 'KeyK' || ev.code === 'KeyF')) {
      ev.preventDefault();
      searchModal();
      return;
    }
    if (ev.code === 'F1') {
      ev.preventDefault();
      helpModal();
      return;
    }
    if (modalOpen()) return;
    if (mod && !ev.shiftKey) {
      const digit = /^Digit([1-9])$/.exec(ev.code);
      if (digit) {
        ev.preventDefault();
        go(SECTIONS[Number(digit[1]) - 1].id);
      } else if (ev.code === 'KeyN' || ev.code === 'KeyO') {
        ev.preventDefault();
        runCommand(ev.code === 'KeyN' ? 'lesson' : 'pay');
      }
      return;
    }
    if (!ev.ctrlKey && !ev.metaKey && !ev.altKey && ev.key === '/' && !inField(ev.target)) {
      ev.preventDefault();
      searchModal();
    }
  });
}
