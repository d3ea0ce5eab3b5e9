// The actions quick search and the shortcuts offer. Until a section's own dialogs exist, a
// command opens the section where its work is done. The dialogs behind the others, and behind
// what a search result opens, are handed in by their features: the shell imports none of them.

import { go } from './render.js';

export const COMMANDS = [
  { id: 'lesson', title: 'Новый урок', hint: 'Ctrl+N' },
  { id: 'pay', title: 'Записать оплату', hint: 'Ctrl+O' },
  { id: 'student', title: 'Новый ученик', run: () => go('students') },
  { id: 'homework', title: 'Новое задание', run: () => go('homework') },
  { id: 'test', title: 'Новый тест', run: () => go('tests') },
  { id: 'backup', title: 'Сохранить копию журнала', run: () => go('data') },
];

const provided = new Map();

// id: a command's, or an opener's such as 'lesson-open'.
export const provide = (id, run) => provided.set(id, run);

export function runCommand(id, ...args) {
  const c = COMMANDS.find((x) => x.id === id);
  const run = provided.get(id) || (c && c.run);
  if (run) run(...args);
}
