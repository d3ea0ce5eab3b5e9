// Pieces every printed page shares.

import { phoneShown } from '../text/phone.js';

// "Анна Петровна · +7 912 123-45-67", or '' when the profile has neither.
export function teacherLine(teacher) {
  const t = teacher || {};
  return [t.name, phoneShown(t.phone)].filter(Boolean).join(' · ');
}

// The host keeps only what follows the last slash of a file name, so a title such as "Дроби 1/2"
// or a name with a slash in it would lose its start: slashes become dashes first.
export const printFileName = (title) => String(title).replace(/[\\/]/g, '-');
