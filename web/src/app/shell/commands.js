// The actions quick search and the shortcuts offer. Until a section's own dialogs exist, a
// command opens the section where its work is done.

import { go } from './render.js';
import { newLessonModal } from '../lessons/new-lesson-dialog.js';
import { paymentModal } from '../payments/payment-dialog.js';

export const COMMANDS = [
  { id: 'lesson', title: 'Новый урок', hint: 'Ctrl+N', run: () => newLessonModal() },
  { id: 'pay', title: 'Записать оплату', hint: 'Ctrl+O', run: () => paymentModal() },
  { id: 'student', title: 'Новый ученик', run: () => go('students') },
  { id: 'homework', title: 'Новое задание', run: () => go('homework') },
  { id: 'test', title: 'Новый тест', run: () => go('tests') },
  { id: 'backup', title: 'Сохранить копию журнала', run: () => go('data') },
];

export function runCommand(id) {
  const c = COMMANDS.find((x) => x.id === id);
  if (c) c.run();
}
