// Link addresses and the texts offered to send them with.

import { firstName } from '../text/words.js';

export const NEED_CLOUD = 'сначала включите облако в «Данные» → «Облако журнала»';

export const CAB_WARNING = 'Кто знает ссылку, тот видит кабинет. Если она попала не туда — «Новая ссылка», старая перестанет работать.';

// The journal server's address + "/s/" + id, a cabinet's tab, then "#" + the page key.
export function linkAddress(server, share, tab) {
  return `${String(server).replace(/\/+$/, '')}/s/${share.id}${tab ? '?tab=' + encodeURIComponent(tab) : ''}#${share.key}`;
}

export const testLinkText = (s, address) => `${firstName(s.name)}, пройдите, пожалуйста, тест: ${address}`;

export const hwLinkText = (s, address) => `${firstName(s.name)}, домашнее задание и место для ответа: ${address}`;

// parentCab: a parent's cabinet exists (the student's then shows no money).
export function cabinetText(s, share, address, parentCab) {
  if (share.role === 'parent') {
    return `Здравствуйте! Кабинет родителя ученика ${s.name}: расписание, посещаемость, оценки, отчёты, баланс и оплата, чат с репетитором. Ссылка постоянная, сохраните её: ${address}`;
  }
  const parent = Boolean(String(s.parent || '').trim());
  const hello = parent ? 'Здравствуйте!' : `${firstName(s.name)}, здравствуйте!`;
  const whose = parent ? `ученика ${s.name}` : 'ученика';
  return `${hello} Личный кабинет ${whose}: расписание, домашние задания, курсы и тесты, материалы${parentCab ? '' : ', баланс и оплата'}. Ссылка постоянная, сохраните её: ${address}`;
}
