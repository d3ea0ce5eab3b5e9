// The page's diagnostic text: what the program is and how it runs, with no names or other
// journal data. Copied, sent with a problem report and put into the file for support.

import { S } from '../shell/state.js';
import { journalSize } from '../data/data-screen.js';
import { cloud } from '../cloud/cloud-state.js';

export function diagText() {
  const db = S.db;
  const lines = [
    `Урокодел ${(S.info && S.info.version) || ''} (программа для Linux)`,
    `Формат данных: ${db.v}`,
    `Размер журнала: ${Math.round(journalSize() / 1024)} КБ`,
    `Учеников: ${db.students.length}, уроков: ${db.lessons.length}, оплат: ${db.payments.length}`,
    `Синхронизация: ${cloud.on ? 'включена' : 'нет'}`,
    'ИИ: не подключён',
    `Браузерный движок: ${navigator.userAgent}`,
  ];
  if (S.errLog.length) lines.push('', 'Ошибки за сеанс:', ...S.errLog);
  else lines.push('', 'Ошибок за сеанс нет');
  return lines.join('\n');
}
