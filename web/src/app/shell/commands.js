// The actions quick search and the shortcuts offer. The dialogs behind them, and behind what a
// search result opens, are handed in by their features: the shell imports none of them.

import { go } from './render.js';

export const COMMANDS = [
  { id: 'lesson', title: 'Новый урок', hint: 'Ctrl+N' },
  { id: 'pay', title: 'Записать оплату', hint: 'Ctrl+O' },
  { id: 'student', title: 'Новый ученик' },
  { id: 'homework', title: 'Новое задание' },
  { id: 'test', title: 'Новый тест' },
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
