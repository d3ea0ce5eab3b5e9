// The Journal document's version, its constants and the empty document.

import { teacherDefaults } from './teacher.js';

export const SCHEMA = 2;

// The event feed keeps the newest entries only.
export const FEED_MAX = 100;

export const COLORS = Object.freeze([
  '#2341A8', '#2F7D4F', '#A8466B', '#9E6410', '#5B4BB7', '#1F7A8C', '#8A3B2E', '#3F6B2A',
]);

export const EXP_CATS = Object.freeze([
  ['rent', 'Аренда, коворкинг'],
  ['books', 'Учебники, пособия'],
  ['courses', 'Курсы, обучение'],
  ['ads', 'Реклама, Авито'],
  ['soft', 'Сервисы, программы'],
  ['tech', 'Техника, связь'],
  ['travel', 'Дорога'],
  ['tax', 'Взносы, налоги'],
  ['other', 'Другое'],
].map(([key, label]) => Object.freeze({ key, label })));

// Every collection of the document, in the order migration normalises them (the order decides
// which of two records with the same identifier keeps it).
export const COLLECTIONS = Object.freeze([
  'students', 'lessons', 'feed', 'groups', 'payments', 'homework', 'msgs', 'notes', 'shares',
  'leads', 'tests', 'courses', 'library', 'expenses', 'bank', 'templates', 'polls', 'hwrules',
  'hwtpls', 'lreqs', 'reviews', 'decks', 'staff',
]);

// A new student takes the colour after the n students before it; groups start three further on.
export function studentColor(n) {
  return COLORS[n % COLORS.length];
}

export function groupColor(n) {
  return COLORS[(n + 3) % COLORS.length];
}

// Every collection is there, msgs and shares included: a blank journal looks like a migrated one.
export function blank() {
  const d = { v: SCHEMA, teacher: teacherDefaults() };
  for (const k of COLLECTIONS) d[k] = [];
  d.lastBackup = null;
  d.demo = false;
  return d;
}
